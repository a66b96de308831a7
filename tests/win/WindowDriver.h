// Drives a modal window from a helper thread while the test thread sits in its modal loop:
// waits for a top-level dialog with a given title, hands it to `drive`, and makes sure it goes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

namespace brisora::test {

class TWindowDriver {
public:
    TWindowDriver(std::string title, std::function<void(HWND)> drive)
        : FThread([this, title = std::move(title), drive = std::move(drive)] { Run(title, drive); }) {}
    ~TWindowDriver() {
        if (FThread.joinable()) FThread.join();
    }

    // Call after the modal loop returned.
    bool Found() {
        if (FThread.joinable()) FThread.join();
        return FFound;
    }
    // The window was still there 5 s after `drive`; it was cancelled so the test could go on.
    bool Stuck() {
        if (FThread.joinable()) FThread.join();
        return FStuck;
    }

private:
    void Run(const std::string& title, const std::function<void(HWND)>& drive) {
        HWND window = nullptr;
        for (int i = 0; i < 1000 && !window; ++i) {
            window = FindWindowA("#32770", title.c_str());
            if (!window) Sleep(10);
        }
        if (!window) return;
        // Like a user, answer only what is on the screen (the window exists before it shows).
        for (int i = 0; i < 500 && !IsWindowVisible(window); ++i) Sleep(10);
        Sleep(100);
        FFound = true;
        drive(window);
        for (int i = 0; i < 500 && IsWindow(window); ++i) Sleep(10);
        if (IsWindow(window)) {
            FStuck = true;
            EndDialogFromOutside(window);
        }
    }
    static void EndDialogFromOutside(HWND window) { PostMessageA(window, WM_COMMAND, IDCANCEL, 0); }

    bool FFound = false;
    bool FStuck = false;
    std::thread FThread;
};

// A test-case name for GoogleTest from a readable one ("Escape in the box" -> Escape_in_the_box).
inline std::string CaseName(std::string name) {
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

// The text of a message box (its static text control has the id 0xFFFF).
inline std::string MessageBoxText(HWND box) {
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// The full text of a window of another thread (that thread must be pumping messages).
inline std::string WindowText(HWND window) {
    const auto length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const auto copied = SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied));
    return text;
}

}  // namespace brisora::test
