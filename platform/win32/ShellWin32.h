// The exact requests the system shell hands on (ShellExecuteExA's, Explorer's command line), so
// that tests can hold them.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace brisora {

// "open", `target`, no parameters, no directory, show state 0, SEE_MASK_NOCLOSEPROCESS |
// SEE_MASK_FLAG_DDEWAIT (0x140), owned by `owner`. Points into `target`: keep it alive.
SHELLEXECUTEINFOA ShellOpenRequest(const std::string& target, HWND owner);

// Explorer showing `file` selected in its folder: "<Windows folder>\explorer.exe" /select,"<file>".
std::string ShowInFolderCommandLine(const std::string& file);

// The owner set by SetShellOwnerWindow.
HWND ShellOwnerWindow();

}  // namespace brisora
