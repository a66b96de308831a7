// The floor for the tray program's start, idle and memory benchmarks: one hidden window, one tray
// icon, the message loop. Built with the same toolchain and flags as brisora.exe.
#include <windows.h>
#include <shellapi.h>

namespace {

// bench/program_start_driver.cpp finds the window by this class name.
constexpr char kClassName[] = "BrisoraBenchMinimal";
constexpr UINT kTrayNotify = WM_APP + 1;

NOTIFYICONDATAA TrayData(HWND window) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayNotify;
    data.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    lstrcpynA(data.szTip, "Minimal", sizeof data.szTip);
    return data;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_DESTROY: {
            NOTIFYICONDATAA data = TrayData(window);
            Shell_NotifyIconA(NIM_DELETE, &data);
            PostQuitMessage(0);
            return 0;
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = instance;
    cls.lpszClassName = kClassName;
    if (!RegisterClassA(&cls)) return 1;
    // Hidden, as the tray program's main window starts.
    HWND window = CreateWindowExA(0, kClassName, "Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 300,
                                  200, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    NOTIFYICONDATAA data = TrayData(window);
    Shell_NotifyIconA(NIM_ADD, &data);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
