// The wait window's geometry: frameless, top-most, disabled, centred, 64 pixels high, the icon
// at 16,16 and the text from x = 56, wrapped at the larger of half the screen less 64 and 238.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/SplashWindow.h"
#include "ui/Application.h"

namespace brisora {
namespace {

// The width of `text` on one line in "MS Sans Serif" 8, measured here independently.
int OneLineWidth(const std::string& text) {
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontA(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                             DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

TEST(SplashWindow, LayoutForAShortAndALongText) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int wrapRight = std::max(screenWidth / 2 - 64, 238);
    const std::string shortText = "Analyzing your computer, please wait...";
    std::string longText;
    while (OneLineWidth(longText) < 3 * wrapRight) longText += "Reading the list of sites and the cache. ";

    for (const std::string& text : {shortText, longText}) {
        TSplashWindow splash(ApplicationIcon(), text);
        HWND window = splash.Handle();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_FALSE(IsWindowEnabled(window));
        EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

        RECT frame, client;
        GetWindowRect(window, &frame);
        GetClientRect(window, &client);
        EXPECT_EQ(frame.right - frame.left, client.right) << "frameless";
        EXPECT_EQ(frame.bottom - frame.top, client.bottom) << "frameless";
        EXPECT_EQ(client.bottom, 64);
        EXPECT_NEAR(frame.left, (screenWidth - client.right) / 2, 1);
        EXPECT_NEAR(frame.top, (screenHeight - 64) / 2, 1);

        if (text == shortText) {
            EXPECT_NEAR(client.right, 56 + OneLineWidth(text) + 16, 2);
        } else {
            EXPECT_LE(client.right, wrapRight + 16);
            EXPECT_GT(client.right, wrapRight + 16 - 80) << "wrapped far too early";
        }

        // Painted at once: the icon's white band crosses its centre at 32,32; left of the icon
        // is the plain face.
        HDC dc = GetDC(window);
        EXPECT_EQ(GetPixel(dc, 32, 32), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(dc, 10, 32), GetSysColor(COLOR_BTNFACE));
        ReleaseDC(window, dc);
    }
}

}  // namespace
}  // namespace brisora
