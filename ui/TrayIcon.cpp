// The notification-area icon, its retries, its callbacks and its menu.
#include "ui/TrayIcon.h"

#include <windowsx.h>

#include <cstring>

namespace brisora {

namespace {
constexpr UINT kIconId = 1;
}

TTrayIcon::TTrayIcon(HWND owner, UINT callbackMessage, HICON icon, const std::string& hint, TRetry retry,
                     TNotifyIcon notify)
    : FNotify(notify), FRetry(retry) {
    FData.cbSize = sizeof FData;
    FData.hWnd = owner;
    FData.uID = kIconId;
    FData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    FData.uCallbackMessage = callbackMessage;
    FData.hIcon = icon;
    strncpy(FData.szTip, hint.c_str(), sizeof FData.szTip - 1);
    if (!Add()) StartRetries();
}

TTrayIcon::~TTrayIcon() {
    KillTimer(FData.hWnd, RetryTimerId);
    if (FAdded) FNotify(NIM_DELETE, &FData);
}

UINT TTrayIcon::TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

bool TTrayIcon::Add() {
    FAdded = FNotify(NIM_ADD, &FData) != FALSE;
    if (!FAdded) return false;
    // Asked after every add: a new task bar may speak another version than the old one.
    FData.uVersion = NOTIFYICON_VERSION_4;
    FVersion4 = FNotify(NIM_SETVERSION, &FData) != FALSE;
    return true;
}

void TTrayIcon::StartRetries() {
    FRetriesLeft = FRetry.attempts;
    if (FRetriesLeft > 0) SetTimer(FData.hWnd, RetryTimerId, FRetry.intervalMs, nullptr);
}

void TTrayIcon::RetryTimer() {
    if (Add() || --FRetriesLeft <= 0) KillTimer(FData.hWnd, RetryTimerId);
}

void TTrayIcon::SetIcon(HICON icon) {
    FData.hIcon = icon;
    if (!FAdded) return;  // the retries add it with this image
    // A shell that lost the icon (its task bar restarted, no "TaskbarCreated" yet) refuses the
    // change: the icon is added anew.
    if (!FNotify(NIM_MODIFY, &FData) && !Add()) StartRetries();
}

void TTrayIcon::SetTip(const std::string& tip) {
    FData.szTip[0] = '\0';
    strncat(FData.szTip, tip.c_str(), sizeof FData.szTip - 1);
    if (FAdded) FNotify(NIM_MODIFY, &FData);
}

bool TTrayIcon::ShowBalloon(const std::string& title, const std::string& text, HICON icon) {
    if (!FAdded) return false;
    NOTIFYICONDATAA balloon = FData;
    balloon.uFlags = NIF_INFO;
    balloon.szInfoTitle[0] = balloon.szInfo[0] = '\0';
    strncat(balloon.szInfoTitle, title.c_str(), sizeof balloon.szInfoTitle - 1);
    strncat(balloon.szInfo, text.c_str(), sizeof balloon.szInfo - 1);
    // NIIF_USER: the program's own icon (hBalloonIcon) rather than a system one.
    balloon.dwInfoFlags = NIIF_USER | NIIF_NOSOUND;
    balloon.hBalloonIcon = icon;
    return FNotify(NIM_MODIFY, &balloon) != FALSE;
}

void TTrayIcon::AddAgain() {
    KillTimer(FData.hWnd, RetryTimerId);
    if (!Add()) StartRetries();
}

TTrayIcon::TEvent TTrayIcon::EventOf(WPARAM, LPARAM lParam) const {
    if (FVersion4) {
        switch (LOWORD(lParam)) {
            case NIN_SELECT:
            case NIN_KEYSELECT: return TEvent::Select;
            case WM_CONTEXTMENU: return TEvent::Menu;
            case NIN_BALLOONUSERCLICK: return TEvent::BalloonClick;
            default: return TEvent::None;
        }
    }
    switch (lParam) {
        case WM_LBUTTONUP: return TEvent::Select;
        case WM_RBUTTONUP: return TEvent::Menu;
        case NIN_BALLOONUSERCLICK: return TEvent::BalloonClick;
        default: return TEvent::None;
    }
}

UINT TTrayIcon::ShowMenu(HMENU menu, WPARAM callbackWParam) {
    if (FMenuOpen) return 0;
    FMenuOpen = true;
    // Signed screen coordinates: on a monitor left of or above the primary one they are
    // negative, which LOWORD/HIWORD would lose.
    POINT at{};
    if (FVersion4) {
        at = {GET_X_LPARAM(callbackWParam), GET_Y_LPARAM(callbackWParam)};
    } else {
        GetCursorPos(&at);
    }
    // Without the foreground the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(FData.hWnd);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, FData.hWnd, nullptr));
    // The documented companion of the call above: lets the menu close properly next time.
    PostMessageA(FData.hWnd, WM_NULL, 0, 0);
    FMenuOpen = false;
    return chosen;
}

}  // namespace brisora
