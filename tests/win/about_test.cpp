// The about box driven from inside its modal loop: the three lines of its version label, what
// each link hands to the shell, how the links look, and Esc closing it from any control.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/About.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// TWindowDriver looks for a top-level dialog with exactly this title, so it has to match the about
// box's caption.
constexpr char kCaption[] = "About";

struct TOpened {
    HWND owner;
    std::string target;
};
// RecordLink takes no context, so the opener's calls land here in call order; SetUp clears the
// list before each test.
std::vector<TOpened> Opened;
void RecordLink(HWND owner, const std::string& target) { Opened.push_back({owner, target}); }

// SendMessage waits for the dialog's thread to handle each message, so any opener call the release
// triggers is recorded before this returns.
void ClickLink(HWND form, int id) {
    HWND link = GetDlgItem(form, id);
    SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

class About : public testing::Test {
protected:
    // The recorder stands in for the link opener, so no click in these tests reaches the shell.
    void SetUp() override {
        Opened.clear();
        SetAboutLinkOpener(RecordLink);
    }
    // Resetting Options keeps the version a test sets from leaking into the next one.
    void TearDown() override {
        SetAboutLinkOpener(nullptr);
        Options = TOptions();
    }
};

TEST_F(About, ShowsThreeLinesAndEachLinkOpensItsTarget) {
    Options.Version = "9.87";
    const HWND owner = GetDesktopWindow();
    std::string version, web, mail;
    HWND firstTabStop = nullptr, ok = nullptr;
    LOGFONTA linkFont{};
    // The lambda runs on the driver's thread while ShowAboutBox sits in its modal loop; the
    // captured results are read only after Found() has joined that thread.
    test::TWindowDriver driver(kCaption, [&](HWND form) {
        version = test::WindowText(GetDlgItem(form, IDC_ABOUT_VERSION));
        web = test::WindowText(GetDlgItem(form, IDC_ABOUT_WEBLINK));
        mail = test::WindowText(GetDlgItem(form, IDC_ABOUT_MAILLINK));
        ok = GetDlgItem(form, IDOK);
        firstTabStop = GetNextDlgTabItem(form, nullptr, FALSE);
        auto font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(form, IDC_ABOUT_MAILLINK), WM_GETFONT, 0, 0));
        GetObjectA(font, sizeof linkFont, &linkFont);
        ClickLink(form, IDC_ABOUT_WEBLINK);
        ClickLink(form, IDC_ABOUT_MAILLINK);
        // The version label must record nothing, which keeps Opened at exactly two entries.
        ClickLink(form, IDC_ABOUT_VERSION);  // not a link
        PostMessageA(GetDlgItem(form, IDOK), BM_CLICK, 0, 0);
    });
    ShowAboutBox(owner);
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());

    EXPECT_EQ(version, std::string("Brisora for Windows 9x/NT/2000\nVersion 9.87\n") + AboutNoticeLine);
    EXPECT_EQ(web, AboutWebAddress);
    EXPECT_EQ(mail, AboutMailAddress);
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[0].target, web) << "the web link opens its own text";
    EXPECT_EQ(Opened[1].target, "mailto:" + mail);
    EXPECT_EQ(Opened[0].owner, owner);
    EXPECT_EQ(firstTabStop, ok) << "\"O&K\" is not first in the tab order";
    EXPECT_GE(linkFont.lfWeight, FW_BOLD);
    EXPECT_TRUE(linkFont.lfUnderline);
}

TEST_F(About, EscapeClosesItFromAnyControl) {
    // Esc goes to each control itself; if the dialog ignores it, the driver cancels it after 5 s
    // and Stuck() is true.
    for (int id : {IDOK, IDC_ABOUT_WEBLINK, IDC_ABOUT_LEGAL}) {
        test::TWindowDriver driver(kCaption, [id](HWND form) {
            PostMessageA(GetDlgItem(form, id), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        ShowAboutBox(nullptr);
        EXPECT_TRUE(driver.Found());
        EXPECT_FALSE(driver.Stuck()) << "Esc on control " << id;
    }
    EXPECT_TRUE(Opened.empty());
}

}  // namespace
}  // namespace brisora
