// Helper of the program-folder tests: writes the Run value for this executable as the
// preferences do, wherever it lies. Exits 0 when written; an error exits 2 with its text on stderr.
#include <cstdio>
#include <exception>

#include "app/RunEntry.h"
#include "platform/Registry.h"
#include "platform/win32/ProgramFolder.h"

int main() {
    try {
        brisora::UpdateRunEntry(brisora::CurrentUserRegistry(), brisora::AnsiExecutablePath, true, false);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
