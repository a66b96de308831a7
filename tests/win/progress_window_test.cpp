// The progress window "PDLG": its layout in dialog units, what STOP, Escape and the close
// messages do, and the run's calls reaching the right controls.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/CleanRunWindowsWin32.h"
#include "engine/StopFlag.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// Converts the child's screen rectangle into the dialog's client coordinates; MapWindowPoints
// treats the RECT as a pair of POINTs, so both corners move together.
RECT ChildRect(HWND dialog, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// As the dialog manager places a control: position and size are converted separately.
RECT DialogUnits(HWND dialog, int x, int y, int width, int height) {
    // The position and the size are converted on their own, not the far corner. Mapping x + width
    // in one step can round to a different pixel, and then the expected rectangle would not match
    // the real one.
    RECT position{x, y, 0, 0}, size{width, height, 0, 0};
    MapDialogRect(dialog, &position);
    MapDialogRect(dialog, &size);
    // Right and bottom are the converted position plus the converted size.
    return RECT{position.left, position.top, position.left + size.left, position.top + size.top};
}


// Compares edge by edge, so a failure names the edge that differs and carries `what`: a control id
// or "client area".
void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
    EXPECT_EQ(actual.left, expected.left) << what;
    EXPECT_EQ(actual.top, expected.top) << what;
    EXPECT_EQ(actual.right, expected.right) << what;
    EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// Reads at most 255 characters; a window without text gives "".
std::string Text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void PumpAll(TCleanRunWindowsWin32& windows) {
    MSG message;
    // PM_NOREMOVE only tests the queue, and HandleOnePendingEvent then takes the message itself.
    // The cap of 100 stops a window that keeps posting messages from looping forever.
    for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); ++i)
        windows.HandleOnePendingEvent();
}

TEST(ProgressWindow, LayoutAsTheTemplateGivesIt) {
    TCleanRunWindowsWin32 windows;
    ASSERT_TRUE(windows.OpenProgressWindow("Removing traces..."));
    HWND window = windows.ProgressWindow()->Handle();

    EXPECT_EQ(Text(window), "Removing traces...");
    const auto style = GetWindowLongPtrA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    // There is a caption but no system menu, so no close box; closing can only come from the
    // messages tried in the event cases below.
    EXPECT_FALSE(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(window));

    LOGFONTA font{};
    // WM_GETFONT gives the font the dialog was created with; GetObjectA fills its LOGFONT so the
    // face name can be checked.
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");

    RECT client;
    GetClientRect(window, &client);
    // The template's 287 by 71 dialog units, converted with this dialog's own font, must match the
    // client area exactly.
    ExpectRect(client, DialogUnits(window, 0, 0, 287, 71), "client area");

    struct Control {
        int id;
        const char* className;
        const char* text;
        int x, y, width, height;
    };
    // Each row holds an id, a window class, the initial text and the template rectangle in dialog
    // units. Ids 11 and 22 are the two bars and 2 is STOP.
    const Control controls[] = {
        {10, "Static", "Processing, please wait....", 5, 5, 275, 8},
        {11, "msctls_progress32", "", 5, 15, 275, 14},
        {22, "msctls_progress32", "", 5, 30, 275, 14},
        {2, "Button", "STOP", 103, 50, 80, 15},
    };
    for (const Control& c : controls) {
        HWND control = GetDlgItem(window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        char className[64] = {};
        GetClassNameA(control, className, sizeof className);
        EXPECT_STRCASEEQ(className, c.className) << c.id;
        EXPECT_EQ(Text(control), c.text) << c.id;
        ExpectRect(ChildRect(window, control), DialogUnits(window, c.x, c.y, c.width, c.height),
                   std::to_string(c.id).c_str());
    }
    const auto stopStyle = GetWindowLongPtrA(GetDlgItem(window, 2), GWL_STYLE);
    // STOP is the default push button, is in the tab order and holds the focus when the window
    // opens.
    EXPECT_EQ(stopStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(stopStyle & WS_TABSTOP);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, 2));

    windows.CloseProgressWindow();
    // Closing destroys the window rather than hiding it.
    EXPECT_FALSE(IsWindow(window));
}

// One message to post to the window or to its STOP button, whether StopRequested must end up set,
// and whether the window must still be visible afterwards.
struct EventCase {
    const char* name;
    void (*send)(HWND window);
    bool stops;
    bool staysVisible;
};

