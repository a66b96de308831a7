// The Win32 process listing's methods (ToolHelp32, PSAPI), chosen by Windows version and selectable for tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisora {

enum class ProcessListMethod { ToolHelp32, Psapi };

// How one Windows version lists its processes.
struct ProcessListPlan {
    ProcessListMethod method = ProcessListMethod::ToolHelp32;
    // Windows 2000 (ToolHelp32 only): each name from GetModuleBaseNameA of the opened process,
    // the snapshot entry's file name when that gives nothing.
    bool moduleBaseNames = false;
    // NT 4: process id 2 is listed as "System Process".
    bool systemProcessIsId2 = false;
};

// `platformId`, `major`, `minor` as OSVERSIONINFO reports them (1 = Windows 95/98/Me, 2 = the
// NT line). NT 3.x and 4.0 use PSAPI; every other version, known or not, ToolHelp32.
ProcessListPlan ProcessListPlanFor(uint32_t platformId, uint32_t major, uint32_t minor);

// The plan for the Windows this process runs on (asked once).
const ProcessListPlan& RunningSystemPlan();

// Where the entry points are looked up. ToolHelp32's library must already be loaded; PSAPI's
// is loaded on first use and kept. Tests name missing libraries or ones without the entry points.
struct ProcessListLibraries {
    const char* toolHelp = "kernel32.dll";
    const char* psapi = "PSAPI.dll";
};

// A snapshot entry's file name reduced to the part after the last path separator (Windows 9x
// reports full paths, NT the base name).
std::string SnapshotBaseName(std::string_view exeFile);

// ListRunningProcesses by `plan`. A missing library or entry point fails the listing (and on
// Windows 2000 only falls back to the snapshot's names); it never stops the program.
bool ListRunningProcessesWith(const ProcessListPlan& plan, std::vector<std::string>& names,
                              const ProcessListLibraries& libraries = {});

}  // namespace brisora
