// The program's icon in the notification area: added when created (and tried again while the
// task bar is not there yet), removed when destroyed, added again when the shell's task bar is
// re-created; what its callbacks mean; and its menu.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace brisora {

// How a refused icon is tried again: every `intervalMs` on a timer of the owner, at most
// `attempts` times (a program started from the Run value often comes before the task bar).
struct TTrayRetry {
    UINT intervalMs = 2000;
    int attempts = 150;
};

class TTrayIcon {
public:
    // The shell's entry point, replaceable so that tests can refuse the icon.
    using TNotifyIcon = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA data);

    using TRetry = TTrayRetry;
    // The owner's timer that drives the retries; its WM_TIMER goes to RetryTimer().
    static constexpr UINT_PTR RetryTimerId = 0x7E1;

    // Events on the icon reach `owner` as `callbackMessage`; EventOf() says what they mean.
    TTrayIcon(HWND owner, UINT callbackMessage, HICON icon, const std::string& hint, TRetry retry = {},
              TNotifyIcon notify = Shell_NotifyIconA);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // The message the shell broadcasts when its task bar has been re-created.
    static UINT TaskbarCreatedMessage();

    // True while the shell holds the icon.
    bool Added() const { return FAdded; }
    // True when the shell took NOTIFYICON_VERSION_4 (keyboard selection, WM_CONTEXTMENU).
    bool UsesVersion4() const { return FVersion4; }

    void SetIcon(HICON icon);
    // The tool tip (at most 127 characters; longer text is cut).
    void SetTip(const std::string& tip);
    // A notification beside the icon: `title` and `text` (at most 63 and 255 characters), with
    // `icon` and no sound. False when the shell did not take it (no icon yet, or refused).
    bool ShowBalloon(const std::string& title, const std::string& text, HICON icon);
    // After "TaskbarCreated": the new task bar knows no icon yet.
    void AddAgain();
    // The retry timer's tick.
    void RetryTimer();

    enum class TEvent { None, Select, Menu, BalloonClick };
    // What a callback message means. Version 4: NIN_SELECT and NIN_KEYSELECT (click, Enter,
    // Space) select, WM_CONTEXTMENU (right click, Shift+F10, the menu key) asks for the menu,
    // and the raw mouse messages that come beside them mean nothing. Older shells: the button
    // releases. Both: NIN_BALLOONUSERCLICK is a click on the notification.
    TEvent EventOf(WPARAM wParam, LPARAM lParam) const;

    // Shows `menu` and returns the chosen command id, 0 for none. With version 4 the shell's
    // anchor (wParam of the callback: the cursor, or the icon for the keyboard) places it,
    // else the cursor. While a menu is open (its loop dispatches messages) a second request
    // opens nothing.
    UINT ShowMenu(HMENU menu, WPARAM callbackWParam = 0);

private:
    bool Add();
    void StartRetries();

    NOTIFYICONDATAA FData{};
    TNotifyIcon FNotify;
    TRetry FRetry;
    int FRetriesLeft = 0;
    bool FAdded = false;
    bool FVersion4 = false;
    bool FMenuOpen = false;
};

}  // namespace brisora
