// Every window of the program, opened in-process at the prefix's DPI (ctest runs this binary at
// 96, 120 and 144 pixels per inch): unique mnemonics, a tab order that follows the layout,
// Enter and Esc on the right buttons, captions held as window text, and captions that fit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "dialogs/About.h"
#include "dialogs/AddSiteForm.h"
#include "dialogs/CleanRunWindowsWin32.h"
#include "dialogs/RemoveFilesConfirmDlg.h"
#include "dialogs/SplashWindow.h"
#include "dialogs/WizardDlg.h"
#include "dialogs/restorefrm.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeUrlCache.h"
#include "platform/FileSystem.h"
#include "platform/ProcessList.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "win/WindowAudit.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// Hands the open window to the audit; a window may be looked at more than once (each level).
using TLook = std::function<void(HWND)>;

struct TWindowCase {
    const char* Name;
    std::function<void(const TLook&)> Show;  // shows the window, looks, closes it
    const char* EnterPresses;  // caption of the default button; null: Enter presses nothing
    const char* EscPresses;    // caption of the button with the cancel id; null: see the table
    test::TAuditRules Rules;
    const char* Title = nullptr;  // the window text expected, when the table knows it
};

// A cache with one site of every kind of trace, so that the browser's labels show counts.
fakes::FakeUrlCache& SampleCache() {
    static fakes::FakeUrlCache* cache = [] {
        auto* c = new fakes::FakeUrlCache();
        c->AddContent("http://www.northwind-shop.test/catalogue/index.htm", "C:\\cache\\K3ZQ8M1D\\index[1].htm");
        c->AddContent("http://www.northwind-shop.test/img/product-gallery-large-hero-image.jpg",
                      "C:\\cache\\K3ZQ8M1D\\product-gallery-large-hero-image[1].jpg");
        c->AddContent("http://tracker-ads.test/pixel.gif", "C:\\cache\\7HX2PLQ0\\pixel[1].gif");
        c->AddCookie("Cookie:demo@northwind-shop.test/", "C:\\cookies\\demo@northwind-shop[1].txt");
        c->AddHistory("Visited: demo@http://www.northwind-shop.test/catalogue/index.htm");
        return c;
    }();
    return *cache;
}

// Shows a modal window through `show`; a helper thread hands it to `visit` once it is on the
// screen and then cancels it.
void Modal(const char* title, const std::function<void()>& show, const std::function<void(HWND)>& visit) {
    test::TWindowDriver driver(title, [&](HWND form) {
        visit(form);
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
    });
    show();
    EXPECT_TRUE(driver.Found()) << title << " did not show";
    EXPECT_FALSE(driver.Stuck()) << title << " did not close on the cancel command";
}

void SelectRow(HWND parent, int listId, UINT message, UINT notification, int row) {
    HWND list = GetDlgItem(parent, listId);
    SendMessageA(list, message, row, 0);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(listId, notification), reinterpret_cast<LPARAM>(list));
}

// The wizard's visible page (its pages are its child dialogs).
HWND VisiblePage(HWND wizard) {
    for (HWND page = FindWindowExA(wizard, nullptr, "#32770", nullptr); page;
         page = FindWindowExA(wizard, page, "#32770", nullptr))
        if (IsWindowVisible(page)) return page;
    return nullptr;
}

TWindowCase WizardPage(int page) {
    static const char* names[] = {"wizard page 1 Welcome", "wizard page 2 Security", "wizard page 3 Sites",
                                  "wizard page 4 Automation", "wizard page 5 Thank you"};
    return {names[page],
            [page](const TLook& look) {
                Modal("Brisora", [] { ShowSetupWizard(nullptr, [](HWND) {}); },
                      [&](HWND form) {
                          for (int i = 0; i < page; ++i) SendMessageA(GetDlgItem(form, IDC_WIZ_NEXT), BM_CLICK, 0, 0);
                          if (page != 1) return look(form);
                          // Each level's description in turn: the longest must fit too.
                          for (int level = 0; level < SecLevelCount; ++level) {
                              SelectRow(VisiblePage(form), IDC_WIZ_SECLEVEL, LB_SETCURSEL, LBN_SELCHANGE, level);
                              look(form);
                          }
                      });
            },
            page == 4 ? "Finish" : "Next >>",
            "&Cancel",  // Esc cancels the wizard: the sound choice where the form left it open
            {{}, {{IDC_WIZ_TITLE, "the title panel is drawn by the wizard in its 14-point bold title font"}}}};
}

