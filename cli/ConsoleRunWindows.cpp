// The console's pause between files.
#include "cli/ConsoleRunWindows.h"

#include <windows.h>

namespace brisora::cli {

void ConsoleRunWindows::Wait(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace brisora::cli
