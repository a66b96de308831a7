// The setup wizard driven from inside its modal loop: the page table over four Nexts and a Prev,
// what "Finish" takes over (without a save), Cancel taking nothing, and "Set up 'black' list..."
// saving the choices and reading the switch back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/WizardDlg.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// The caption the window driver waits for before it runs the test's steps.
constexpr char kCaption[] = "Brisora";
// The registry key the settings are saved under. SetUp deletes it, so SettingsSaved sees only this
// test's saves.
constexpr char kSettingsKey[] = "Software\\Halvorn\\Brisora";

// The control that tells each page apart, in page index order.
constexpr int kPageMarks[] = {IDC_WIZ_LABEL1, IDC_WIZ_SECLEVEL, IDC_WIZ_LABEL2, IDC_WIZ_LABEL4, IDC_WIZ_LABEL5};

// A control of one of the wizard's pages.
HWND PageItem(HWND form, int id) {
    // The pages are child dialogs of class "#32770". Each one is searched in turn, the first
    // control with the id is returned, and nullptr if no page has it.
    for (HWND page = FindWindowExA(form, nullptr, "#32770", nullptr); page;
         page = FindWindowExA(form, page, "#32770", nullptr))
        if (HWND item = GetDlgItem(page, id)) return item;
    return nullptr;
}

int VisiblePage(HWND form) {
    // Returns the page index only when exactly one page is visible, otherwise -2. For example,
    // pages 1 and 3 both visible gives -2.
    int shown = -1, visible = 0;
    for (int i = 0; i < 5; ++i)
        if (IsWindowVisible(GetParent(PageItem(form, kPageMarks[i])))) {
            shown = i;
            ++visible;
        }
    return visible == 1 ? shown : -2;
}

