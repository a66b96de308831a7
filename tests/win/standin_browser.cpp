// A stand-in for the browser: copied under the name iexplore.exe and started by path, it just
// runs until it is ended.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Sleep(INFINITE);
    return 0;
}
