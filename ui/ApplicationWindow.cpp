// The application window: a zero-size top-level window whose only visible part is its
// task-bar button, shown exactly while the application is not minimized.
#include "ui/ApplicationWindow.h"

#include "ui/Application.h"
#include "ui/ErrorReport.h"

namespace brisora {

namespace {
constexpr char kClassName[] = "TApplication";
}

TApplicationWindow::TApplicationWindow(const std::string& title) {
    static const ATOM registered = [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = WindowProc;
        cls.hInstance = GetModuleHandleA(nullptr);
        cls.hIcon = ApplicationIcon();
        cls.lpszClassName = kClassName;
        return RegisterClassA(&cls);
    }();
    (void)registered;
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    FHandle = CreateWindowExA(0, kClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              x, y, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

TApplicationWindow::~TApplicationWindow() {
    if (FHandle) DestroyWindow(FHandle);
}

void TApplicationWindow::Minimize() {
    FMinimized = true;
    if (FMainWindow) ShowWindow(FMainWindow, SW_HIDE);
    ShowWindow(FHandle, SW_HIDE);  // the task-bar button goes with it
}

void TApplicationWindow::Restore() {
    FMinimized = false;
    ShowWindow(FHandle, SW_SHOWNA);
    if (FMainWindow) {
        ShowWindow(FMainWindow, SW_SHOWNORMAL);
        SetForegroundWindow(FMainWindow);
    }
}

LRESULT CALLBACK TApplicationWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TApplicationWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
        case WM_SYSCOMMAND:
            // The task-bar button's restore and minimize act on the whole application.
            if ((wParam & 0xFFF0) == SC_RESTORE) {
                RunGuarded(self->FMainWindow, [self] { self->Restore(); });
                return 0;
            }
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                RunGuarded(self->FMainWindow, [self] { self->Minimize(); });
                return 0;
            }
            break;
        case WM_CLOSE:
            // The task-bar button's "Close" (or any WM_CLOSE sent here) is the program's close
            // request, answered by the main window: DefWindowProc would destroy this window
            // and the main window it owns, and leave the process running with no window.
            if (self->FMainWindow) SendMessageA(self->FMainWindow, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETFOCUS:
            // Activating the task-bar button means the main window.
            if (self->FMainWindow && IsWindowVisible(self->FMainWindow)) SetFocus(self->FMainWindow);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            self->FHandle = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace brisora
