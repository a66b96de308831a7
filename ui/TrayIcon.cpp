// The notification-area icon and its menu.
#include "ui/TrayIcon.h"

#include <cstring>

namespace brisora {

namespace {
constexpr UINT kIconId = 1;
}

TTrayIcon::TTrayIcon(HWND owner, UINT callbackMessage, HICON icon, const std::string& hint) {
    FData.cbSize = sizeof FData;
    FData.hWnd = owner;
    FData.uID = kIconId;
    FData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    FData.uCallbackMessage = callbackMessage;
    FData.hIcon = icon;
    strncpy(FData.szTip, hint.c_str(), sizeof FData.szTip - 1);
    Shell_NotifyIconA(NIM_ADD, &FData);
}

TTrayIcon::~TTrayIcon() { Shell_NotifyIconA(NIM_DELETE, &FData); }

UINT TTrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

void TTrayIcon::SetIcon(HICON icon) {
    FData.hIcon = icon;
    Shell_NotifyIconA(NIM_MODIFY, &FData);
}

void TTrayIcon::AddAgain() { Shell_NotifyIconA(NIM_ADD, &FData); }

UINT TTrayIcon::ShowMenu(HMENU menu) {
    if (FMenuOpen) return 0;
    FMenuOpen = true;
    // Signed screen coordinates: on a monitor left of or above the primary one they are
    // negative, which LOWORD/HIWORD of a message would lose.
    POINT cursor{};
    GetCursorPos(&cursor);
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(FData.hWnd);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                         cursor.x, cursor.y, 0, FData.hWnd, nullptr));
    // The documented companion of the call above: lets the menu close properly next time.
    PostMessageA(FData.hWnd, WM_NULL, 0, 0);
    FMenuOpen = false;
    return chosen;
}

}  // namespace brisora
