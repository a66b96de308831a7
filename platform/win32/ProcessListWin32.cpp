// The running processes' names on Windows: ToolHelp32 from the loaded kernel32.dll, or PSAPI
// from PSAPI.dll on NT 3.x/4.0, both bound at run time so that either may be missing.
#include "platform/win32/ProcessListWin32.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/ProcessList.h"

namespace brisora {

namespace {

// The entry points by their exported names; psapi.h would map them to K32* names.
using CreateToolhelp32SnapshotFn = HANDLE(WINAPI*)(DWORD flags, DWORD processId);
using Process32FirstFn = BOOL(WINAPI*)(HANDLE snapshot, PROCESSENTRY32* entry);
using Process32NextFn = BOOL(WINAPI*)(HANDLE snapshot, PROCESSENTRY32* entry);
using EnumProcessesFn = BOOL(WINAPI*)(DWORD* ids, DWORD bytes, DWORD* bytesReturned);
using GetModuleBaseNameAFn = DWORD(WINAPI*)(HANDLE process, HMODULE module, char* name, DWORD size);

// The ANSI entry is 296 bytes in 32-bit programs; a 64-bit program's own layout pads the
// pointer-sized heap id to 304. The size passed in dwSize is the platform's own.
static_assert(sizeof(PROCESSENTRY32) == (sizeof(void*) == 8 ? 304 : 296));

constexpr DWORD kFirstIdCount = 1025;  // 4100 bytes
constexpr DWORD kMaxBaseName = 260;
constexpr DWORD kIdleProcessId = 0;
constexpr DWORD kNt4SystemProcessId = 2;
constexpr char kIdleProcessName[] = "System Idle Process";
constexpr char kSystemProcessName[] = "System Process";

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

template <typename Function>
Function Resolve(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    FARPROC address = GetProcAddress(module, name);
    Function function = nullptr;
    static_assert(sizeof(function) == sizeof(address));
    std::memcpy(&function, &address, sizeof(function));
    return function;
}

struct ToolHelp32 {
    CreateToolhelp32SnapshotFn createSnapshot = nullptr;
    Process32FirstFn first = nullptr;
    Process32NextFn next = nullptr;
    bool Complete() const { return createSnapshot && first && next; }
};

struct Psapi {
    EnumProcessesFn enumProcesses = nullptr;
    GetModuleBaseNameAFn moduleBaseName = nullptr;
};

// Looked up in the already loaded library: never loaded or freed here.
ToolHelp32 BindToolHelp32(const char* library) {
    HMODULE module = GetModuleHandleA(library);
    return {Resolve<CreateToolhelp32SnapshotFn>(module, "CreateToolhelp32Snapshot"),
            Resolve<Process32FirstFn>(module, "Process32First"),
            Resolve<Process32NextFn>(module, "Process32Next")};
}

// Loaded on first use and never freed (nothing else holds it), so a later call finds it loaded
// and its reference count does not grow with every tick.
Psapi BindPsapi(const char* library) {
    HMODULE module = GetModuleHandleA(library);
    if (module == nullptr) module = LoadLibraryA(library);
    return {Resolve<EnumProcessesFn>(module, "EnumProcesses"),
            Resolve<GetModuleBaseNameAFn>(module, "GetModuleBaseNameA")};
}

// The base name of the process's main module; empty when the process can't be opened or read.
std::string ModuleBaseName(const Psapi& psapi, DWORD processId) {
    if (psapi.moduleBaseName == nullptr) return {};
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return {};
    char name[kMaxBaseName] = {};
    const DWORD length = psapi.moduleBaseName(process.get(), nullptr, name, kMaxBaseName);
    return std::string(name, std::min(length, kMaxBaseName));
}

bool ListWithToolHelp32(const ProcessListPlan& plan, const ProcessListLibraries& libraries,
                        std::vector<std::string>& names) {
    const ToolHelp32 api = BindToolHelp32(libraries.toolHelp);
    if (!api.Complete()) return false;
    HANDLE taken = api.createSnapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE) return false;
    UniqueHandle snapshot(taken);
    const Psapi psapi = plan.moduleBaseNames ? BindPsapi(libraries.psapi) : Psapi{};
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = api.first(snapshot.get(), &entry); more; more = api.next(snapshot.get(), &entry)) {
        entry.szExeFile[sizeof(entry.szExeFile) - 1] = '\0';
        std::string name;
        if (entry.th32ProcessID == kIdleProcessId) {
            name = kIdleProcessName;
        } else if (plan.systemProcessIsId2 && entry.th32ProcessID == kNt4SystemProcessId) {
            name = kSystemProcessName;
        } else if (plan.moduleBaseNames) {
            name = ModuleBaseName(psapi, entry.th32ProcessID);
        }
        names.push_back(name.empty() ? SnapshotBaseName(entry.szExeFile) : name);
        entry.dwSize = sizeof(entry);
    }
    return true;
}

