// The per-user Run value that starts the program with Windows (and cleans at once with " -clean").
#pragma once

#include <functional>
#include <string>

namespace brisora {

class IRegistry;

inline constexpr char RunValueName[] = "Brisora";

// The command the Run value holds for `exePath`. A path with a blank is quoted: Windows would
// otherwise try each blank-ended prefix ("C:\Program.exe") before the program itself.
std::string RunValueData(const std::string& exePath, bool cleanAtStartup);

// Writes the Run value when `autoStart`, else deletes it (a missing value is no error). The
// program's path is asked for only to write the value: an error it raises (a folder the code
// page can't spell) goes to the caller and no value is written, while turning the start off
// still works. A key that can't be opened or a failed write raises "Failed to set data for
// 'Brisora'"; a delete that fails is ignored.
void UpdateRunEntry(IRegistry& registry, const std::function<std::string()>& exePath, bool autoStart,
                    bool cleanAtStartup);

}  // namespace brisora