// One snapshot of the wizard's navigation. The defaulted == lets whole vectors be compared, and
// operator<< prints a snapshot in failure messages.
struct TState {
    int page;
    std::string title;
    bool prevEnabled;
    std::string next;
    bool nextEnabled;
    // The Next button's user data. The expected table below has 1 on the last page, where it reads
    // "Finish", and 0 everywhere else.
    LONG_PTR tag;
    bool operator==(const TState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TState& s) {
    return out << "{page " << s.page << ", \"" << s.title << "\", prev " << s.prevEnabled << ", \"" << s.next
               << "\" " << s.nextEnabled << ", tag " << s.tag << "}";
}

TState Read(HWND form) {
    HWND next = GetDlgItem(form, IDC_WIZ_NEXT);
    return {VisiblePage(form),
            test::WindowText(GetDlgItem(form, IDC_WIZ_TITLE)),
            IsWindowEnabled(GetDlgItem(form, IDC_WIZ_PREV)) != 0,
            test::WindowText(next),
            IsWindowEnabled(next) != 0,
            GetWindowLongPtrA(next, GWLP_USERDATA)};
}

// Only BST_CHECKED counts, so an indeterminate box reads as unchecked.
bool Checked(HWND form, int id) { return SendMessageA(PageItem(form, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
// BM_CLICK is sent, not posted, so the wizard's handler has run by the time this returns. Click is
// for the form's own controls; ClickOnPage searches the pages.
void Click(HWND form, int id) { SendMessageA(GetDlgItem(form, id), BM_CLICK, 0, 0); }
void ClickOnPage(HWND form, int id) { SendMessageA(PageItem(form, id), BM_CLICK, 0, 0); }
void Next(HWND form, int times = 1) {
    for (int i = 0; i < times; ++i) Click(form, IDC_WIZ_NEXT);
}

// The user's way to a row: the focus into the list, then arrow keys (which notify the change).
void SelectLevelByKeys(HWND form, int level) {
    HWND list = PageItem(form, IDC_WIZ_SECLEVEL);
    // lParam TRUE makes wParam the control's handle, moving the focus into the list.
    SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
    // Home goes to row 0, then Down is pressed level times. For example, level 3 ends on the
    // fourth row.
    SendMessageA(list, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < level; ++i) SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
}

// True once a SecLevel value exists under the key, which these tests take as the sign that a save
// happened.
bool SettingsSaved() {
    DWORD value = 0, size = sizeof value;
    return RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "SecLevel", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
           ERROR_SUCCESS;
}

class Wizard : public testing::Test {
protected:
    void SetUp() override {
        // Options is the shared global the wizard reads and writes, so each test starts from
        // defaults with no saved key.
        Options = TOptions();
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    }
    void TearDown() override { Options = TOptions(); }

    // The driver runs drive inside the wizard's modal loop, and ShowSetupWizard returns when the
    // wizard closes. The default editor callback fails the test if the editor opens. Afterwards
    // the driver must have found the window and not be stuck.
    static void Show(const std::function<void(HWND)>& drive, const std::function<void(HWND)>& editor = {}) {
        test::TWindowDriver driver(kCaption, drive);
        ShowSetupWizard(nullptr, editor ? editor : [](HWND) { ADD_FAILURE() << "the editor opened"; });
        EXPECT_TRUE(driver.Found());
        EXPECT_FALSE(driver.Stuck());
    }
};

TEST_F(Wizard, FourNextsReachThankYouWithFinishAndPrevGoesBack) {
    std::vector<TState> states;
    bool openAfterFourNexts = false;
    Show([&](HWND form) {
        states.push_back(Read(form));
        for (int i = 0; i < 4; ++i) {
            Next(form);
            states.push_back(Read(form));
        }
        // The form is still open after four Nexts, so the click that reached the last page did not
        // finish the wizard.
        openAfterFourNexts = IsWindowVisible(form) != 0;
        Click(form, IDC_WIZ_PREV);
        states.push_back(Read(form));
        Next(form);  // and the Next state holds the button again
        states.push_back(Read(form));
        // Posted rather than sent, so the click waits in the queue and the wizard closes from its
        // own message loop.
        PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0);
    });
    // Seven snapshots. Going Prev from "Thank you" gives back "Next >>" and tag 0, and Next then
    // shows "Finish" with tag 1 again.
    const std::vector<TState> expected = {
        {0, "Welcome", false, "Next >>", true, 0},   {1, "Security", true, "Next >>", true, 0},
        {2, "Sites", true, "Next >>", true, 0},      {3, "Automation", true, "Next >>", true, 0},
        {4, "Thank you", true, "Finish", true, 1},   {3, "Automation", true, "Next >>", true, 0},
        {4, "Thank you", true, "Finish", true, 1},
    };
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(openAfterFourNexts) << "the click that reached the last page finished the wizard";
}

TEST_F(Wizard, FinishTakesTheFourChoicesOverWithoutASave) {
    std::string shownAtOpen, shownAfterSelection;
    bool confirmAtOpen = true, setListEnabled = true;
    Show([&](HWND form) {
        shownAtOpen = test::WindowText(PageItem(form, IDC_WIZ_SECLEVEL_COMMENTS));
        confirmAtOpen = Checked(form, IDC_WIZ_CONFIRM);
        Next(form);
        // Level 3 is the fourth row, and Options.SecLevel is expected to be 3 after Finish.
        SelectLevelByKeys(form, 3);
        shownAfterSelection = test::WindowText(PageItem(form, IDC_WIZ_SECLEVEL_COMMENTS));
        Next(form);
        ClickOnPage(form, IDC_WIZ_REMOVEALL);
        setListEnabled = IsWindowEnabled(PageItem(form, IDC_WIZ_SETLIST)) != 0;
        Next(form);
        ClickOnPage(form, IDC_WIZ_DETECTIE);
        ClickOnPage(form, IDC_WIZ_CONFIRM);
        Next(form);
        PostMessageA(GetDlgItem(form, IDC_WIZ_NEXT), BM_CLICK, 0, 0);  // "Finish"
    });
    EXPECT_EQ(shownAtOpen, "Files are wiped by random data with one pass. Files can not be recovered, but method is "
                           "not recommended for using on compressed drives.");
    // rfind from position 0 only matches at the start, so this checks that the description begins
    // with this text.
    EXPECT_EQ(shownAfterSelection.rfind("Files are wiped by zero data on the first pass", 0), 0u) << shownAfterSelection;
    EXPECT_FALSE(confirmAtOpen) << "\"Do not show confirmations\" opens ticked with confirmations on";
    EXPECT_TRUE(setListEnabled) << "remove-all mode has its keep list to set up";
    EXPECT_EQ(Options.SecLevel, 3);
    EXPECT_TRUE(Options.RemoveAll);
    EXPECT_TRUE(Options.IEAutoDetection);
    EXPECT_FALSE(Options.ShowConfirms);
    // Finish changes only the in-memory Options. No registry value is written.
    EXPECT_FALSE(SettingsSaved()) << "\"Finish\" saved the settings";
}

// A way of closing the wizard. The name also becomes the test's name through CaseName.
struct CloseCase {
    const char* name;
    void (*close)(HWND form);
};

const CloseCase kCloses[] = {
    {"Cancel", [](HWND form) { PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0); }},
    {"Escape on the last page", [](HWND form) {
         Next(form, 3);  // from "Security" to "Thank you", where Esc on "Finish" must not finish
         // Escape goes to the Next button while it reads "Finish".
         PostMessageA(GetDlgItem(form, IDC_WIZ_NEXT), WM_KEYDOWN, VK_ESCAPE, 0);
     }},
    {"close box", [](HWND form) { PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

class WizardClose : public Wizard, public testing::WithParamInterface<CloseCase> {};

// All four choices are changed first, and each way of closing must still leave Options at TOptions
// defaults with nothing saved.
TEST_P(WizardClose, TakesNothingOver) {
    Show([](HWND form) {
        Next(form);
        SelectLevelByKeys(form, 0);
        ClickOnPage(form, IDC_WIZ_REMOVEALL);
        ClickOnPage(form, IDC_WIZ_DETECTIE);
        ClickOnPage(form, IDC_WIZ_CONFIRM);
        GetParam().close(form);
    });
    // A default-constructed TOptions is the reference for every field.
    const TOptions defaults;
    EXPECT_EQ(Options.SecLevel, defaults.SecLevel);
    EXPECT_EQ(Options.RemoveAll, defaults.RemoveAll);
    EXPECT_EQ(Options.IEAutoDetection, defaults.IEAutoDetection);
    EXPECT_EQ(Options.ShowConfirms, defaults.ShowConfirms);
    EXPECT_FALSE(SettingsSaved());
}

INSTANTIATE_TEST_SUITE_P(Closes, WizardClose, testing::ValuesIn(kCloses),
                         [](const testing::TestParamInfo<CloseCase>& p) { return test::CaseName(p.param.name); });

TEST_F(Wizard, SetUpBlackListSavesTheChoicesOpensTheEditorOverTheWizardAndReadsTheSwitchBack) {
    HWND wizard = nullptr, editorOwner = nullptr;
    DWORD savedLevel = 99, savedDetect = 99;
    bool ticked = false, setListEnabled = true;
    Show(
        [&](HWND form) {
            wizard = form;
            Next(form);
            SelectLevelByKeys(form, 1);
            // Two more Nexts move from Security to Automation, where the detection box is ticked.
            // Prev then returns to Sites, where the "Set up" button is.
            Next(form, 2);
            ClickOnPage(form, IDC_WIZ_DETECTIE);
            Click(form, IDC_WIZ_PREV);
            ClickOnPage(form, IDC_WIZ_SETLIST);  // returns once the editor closed
            // Read after the editor returned, so a ticked box means the wizard took the editor's
            // remove-all switch back.
            ticked = Checked(form, IDC_WIZ_REMOVEALL);
            setListEnabled = IsWindowEnabled(PageItem(form, IDC_WIZ_SETLIST)) != 0;
            Next(form, 2);
            PostMessageA(GetDlgItem(form, IDC_WIZ_NEXT), BM_CLICK, 0, 0);
        },
        [&](HWND owner) {
            editorOwner = owner;
            DWORD size = sizeof savedLevel;
            // Read at the moment the editor opens. Level 1 here shows the wizard saved its choices
            // before opening the editor.
            RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "SecLevel", RRF_RT_REG_DWORD, nullptr, &savedLevel, &size);
            size = sizeof savedDetect;
            RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "IEAutoDetection", RRF_RT_REG_DWORD, nullptr, &savedDetect,
                         &size);
            Options.RemoveAll = true;  // the editor's own remove-all switch
            Options.SecLevel = 4;      // the editor's default level, overwritten by "Finish"
        });
    EXPECT_EQ(editorOwner, wizard);
    EXPECT_EQ(savedLevel, 1u) << "the editor did not start from the wizard's choices";
    EXPECT_EQ(savedDetect, 1u);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(setListEnabled);
    EXPECT_TRUE(Options.RemoveAll);
    // Finish writes the wizard's level 1 over the 4 the editor left in Options.
    EXPECT_EQ(Options.SecLevel, 1);
}

// With "remove all traces" ticked, the editor opens in remove-all mode, over the keep list: the
// choice is saved and in the settings it reads before it opens.
TEST_F(Wizard, SetUpWithRemoveAllTickedOpensTheEditorInRemoveAllMode) {
    DWORD savedRemoveAll = 99;
    bool removeAllInMemory = false, opened = false, enabled = false;
    Show(
        [&](HWND form) {
            // Two Nexts reach the Sites page, where remove-all and "Set up" are.
            Next(form, 2);
            ClickOnPage(form, IDC_WIZ_REMOVEALL);
            enabled = IsWindowEnabled(PageItem(form, IDC_WIZ_SETLIST)) != 0;
            ClickOnPage(form, IDC_WIZ_SETLIST);  // returns once the editor closed
            // Cancelling afterwards does not undo the save made before the editor opened, which
            // savedRemoveAll records.
            PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0);
        },
        [&](HWND) {
            opened = true;
            removeAllInMemory = Options.RemoveAll;
            DWORD size = sizeof savedRemoveAll;
            RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "RemoveAll", RRF_RT_REG_DWORD, nullptr, &savedRemoveAll, &size);
        });
    EXPECT_TRUE(enabled) << "the button is off in remove-all mode";
    EXPECT_TRUE(opened);
    EXPECT_TRUE(removeAllInMemory);
    EXPECT_EQ(savedRemoveAll, 1u);
}

TEST_F(Wizard, AStoredLevelOutsideTheListSelectsNoRowAndFinishStoresLevel4) {
    // The list has 5 rows, indices 0 to 4, so 9 matches none of them.
    Options.SecLevel = 9;
    int selected = 0, rows = 0, rowHeight = 0;
    std::string description = "?";
    Show([&](HWND form) {
        HWND list = PageItem(form, IDC_WIZ_SECLEVEL);
        selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        rowHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        description = test::WindowText(PageItem(form, IDC_WIZ_SECLEVEL_COMMENTS));
        Next(form, 4);
        PostMessageA(GetDlgItem(form, IDC_WIZ_NEXT), BM_CLICK, 0, 0);
    });
    // No row is selected and the description is empty, because the stored level has no row.
    EXPECT_EQ(selected, LB_ERR);
    EXPECT_EQ(description, "");
    EXPECT_EQ(rows, 5);
    HDC screen = GetDC(nullptr);
    // MulDiv rounds: at 96 dpi, 16 x 96 / 120 = 12.8 gives 13, and at 120 dpi it gives exactly 16.
    EXPECT_EQ(rowHeight, MulDiv(16, GetDeviceCaps(screen, LOGPIXELSY), 120)) << "16 pixels at 120 pixels per inch";
    ReleaseDC(nullptr, screen);
    // Finish with no row selected stores 4.
    EXPECT_EQ(Options.SecLevel, 4);
}

}  // namespace
}  // namespace brisora
