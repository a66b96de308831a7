// The program's start with Windows: the Run value "Brisora" it writes for itself under HKCU.
#pragma once

#include <optional>
#include <string>

namespace brisora::package {

// Deletes the Run value when it starts a program inside `folder` (a portable copy elsewhere
// keeps its own). A missing value is success; false only when deleting failed.
bool ForgetAutostartOf(const std::wstring& folder);

// The Run value's command, if there is one.
std::optional<std::wstring> AutostartCommand();

// Writes `command` back as the Run value unless one exists; false when writing failed.
bool RestoreAutostart(const std::wstring& command);

}  // namespace brisora::package