std::vector<TWindowCase> Windows() {
    std::vector<TWindowCase> windows = {
        {"main window",
         [](const TLook& look) {
             TApplicationWindow application(kApplicationTitle);
             TfrmMain main(application, SystemProcessList(), TMainWindowDialogs{});
             ASSERT_TRUE(main.Create(TStartRequest::None));
             application.Restore();
             look(main.Handle());
         },
         nullptr,
         nullptr,  // Esc is a close request: the window goes to the tray
         {}},
        {"wait window",
         [](const TLook& look) {
             TSplashWindow wait(ApplicationIcon(32), "Analyzing your computer, please wait...");
             look(wait.Handle());
         },
         nullptr,
         nullptr,  // it takes no input
         {},
         "Analyzing your computer, please wait..."},
        {"progress window",
         [](const TLook& look) {
             TCleanRunWindowsWin32 run;
             ASSERT_TRUE(run.OpenProgressWindow("Removing traces..."));
             run.SetProgressTitle("[12345 of 12345] Removing traces...");
             run.SetProgressText("Removing 12345 of 12345 files");
             look(run.ProgressWindow()->Handle());
             run.CloseProgressWindow();
         },
         "STOP",
         nullptr,  // Esc hides the window and the run goes on; STOP (the cancel id) is not pressed
         {}},
        {"confirmation",
         [](const TLook& look) {
             Modal("Are you sure to secure delete these files?",
                   [] { ConfirmSecureDelete("C:\\cache\\K3ZQ8M1D\\index[1].htm\r\nC:\\cache\\7HX2PLQ0\\pixel[1].gif"); }, look);
         },
         "Yes", "No", {}},
        {"preferences",
         [](const TLook& look) {
             FakeRegistry runKey;
             Modal("Preferences", [&] { ShowPreferences(nullptr, runKey); }, look);
         },
         "OK", "Cancel", {}},
        {"about box", [](const TLook& look) { Modal("About", [] { ShowAboutBox(nullptr); }, look); }, "O&K",
         nullptr,  // Esc closes the box with the cancel result; it has no cancel button
         {}},
        {"black list editor",
         [](const TLook& look) {
             fakes::RecordingShell shell;
             const BlackListEditorServices services{
                 SampleCache(), {shell, SystemFileSystem(), {}},
                 [](TBlackList& list) {
                     list.push_back(std::make_unique<TBlackListItem>(
                         TBlackListItem{"northwind-shop.test", true, true, false, true, true, 0, 0, slDoD}));
                 },
                 [](const TBlackList&) {}, [](TBlackList&) {}, [](const TBlackList&) {}};
             Options.RemoveAll = false;
             Modal("Sites Black List", [&] { ShowBlackListEditor(nullptr, services); },
                   [&](HWND form) {
                       SelectRow(form, IDC_BL_SITES, LB_SETCURSEL, LBN_SELCHANGE, 0);
                       look(form);
                   });
         },
         "Close",
         nullptr,  // Esc leaves without saving, as the close box does; the form has no cancel button
         {}},
        // The same form over the keep list: its heading, the group's title and the history note.
        {"black list editor in remove-all mode",
         [](const TLook& look) {
             fakes::RecordingShell shell;
             const BlackListEditorServices services{
                 SampleCache(), {shell, SystemFileSystem(), {}}, [](TBlackList&) {}, [](const TBlackList&) {},
                 [](TBlackList& list) {
                     list.push_back(std::make_unique<TBlackListItem>(
                         TBlackListItem{"northwind-shop.test", false, false, false, true, false, 0, 0, 0}));
                 },
                 [](const TBlackList&) {}};
             Options.RemoveAll = true;
             Modal("Sites Black List", [&] { ShowBlackListEditor(nullptr, services); },
                   [&](HWND form) {
                       SelectRow(form, IDC_BL_SITES, LB_SETCURSEL, LBN_SELCHANGE, 0);
                       look(form);
                   });
             Options.RemoveAll = false;
         },
         "Close",
         nullptr,  // as in black-list mode
         {}},
        {"add-site dialog with the cached-sites browser",
         [](const TLook& look) {
             fakes::RecordingShell shell;
             TfrmAddSite form(SampleCache(), {shell, SystemFileSystem(), {}});
             Modal("Add site", [&] { form.ShowModal(nullptr); }, look);
         },
         "Add site", "Cancel", {}},
    };
    for (int page = 0; page < 5; ++page) windows.push_back(WizardPage(page));
    return windows;
}

// Enter sends the default id, Esc the cancel id (IsDialogMessage): both must name the buttons
// the window's description says.
std::vector<std::string> KeyProblems(HWND form, const TWindowCase& window) {
    std::vector<std::string> problems;
    const auto defId = SendMessageA(form, DM_GETDEFID, 0, 0);
    // Wine answers a form without a default button with id 0: Enter then presses nothing.
    const bool hasDefault = HIWORD(defId) == DC_HASDEFID && GetDlgItem(form, LOWORD(defId));
    if (!window.EnterPresses) {
        if (hasDefault) problems.push_back("Enter presses " + test::Describe(GetDlgItem(form, LOWORD(defId))));
    } else if (!hasDefault) {
        problems.push_back(std::string("Enter presses nothing, not \"") + window.EnterPresses + "\"");
    } else if (test::WindowText(GetDlgItem(form, LOWORD(defId))) != window.EnterPresses) {
        problems.push_back("Enter presses " + test::Describe(GetDlgItem(form, LOWORD(defId))));
    }
    if (window.EscPresses) {
        HWND cancel = GetDlgItem(form, IDCANCEL);
        if (!cancel || test::WindowText(cancel) != window.EscPresses)
            problems.push_back(std::string("Esc does not press \"") + window.EscPresses + "\"");
    }
    return problems;
}

