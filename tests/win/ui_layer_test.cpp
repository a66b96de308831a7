// The thin Win32 layer: the exception boundary reports and lets the dialog go on; check boxes
// set from code run their click handler exactly on a change; list selections run none.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

constexpr int kCheck = 101, kList = 102, kThrow = 103;

class TTestForm final : public TDialog {
public:
    explicit TTestForm(bool throwOnInit = false) : FThrowOnInit(throwOnInit) {}
    bool Create() { return CreateModeless("UITESTDLG", nullptr); }

    int Clicks = 0;
    int SelectionChanges = 0;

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
        return true;
    }

private:
    bool FThrowOnInit;
};

TEST(ExceptionBoundary, AHandlerThatThrowsIsReportedAndTheDialogGoesOn) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    std::string shown;
    test::TWindowDriver driver("Brisora", [&](HWND box) {
        shown = test::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(form.Item(kThrow), BM_CLICK, 0, 0);  // the error box runs its loop in here
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(shown, "Cannot open file C:\\Brisora\\blist.dat");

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
    for (const Case c : {Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        TTestForm form;
        ASSERT_TRUE(form.Create());
        CheckDlgButton(form.Handle(), kCheck, c.initially ? BST_CHECKED : BST_UNCHECKED);
        SetChecked(form.Handle(), kCheck, c.set);
        EXPECT_EQ(IsChecked(form.Handle(), kCheck), c.set);
        EXPECT_EQ(form.Clicks, c.clicks) << c.initially << " -> " << c.set;
    }
}

TEST(Controls, SelectingAListItemFromCodeRunsNoHandler) {
    TTestForm form;
    ASSERT_TRUE(form.Create());
    SetListSelection(form.Handle(), kList, 2);
    SetListSelection(form.Handle(), kList, 0);
    EXPECT_EQ(SendDlgItemMessageA(form.Handle(), kList, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(form.SelectionChanges, 0);
}

}  // namespace
}  // namespace brisora
