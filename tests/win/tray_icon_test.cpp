// The tray icon against a shell that refuses it at first (the task bar is not there yet) or
// does not speak NOTIFYICON_VERSION_4: retries until it is added, a lost icon comes back with
// its image, and callbacks mean the same click or menu in either version.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/TrayIcon.h"

namespace brisora {
namespace {

// The shell as the test wants it: refuses the first `refusedAdds` NIM_ADDs, takes or refuses
// version 4, and remembers what it was asked.
struct TFakeShell {
    int refusedAdds = 0;
    bool takesVersion4 = true;
    bool modifyFails = false;
    std::vector<DWORD> calls;
    bool holdsIcon = false;
    HICON shownIcon = nullptr;
    NOTIFYICONDATAA lastModify{};
};
TFakeShell* Shell = nullptr;

BOOL WINAPI FakeNotifyIcon(DWORD message, PNOTIFYICONDATAA data) {
    Shell->calls.push_back(message);
    switch (message) {
        case NIM_ADD:
            if (Shell->refusedAdds > 0) {
                --Shell->refusedAdds;
                return FALSE;
            }
            Shell->holdsIcon = true;
            Shell->shownIcon = data->hIcon;
            return TRUE;
        case NIM_SETVERSION: return Shell->takesVersion4 && data->uVersion == NOTIFYICON_VERSION_4;
        case NIM_MODIFY:
            if (Shell->modifyFails || !Shell->holdsIcon) return FALSE;
            Shell->lastModify = *data;
            if (data->uFlags & NIF_ICON) Shell->shownIcon = data->hIcon;
            return TRUE;
        case NIM_DELETE: Shell->holdsIcon = false; return TRUE;
        default: return FALSE;
    }
}

class TrayIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        Shell = &FShell;
        FOwner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(FOwner, nullptr);
    }
    void TearDown() override {
        DestroyWindow(FOwner);
        Shell = nullptr;
    }
    // Delivers the owner's retry ticks as its window procedure would hand them over.
    void RunRetryTicks(TTrayIcon& icon, DWORD milliseconds) {
        const DWORD end = GetTickCount() + milliseconds;
        while (GetTickCount() < end) {
            MSG message;
            while (PeekMessageA(&message, FOwner, WM_TIMER, WM_TIMER, PM_REMOVE))
                if (message.wParam == TTrayIcon::RetryTimerId) icon.RetryTimer();
            Sleep(5);
        }
    }
    static HICON Icon(int which) { return LoadIconA(nullptr, which ? IDI_INFORMATION : IDI_APPLICATION); }

    TFakeShell FShell;
    HWND FOwner = nullptr;
    static constexpr TTrayRetry kFastRetry{20, 5};
};

TEST_F(TrayIconTest, ARefusedIconIsTriedAgainUntilTheShellTakesIt) {
    FShell.refusedAdds = 3;
    TTrayIcon icon(FOwner, WM_APP, Icon(0), "hint", kFastRetry, FakeNotifyIcon);
    EXPECT_FALSE(icon.Added());
    icon.SetIcon(Icon(1));  // a clean started before the task bar came
    RunRetryTicks(icon, 500);
    EXPECT_TRUE(icon.Added());
    EXPECT_TRUE(FShell.holdsIcon);
    EXPECT_EQ(FShell.shownIcon, Icon(1)) << "the icon came back with an old image";
}

TEST_F(TrayIconTest, RetriesEndAfterTheirNumberAndStartAgainOnTaskbarCreated) {
    FShell.refusedAdds = 1000;
    TTrayIcon icon(FOwner, WM_APP, Icon(0), "hint", kFastRetry, FakeNotifyIcon);
    RunRetryTicks(icon, 500);
    const auto adds = [&] { return std::count(FShell.calls.begin(), FShell.calls.end(), NIM_ADD); };
    EXPECT_EQ(adds(), 1 + kFastRetry.attempts);
    EXPECT_FALSE(icon.Added());

    FShell.refusedAdds = 1;
    icon.AddAgain();  // "TaskbarCreated": refused once more, then taken by a retry
    RunRetryTicks(icon, 500);
    EXPECT_TRUE(icon.Added());
}