class EveryWindow : public testing::TestWithParam<TWindowCase> {
protected:
    void SetUp() override {
        Options = TOptions();
        Options.IEAutoDetection = false;  // no watcher timer in the main window
    }
    void TearDown() override { Options = TOptions(); }
};

TEST_P(EveryWindow, KeyboardScreenReaderAndFit) {
    const TWindowCase& window = GetParam();
    std::vector<std::string> problems;
    int looks = 0;
    window.Show([&](HWND form) {
        ++looks;
        for (const std::string& problem : test::AuditWindow(form, window.Rules)) problems.push_back(problem);
        for (const std::string& problem : KeyProblems(form, window)) problems.push_back(problem);
        if (window.Title && test::WindowText(form) != window.Title)
            problems.push_back("the window text is \"" + test::WindowText(form) + "\"");
        std::printf("[ tightest ] %s: %s\n", window.Name, test::TightestFit(form).c_str());
    });
    ASSERT_GT(looks, 0) << window.Name << " was never shown";
    std::string all;
    for (const std::string& problem : problems) all += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << window.Name << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(Program, EveryWindow, testing::ValuesIn(Windows()),
                         [](const testing::TestParamInfo<TWindowCase>& param) { return test::CaseName(param.param.Name); });

// The run really is at the DPI its prefix was given (else the three runs would all be at 96).
TEST(PrefixDpi, IsTheOneTheTestWasGiven) {
    const char* given = std::getenv("BRISORA_EXPECTED_DPI");
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dpi, given ? std::atoi(given) : 96);
}

// The audit itself on a fixture of faults: a check box as wide as its caption alone (no room
// for the box), a two-line label one line high, a button with no text and two "&S" captions.
TEST(Audit, FindsClippedCaptionsMissingTextsAndSharedMnemonics) {
    HWND host = CreateWindowExA(0, "#32770", "Fixture", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    auto add = [&](const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
        HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return control;
    };
    HDC dc = GetDC(host);
    SelectObject(dc, font);
    SIZE caption{};
    GetTextExtentPoint32A(dc, "&Save traces", 11, &caption);
    ReleaseDC(host, dc);
    add("Button", "&Save traces", BS_AUTOCHECKBOX, 11, 10, 10, caption.cx + 2, 20);
    add("Static", "&Show this\nline and this one", SS_LEFT, 12, 10, 40, 300, caption.cy);
    add("Button", "", BS_PUSHBUTTON, 13, 10, 80, 80, 24);
    add("Button", "Wide enough", BS_PUSHBUTTON, 14, 10, 120, 200, 24);
    std::string all;
    for (const std::string& problem : test::AuditWindow(host, {})) all += problem + "\n";
    EXPECT_NE(all.find("Button 11 \"&Save traces\": caption needs"), std::string::npos) << all;
    EXPECT_NE(all.find("Static 12 \"&Show this"), std::string::npos) << all;
    EXPECT_NE(all.find("Button 13 \"\" shows a caption but holds no window text"), std::string::npos) << all;
    EXPECT_NE(all.find("mnemonic S on both"), std::string::npos) << all;
    EXPECT_EQ(all.find("Button 14"), std::string::npos) << all;
    DestroyWindow(host);
}

// The layout order the tab order is held against: rows top to bottom, columns inside a row,
// controls on one row left to right even when their tops differ by a little.
TEST(LayoutOrder, ReadsRowsThenColumns) {
    HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto at = [host](int x, int y, int w, int h) {
        return CreateWindowExA(0, "Button", "", WS_CHILD, x, y, w, h, host, nullptr, nullptr, nullptr);
    };
    // A list on the left, a column of three boxes beside it, a column of buttons on the right,
    // a switch below all of them, and a row of two buttons whose tops differ by two pixels.
    HWND list = at(10, 10, 100, 200), box1 = at(120, 20, 100, 16), box2 = at(120, 40, 100, 16), box3 = at(120, 60, 100, 16);
    HWND add = at(230, 10, 60, 20), close = at(230, 190, 60, 20), all = at(10, 220, 280, 16);
    HWND yes = at(200, 260, 50, 20), no = at(260, 258, 50, 20);
    const std::vector<HWND> shuffled = {no, close, box3, all, list, yes, add, box1, box2};
    const std::vector<HWND> expected = {list, box1, box2, box3, add, close, all, yes, no};
    EXPECT_EQ(test::LayoutOrder(shuffled, 3), expected);
    DestroyWindow(host);
}

}  // namespace
}  // namespace brisora
