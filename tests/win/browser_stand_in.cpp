// Stands in for the browser in the process-list tests: copied as iexplore.exe, it waits to be
// terminated (and ends by itself after a minute, so a failed test leaves nothing behind).
#include <windows.h>

int main() {
    Sleep(60 * 1000);
    return 0;
}
