// A program that installs the console's crash report, writes a line it doesn't flush, then
// faults as asked ("access": a read through a null pointer, "raise": a software exception).
#include <windows.h>

#include <cstring>
#include <iostream>

#include "cli/ConsoleCrashReport.h"

namespace {

int* volatile nowhere = nullptr;  // volatile: the compiler can't see the fault coming

}  // namespace

int main(int argc, char** argv) {
    brisora::cli::InstallConsoleCrashReport();
    std::cout << "written before the fault\n";
    if (argc > 1 && std::strcmp(argv[1], "raise") == 0) RaiseException(0xE0424F52, 0, 0, nullptr);
    return *nowhere;
}
