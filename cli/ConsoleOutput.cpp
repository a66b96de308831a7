// Console detection through the output handle's console mode.
#include "cli/ConsoleOutput.h"

#include <windows.h>

namespace brisora::cli {

bool StandardOutputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace brisora::cli