// The ids of every process. A full array may have cut the list short, and a cut list could
// miss the browser and so look like a closed one: then ask again with twice the room.
bool EnumerateProcessIds(const Psapi& psapi, std::vector<DWORD>& ids) {
    for (DWORD count = kFirstIdCount;; count *= 2) {
        ids.assign(count, 0);
        DWORD bytes = 0;
        if (!psapi.enumProcesses(ids.data(), count * sizeof(DWORD), &bytes)) return false;
        if (bytes < count * sizeof(DWORD) || count >= 0x100000) {
            ids.resize(bytes / sizeof(DWORD));
            return true;
        }
    }
}

bool ListWithPsapi(const ProcessListPlan& plan, const ProcessListLibraries& libraries,
                   std::vector<std::string>& names) {
    const Psapi psapi = BindPsapi(libraries.psapi);
    if (psapi.enumProcesses == nullptr || psapi.moduleBaseName == nullptr) return false;
    std::vector<DWORD> ids;
    if (!EnumerateProcessIds(psapi, ids)) return false;
    for (DWORD id : ids) {
        std::string name = id == kIdleProcessId                                     ? kIdleProcessName
                           : plan.systemProcessIsId2 && id == kNt4SystemProcessId ? kSystemProcessName
                                                                                  : ModuleBaseName(psapi, id);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return true;
}

class Win32ProcessList final : public IProcessList {
public:
    bool ListRunningProcesses(std::vector<std::string>& names) override {
        return ListRunningProcessesWith(RunningSystemPlan(), names);
    }
};

}  // namespace

ProcessListPlan ProcessListPlanFor(uint32_t platformId, uint32_t major, uint32_t minor) {
    ProcessListPlan plan;
    if (platformId != VER_PLATFORM_WIN32_NT) return plan;
    if (major == 3 || major == 4) {
        plan.method = ProcessListMethod::Psapi;
        plan.systemProcessIsId2 = major == 4;
    } else if (major == 5 && minor == 0) {
        plan.moduleBaseNames = true;
    }
    return plan;
}

const ProcessListPlan& RunningSystemPlan() {
    static const ProcessListPlan plan = [] {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        // Newer Windows report 6.2 to programs without a compatibility manifest; any version
        // past 2000 lists the same way, so that white lie changes nothing here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (!GetVersionExA(&version)) return ProcessListPlan{};
#pragma GCC diagnostic pop
        return ProcessListPlanFor(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
    }();
    return plan;
}

std::string SnapshotBaseName(std::string_view exeFile) {
    const std::size_t separator = exeFile.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? exeFile : exeFile.substr(separator + 1));
}

bool ListRunningProcessesWith(const ProcessListPlan& plan, std::vector<std::string>& names,
                              const ProcessListLibraries& libraries) {
    names.clear();
    const bool listed = plan.method == ProcessListMethod::Psapi ? ListWithPsapi(plan, libraries, names)
                                                                : ListWithToolHelp32(plan, libraries, names);
    if (!listed) names.clear();
    return listed;
}

IProcessList& SystemProcessList() {
    static Win32ProcessList list;
    return list;
}

}  // namespace brisora