// Only STOP and Enter on it request a stop. Both Escapes, the system close and Alt+F4 hide the
// window without stopping, and a plain WM_CLOSE does neither. For Alt+F4, bit 29 of lParam is the
// context code that marks Alt as held.
const EventCase kEvents[] = {
    {"STOP", [](HWND w) { PostMessageA(GetDlgItem(w, 2), BM_CLICK, 0, 0); }, true, true},
    {"Enter", [](HWND w) { PostMessageA(GetDlgItem(w, 2), WM_KEYDOWN, VK_RETURN, 0); }, true, true},
    {"Escape", [](HWND w) { PostMessageA(GetDlgItem(w, 2), WM_KEYDOWN, VK_ESCAPE, 0); }, false, false},
    {"Escape to the window", [](HWND w) { PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0); }, false, false},
    {"system close", [](HWND w) { PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, false, false},
    {"Alt+F4", [](HWND w) { PostMessageA(w, WM_SYSKEYDOWN, VK_F4, 1 << 29); }, false, false},
    {"plain close", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }, false, true},
};

class ProgressEvent : public testing::TestWithParam<EventCase> {};

TEST_P(ProgressEvent, StopsOrHidesAsItShould) {
    TCleanRunWindowsWin32 windows;
    ASSERT_TRUE(windows.OpenProgressWindow("Removing traces..."));
    HWND window = windows.ProgressWindow()->Handle();
    // Messages left from opening are handled before StopRequested is cleared, so nothing they do
    // can count as the event's effect. The flag is a global, so it is also reset at the end for
    // the next case.
    PumpAll(windows);
    StopRequested = false;

    GetParam().send(window);
    PumpAll(windows);

    EXPECT_EQ(StopRequested, GetParam().stops);
    // No event may destroy the window; only CloseProgressWindow does.
    EXPECT_TRUE(IsWindow(window)) << "the window is the run's to close";
    EXPECT_EQ(IsWindowVisible(window) != FALSE, GetParam().staysVisible);
    windows.CloseProgressWindow();
    StopRequested = false;
}

INSTANTIATE_TEST_SUITE_P(Events, ProgressEvent, testing::ValuesIn(kEvents), [](const testing::TestParamInfo<EventCase>& p) {
    return test::CaseName(p.param.name);
});

TEST(ProgressWindow, TheRunsCallsReachTheirControls) {
    TCleanRunWindowsWin32 windows;
    // Before the window exists and after it is gone the calls do nothing.
    windows.FilesBar().SetPosition(1);
    // The window does not exist yet, so the text "lost" must not show up later.
    windows.SetProgressText("lost");
    ASSERT_TRUE(windows.OpenProgressWindow("Removing traces..."));
    HWND window = windows.ProgressWindow()->Handle();

    windows.SetProgressTitle("[3 of 12] Removing traces...");
    windows.SetProgressText("Removing 3 of 12 files");
    windows.FilesBar().SetRange(12);
    windows.FilesBar().SetPosition(3);
    windows.PassBar().SetRange(7);
    windows.PassBar().SetPosition(5);
    // The checks below read the controls back with their own messages rather than through the
    // run's calls.
    windows.RepaintWindow();

    EXPECT_EQ(Text(window), "[3 of 12] Removing traces...");
    EXPECT_EQ(Text(GetDlgItem(window, 10)), "Removing 3 of 12 files");
    // PBM_GETRANGE with FALSE returns the upper limit, so SetRange(12) reads back as 12.
    EXPECT_EQ(SendDlgItemMessageA(window, 11, PBM_GETRANGE, FALSE, 0), 12);
    EXPECT_EQ(SendDlgItemMessageA(window, 11, PBM_GETPOS, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(window, 22, PBM_GETRANGE, FALSE, 0), 7);
    EXPECT_EQ(SendDlgItemMessageA(window, 22, PBM_GETPOS, 0, 0), 5);

    windows.CloseProgressWindow();
    // After closing, a bar call must still be harmless, and the window pointer is null.
    windows.PassBar().SetPosition(2);
    EXPECT_EQ(windows.ProgressWindow(), nullptr);
}

TEST(ProgressWindow, PumpingLeavesAQuitRequestForTheMainLoop) {
    TCleanRunWindowsWin32 windows;
    ASSERT_TRUE(windows.OpenProgressWindow("Removing traces..."));
    // Posts WM_QUIT with exit code 7. Handling one event must leave it in the queue, so the peek
    // after closing still finds it with wParam 7.
    PostQuitMessage(7);
    windows.HandleOnePendingEvent();
    windows.CloseProgressWindow();
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace brisora
