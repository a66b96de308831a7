// The thin Win32 layer: the exception boundary reports and lets the dialog go on; check boxes
// set from code run their click handler exactly on a change; list selections run none; the
// typed hooks (notify, timer), pages, and the keyboard interface of modeless windows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Action.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/MessageLoop.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// Control ids of the UITESTDLG template.
constexpr int kCheck = 101, kList = 102, kThrow = 103;

// A dialog that counts what reaches its handlers. kThrow's command always throws, to exercise the
// exception boundary.
class TTestForm final : public TDialog {
public:
    explicit TTestForm(bool throwOnInit = false) : FThrowOnInit(throwOnInit) {}
    // Gives false when creation fails, which includes an OnInitDialog that throws.
    bool Create() { return CreateModeless("UITESTDLG", nullptr); }

    int Clicks = 0;
    int SelectionChanges = 0;
    int OkCommands = 0;
    std::vector<UINT_PTR> Timers;
    // When set, both OnNotify and OnTimer throw.
    bool ThrowInHooks = false;

protected:
    bool OnInitDialog() override {
        if (FThrowOnInit) throw std::runtime_error("Failed to set data for 'SecLevel'");
        for (const char* site : {"alpha", "beta", "gamma"})
            SendDlgItemMessageA(Handle(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site));
        return true;
    }
    bool OnCommand(int id, int code) override {
        if (id == kCheck && code == BN_CLICKED) ++Clicks;
        if (id == kList && code == LBN_SELCHANGE) ++SelectionChanges;
        if (id == kThrow) throw std::runtime_error("Cannot open file C:\\Brisora\\blist.dat");
        if (id == IDOK) ++OkCommands;
        return true;
    }
    bool OnNotify(int id, NMHDR& header, LRESULT& result) override {
        if (ThrowInHooks) throw std::runtime_error("notify failed");
        // Only an NM_CLICK from the list is answered. Returning false for anything else leaves the
        // message result at 0, as the check-box notification below shows.
        if (id != kList || header.code != NM_CLICK) return false;
        // A marker the test expects SendMessage to return.
        result = 4242;
        return true;
    }
    bool OnTimer(UINT_PTR id) override {
        if (ThrowInHooks) throw std::runtime_error("timer failed");
        Timers.push_back(id);
        return true;
    }

private:
    bool FThrowOnInit;
};

