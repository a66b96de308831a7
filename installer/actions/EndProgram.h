// Ends every running program of the install folder before the package removes its files.
#pragma once

#include <windows.h>

#include <string>

namespace brisora::package {

// Asks each Brisora main window whose process runs from `folder` to "Exit" (the menu command:
// the program saves its settings and ends itself), then waits until no process started from
// `folder` runs any more. False when one still runs after `timeoutMs`: the caller must then
// leave the files in place. Never ends a process by force.
bool EndProgramsIn(const std::wstring& folder, DWORD timeoutMs);

}  // namespace brisora::package
