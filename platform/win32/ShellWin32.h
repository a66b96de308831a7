// The exact request ShellOpen hands to ShellExecuteExA, so that tests can hold its flags.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace brisora {

// "open", `target`, no parameters, no directory, show state 0, SEE_MASK_NOCLOSEPROCESS |
// SEE_MASK_FLAG_DDEWAIT (0x140), owned by `owner`. Points into `target`: keep it alive.
SHELLEXECUTEINFOA ShellOpenRequest(const std::string& target, HWND owner);

// The owner set by SetShellOwnerWindow.
HWND ShellOwnerWindow();

}  // namespace brisora
