// The wait window: layout from the text's measured size, painted by its own window class.
#include "dialogs/SplashWindow.h"

#include <algorithm>

#include "resources/resource.h"
#include "ui/ErrorReport.h"

namespace brisora {

namespace {

constexpr char kClassName[] = "TSplashWindow";
constexpr int kIconPos = 16;
constexpr int kIconSize = 32;
constexpr int kTextLeft = 56;
constexpr int kHeight = 64;
constexpr UINT kTextFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

void RegisterSplashClass(WNDPROC proc) {
    static const bool registered = [proc] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = proc;
        cls.hInstance = GetModuleHandleA(nullptr);
        cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        cls.lpszClassName = kClassName;
        return RegisterClassA(&cls) != 0;
    }();
    (void)registered;
}

HFONT CreateDialogFont() {
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

// The text's box when it starts at x = 56 and may end no further right than `maxRight`.
RECT MeasureText(HFONT font, const std::string& text, int maxRight) {
    RECT box{kTextLeft, 0, maxRight, 0};
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    DrawTextA(screen, text.c_str(), static_cast<int>(text.size()), &box, kTextFormat | DT_CALCRECT);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return box;
}

}  // namespace

TSplashWindow::TSplashWindow(HICON icon, const std::string& text) : FIcon(icon), FText(text), FFont(CreateDialogFont()) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const RECT measured = MeasureText(FFont.get(), FText, std::max(screenWidth / 2 - 64, 238));
    const int textHeight = measured.bottom - measured.top;
    int textTop = 32 - textHeight / 2;
    if (textTop < 0) textTop = 10;
    FTextRect = RECT{kTextLeft, textTop, measured.right, textTop + textHeight};
    const int width = std::max(static_cast<int>(measured.right) + 16, 64);

    RegisterSplashClass(WindowProc);
    // Frameless, so the window is its client area; a tool window keeps it off the task bar. The
    // painted text is also its window text: that is what screen readers and test tools read.
    CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, FText.c_str(), WS_POPUP | WS_DISABLED,
                    (screenWidth - width) / 2, (screenHeight - kHeight) / 2, width, kHeight, nullptr, nullptr,
                    GetModuleHandleA(nullptr), this);
    if (FHandle) {
        ShowWindow(FHandle, SW_SHOWNOACTIVATE);
        UpdateWindow(FHandle);
    }
}

TSplashWindow::~TSplashWindow() {
    if (FHandle) DestroyWindow(FHandle);
}

void TSplashWindow::Paint(HDC dc) const {
    RECT client;
    GetClientRect(FHandle, &client);
    DrawEdge(dc, &client, BDR_RAISEDOUTER, BF_RECT);
    if (FIcon) DrawIconEx(dc, kIconPos, kIconPos, FIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    HGDIOBJ old = SelectObject(dc, FFont.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Drawn into exactly the measured width, Wine wraps the last character of the widest line;
    // two spare pixels each side keep the measured lines and their centre.
    RECT box{FTextRect.left - 2, FTextRect.top, FTextRect.right + 2, FTextRect.bottom};
    DrawTextA(dc, FText.c_str(), static_cast<int>(FText.size()), &box, kTextFormat);
    SelectObject(dc, old);
}

LRESULT CALLBACK TSplashWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TSplashWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->FHandle = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TSplashWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RunGuarded(nullptr, [&] { self->Paint(dc); });
        EndPaint(window, &ps);
        return 0;
    }
    if (self && message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace brisora