TEST(ExceptionBoundary, AHandlerThatThrowsIsReportedAndTheDialogGoesOn) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    std::string shown;
    // The driver watches for a window titled Brisora, records its text and closes it by posting
    // IDOK, so the error box does not block the test.
    test::TWindowDriver driver("Brisora", [&](HWND box) {
        shown = test::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(form.Item(kThrow), BM_CLICK, 0, 0);  // the error box runs its loop in here
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(shown, "Cannot open file C:\\Brisora\\blist.dat");

    // Once the box has closed, the form must still exist and still handle commands.
    ASSERT_TRUE(IsWindow(form.Handle()));
    SendMessageA(form.Item(kCheck), BM_CLICK, 0, 0);
    EXPECT_EQ(form.Clicks, 1) << "the dialog stopped handling its events";
}

TEST(ExceptionBoundary, AFormWhoseSetUpThrowsIsReportedAndNotShown) {
    TTestForm form(true);
    std::string shown;
    test::TWindowDriver driver("Brisora", [&](HWND box) {
        shown = test::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    // A failed OnInitDialog leaves no window: Create gives false and the handle stays null.
    EXPECT_FALSE(form.Create());
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(shown, "Failed to set data for 'SecLevel'");
    EXPECT_EQ(form.Handle(), nullptr);
}

TEST(Controls, SettingACheckBoxRunsItsClickHandlerExactlyOnAChange) {
    struct Case {
        bool initially, set;
        int clicks;
    };
    // A click is expected only in the two cases where the state changes.
    for (const Case c : {Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        TTestForm form;
        ASSERT_TRUE(form.Create());
        // CheckDlgButton sets the starting state without a BN_CLICKED, so Clicks starts at 0.
        CheckDlgButton(form.Handle(), kCheck, c.initially ? BST_CHECKED : BST_UNCHECKED);
        SetChecked(form.Handle(), kCheck, c.set);
        EXPECT_EQ(IsChecked(form.Handle(), kCheck), c.set);
        EXPECT_EQ(form.Clicks, c.clicks) << c.initially << " -> " << c.set;
    }
}

TEST(Controls, SelectingAListItemFromCodeRunsNoHandler) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    // The last selection is 0, so LB_GETCURSEL shows that the final call took effect even though
    // no LBN_SELCHANGE reached OnCommand.
    SetListSelection(form.Handle(), kList, 2);
    SetListSelection(form.Handle(), kList, 0);
    EXPECT_EQ(SendDlgItemMessageA(form.Handle(), kList, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(form.SelectionChanges, 0);
}

// A control reads a WM_NOTIFY answer from DWLP_MSGRESULT: SendMessage returns it.
TEST(DialogHooks, NotifyAnswersThroughTheMessageResultAndTimersArriveTyped) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    // The NMHDR fields in order: the sending window, its id, and the notification code.
    NMHDR click{form.Item(kList), static_cast<UINT_PTR>(kList), static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(SendMessageA(form.Handle(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click)), 4242);
    NMHDR other{form.Item(kCheck), static_cast<UINT_PTR>(kCheck), static_cast<UINT>(NM_CLICK)};
    // OnNotify returns false for the check box, so SendMessage gives 0.
    EXPECT_EQ(SendMessageA(form.Handle(), WM_NOTIFY, kCheck, reinterpret_cast<LPARAM>(&other)), 0);

    // Timer 7 fires every 10 ms. The loop pumps one message per 10 ms, up to 100 times.
    SetTimer(form.Handle(), 7, 10, nullptr);
    for (int i = 0; i < 100 && form.Timers.empty(); ++i) {
        Sleep(10);
        HandleOnePendingMessage();
    }
    // The timer is killed before the asserts, so no later WM_TIMER reaches a destroyed form.
    KillTimer(form.Handle(), 7);
    ASSERT_FALSE(form.Timers.empty());
    EXPECT_EQ(form.Timers.front(), 7u);
}

// Each kind of hook sits behind the same boundary: one error box, and the dialog goes on.
TEST(DialogHooks, AThrowingNotifyOrTimerHandlerIsReportedOnce) {
    // The same steps for both hooks. A WM_TIMER's wParam is the timer id; a WM_NOTIFY's is the
    // control id, with the header in lParam.
    for (const UINT message : {static_cast<UINT>(WM_NOTIFY), static_cast<UINT>(WM_TIMER)}) {
        TTestForm form;
        ASSERT_TRUE(form.Create());
        form.ThrowInHooks = true;
        int boxes = 0;
        test::TWindowDriver driver("Brisora", [&](HWND box) {
            ++boxes;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        NMHDR click{form.Item(kList), static_cast<UINT_PTR>(kList), static_cast<UINT>(NM_CLICK)};
        SendMessageA(form.Handle(), message, message == WM_TIMER ? 7 : kList,
                     message == WM_TIMER ? 0 : reinterpret_cast<LPARAM>(&click));
        // Exactly one error box per throwing hook.
        EXPECT_EQ(boxes, 1) << message;
        form.ThrowInHooks = false;
        SendMessageA(form.Item(kCheck), BM_CLICK, 0, 0);
        EXPECT_EQ(form.Clicks, 1) << "the dialog stopped handling its events";
    }
}

class TTestPage final : public TDialog {
public:
    // CreatePage makes the dialog a child of host.
    bool Create(HWND host) { return CreatePage("UIPAGEDLG", host); }
    int Clicks = 0;

protected:
    bool OnCommand(int id, int code) override {
        // 201 is the page's button in UIPAGEDLG.
        if (id == 201 && code == BN_CLICKED) ++Clicks;
        return true;
    }
};

// A page is a child of its host with handlers of its own; the host's keyboard interface
// reaches its controls; Enter in a modeless window is its default button, through any pump.
TEST(DialogHooks, PagesAndModelessWindowsGetTheKeyboardInterfaceFromThePumps) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    ShowWindow(form.Handle(), SW_SHOW);
    TTestPage page;
    ASSERT_TRUE(page.Create(form.Handle()));
    EXPECT_EQ(GetParent(page.Handle()), form.Handle());
    SendMessageA(page.Item(201), BM_CLICK, 0, 0);
    EXPECT_EQ(page.Clicks, 1);
    EXPECT_EQ(form.Clicks, 0) << "the page's command reached its host";

    // Tab from the host's last control moves into the page: one tab order for both.
    SetFocus(form.Item(IDOK));
    // Posted rather than sent, so the key goes through HandleOnePendingMessage, the pump that must
    // give it the dialog keyboard handling.
    PostMessageA(form.Item(IDOK), WM_KEYDOWN, VK_TAB, 0);
    // Runs until no message is left.
    while (HandleOnePendingMessage()) {
    }
    EXPECT_EQ(GetFocus(), page.Item(201));

    SetFocus(form.Item(kCheck));
    // Enter on the check box must become IDOK from the default button, counted in OkCommands.
    PostMessageA(form.Item(kCheck), WM_KEYDOWN, VK_RETURN, 0);
    while (HandleOnePendingMessage()) {
    }
    EXPECT_EQ(form.OkCommands, 1);
}

// Bound controls follow the action; menus and shortcuts are built from it.
TEST(Actions, ControlsMenusAndShortcutsFollowTheAction) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    // The shortcut holds the modifier, the virtual key and the text shown in menus.
    TAction clean(301, "Remove traces now!", "Wipe selected IE files", {FSHIFT, VK_DELETE, "Shift+Del"});
    TAction silent(302, "Don't show dialogs and confirmations");
    int runs = 0;
    clean.OnExecute = [&] { ++runs; };
    clean.Bind(form.Item(kThrow));
    silent.Bind(form.Item(kCheck));

    // Bind gives the control the action's caption.
    EXPECT_EQ(test::WindowText(form.Item(kThrow)), "Remove traces now!");
    silent.SetChecked(true);
    EXPECT_TRUE(IsChecked(form.Handle(), kCheck));
    EXPECT_EQ(form.Clicks, 0) << "a check mark set by the action ran the click handler";
    clean.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(form.Item(kThrow)));
    // While disabled, Execute gives false and does not run OnExecute.
    EXPECT_FALSE(clean.Execute());
    EXPECT_EQ(runs, 0);
    clean.SetEnabled(true);
    EXPECT_TRUE(clean.Execute());
    EXPECT_EQ(runs, 1);

    HMENU menu = CreatePopupMenu();
    // Disabled before AppendTo, since the menu item takes the action's state at the time it is
    // built.
    clean.SetEnabled(false);
    clean.AppendTo(menu);
    silent.AppendTo(menu);
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    // The shortcut text follows the caption after a tab.
    EXPECT_STREQ(text, "Remove traces now!\tShift+Del");
    EXPECT_NE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 302u);
    DestroyMenu(menu);

    // silent has no shortcut, so the table holds one entry. The array has room for four, so any
    // extra entries would be caught.
    HACCEL table = CreateActionAccelerators({&clean, &silent});
    ASSERT_NE(table, nullptr);
    ACCEL entries[4] = {};
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 4), 1);
    // FVIRTKEY is added to the FSHIFT the action was given.
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FSHIFT);
    EXPECT_EQ(entries[0].key, VK_DELETE);
    EXPECT_EQ(entries[0].cmd, 301);
    DestroyAcceleratorTable(table);
}

}  // namespace
}  // namespace brisora
