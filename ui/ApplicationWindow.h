// The application window: the hidden top-level window that owns the main window and carries
// the task-bar button. Minimizing the application sends the main window to the tray with it;
// restoring brings both back. Its close requests are the main window's.
#pragma once

#include <windows.h>

#include <string>

namespace brisora {

class TApplicationWindow {
public:
    // Created minimized: nothing shows and no task-bar button exists until Restore.
    explicit TApplicationWindow(const std::string& title);
    ~TApplicationWindow();
    TApplicationWindow(const TApplicationWindow&) = delete;
    TApplicationWindow& operator=(const TApplicationWindow&) = delete;

    HWND Handle() const { return FHandle; }
    // The window shown and hidden with the application.
    void SetMainWindow(HWND window) { FMainWindow = window; }

    bool IsMinimized() const { return FMinimized; }
    // Hides the main window and the task-bar button; the tray icon stays.
    void Minimize();
    // Shows the task-bar button and the main window (normal state).
    void Restore();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    HWND FMainWindow = nullptr;
    bool FMinimized = true;
};

}  // namespace brisora