TEST_F(TrayIconTest, AnIconTheShellLostIsAddedAgainWhenItsImageChanges) {
    TTrayIcon icon(FOwner, WM_APP, Icon(0), "hint", kFastRetry, FakeNotifyIcon);
    ASSERT_TRUE(icon.Added());
    FShell.holdsIcon = false;  // the task bar restarted without telling us yet
    icon.SetIcon(Icon(1));
    EXPECT_TRUE(FShell.holdsIcon);
    EXPECT_EQ(FShell.shownIcon, Icon(1));
}

TEST_F(TrayIconTest, CallbacksMeanAClickOrTheMenuInEitherVersion) {
    using E = TTrayIcon::TEvent;
    const struct {
        const char* name;
        bool version4;
        LPARAM lParam;
        E event;
    } cases[] = {
        {"v4: click", true, MAKELPARAM(NIN_SELECT, 1), E::Select},
        {"v4: Enter or Space", true, MAKELPARAM(NIN_KEYSELECT, 1), E::Select},
        {"v4: right click, Shift+F10, menu key", true, MAKELPARAM(WM_CONTEXTMENU, 1), E::Menu},
        {"v4: the raw button release beside NIN_SELECT", true, MAKELPARAM(WM_LBUTTONUP, 1), E::None},
        {"v4: the raw right release beside WM_CONTEXTMENU", true, MAKELPARAM(WM_RBUTTONUP, 1), E::None},
        {"old: left release", false, WM_LBUTTONUP, E::Select},
        {"old: right release", false, WM_RBUTTONUP, E::Menu},
        {"old: a mouse move", false, WM_MOUSEMOVE, E::None},
        {"old: a v4 callback is nothing", false, MAKELPARAM(NIN_SELECT, 1), E::None},
        {"v4: a click on the notification", true, MAKELPARAM(NIN_BALLOONUSERCLICK, 1), E::BalloonClick},
        {"old: a click on the notification", false, NIN_BALLOONUSERCLICK, E::BalloonClick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FShell.takesVersion4 = c.version4;
        TTrayIcon icon(FOwner, WM_APP, Icon(0), "hint", kFastRetry, FakeNotifyIcon);
        EXPECT_EQ(icon.UsesVersion4(), c.version4);
        EXPECT_EQ(icon.EventOf(0, c.lParam), c.event);
    }
}

// The notification carries the program's own icon, no sound, and texts cut to the shell's fields;
// without an icon in the tray there is nothing to show it beside.
TEST_F(TrayIconTest, ANotificationIsTheProgramsOwnAndSilent) {
    FShell.refusedAdds = 1;
    TTrayIcon icon(FOwner, WM_APP, Icon(0), "hint", kFastRetry, FakeNotifyIcon);
    EXPECT_FALSE(icon.ShowBalloon("Brisora", "Removed 1 trace", Icon(1)));
    RunRetryTicks(icon, 200);
    ASSERT_TRUE(icon.Added());

    EXPECT_TRUE(icon.ShowBalloon("Brisora", std::string(300, 'x'), Icon(1)));
    const NOTIFYICONDATAA& shown = FShell.lastModify;
    EXPECT_EQ(shown.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(shown.dwInfoFlags, static_cast<DWORD>(NIIF_USER | NIIF_NOSOUND));
    EXPECT_EQ(shown.hBalloonIcon, Icon(1));
    EXPECT_STREQ(shown.szInfoTitle, "Brisora");
    EXPECT_EQ(std::string(shown.szInfo), std::string(255, 'x'));
    EXPECT_EQ(FShell.shownIcon, Icon(0)) << "the notification changed the tray image";

    icon.SetTip(std::string(200, 't'));
    EXPECT_EQ(std::string(FShell.lastModify.szTip), std::string(127, 't'));
}

}  // namespace
}  // namespace brisora
