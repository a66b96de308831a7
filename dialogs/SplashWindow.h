// The wait window: a small frameless top-most window with an icon and a text that stays while
// long work runs. It is disabled, so it never takes the focus or input.
#pragma once

#include <windows.h>

#include <string>

#include "ui/GdiHandle.h"

namespace brisora {

class TSplashWindow {
public:
    // Creates, shows and paints the window at once, centred on the screen. `icon` stays owned
    // by the caller and must outlive the window.
    TSplashWindow(HICON icon, const std::string& text);
    ~TSplashWindow();
    TSplashWindow(const TSplashWindow&) = delete;
    TSplashWindow& operator=(const TSplashWindow&) = delete;

    HWND Handle() const { return FHandle; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc) const;

    HICON FIcon;
    std::string FText;
    UniqueFont FFont;
    RECT FTextRect{};
    HWND FHandle = nullptr;
};

}  // namespace brisora
