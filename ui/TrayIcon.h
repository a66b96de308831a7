// The program's icon in the notification area: added when created, removed when destroyed,
// added again when the shell's task bar is re-created; and its right-click menu.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace brisora {

class TTrayIcon {
public:
    // Mouse events on the icon reach `owner` as `callbackMessage` with the mouse message in
    // lParam.
    TTrayIcon(HWND owner, UINT callbackMessage, HICON icon, const std::string& hint);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // The message the shell broadcasts when its task bar has been re-created.
    static UINT TaskbarCreatedMessage();

    void SetIcon(HICON icon);
    // After "TaskbarCreated": the new task bar knows no icon yet.
    void AddAgain();

    // Shows `menu` at the cursor and returns the chosen command id, 0 for none. While a menu
    // is open (its loop dispatches messages) a second request opens nothing.
    UINT ShowMenu(HMENU menu);

private:
    NOTIFYICONDATAA FData{};
    bool FMenuOpen = false;
};

}  // namespace brisora
