// The preferences dialog driven from inside its modal loop, against the test group's own registry:
// what it opens with, the Run value each start-up choice leaves, Cancel, the period field, and a
// Run key that can't be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/OptionsForm.h"
#include "fakes/FakeRegistry.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

// Caption by which TWindowDriver finds the dialog; both Show and the failing-registry test look
// for it.
constexpr char kCaption[] = "Preferences";
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Reads the real HKCU value, not a FakeRegistry's. Returns nullopt when the value is missing or
// can't be read, for example when it is longer than the 1024-byte buffer. RRF_RT_ANY accepts any
// type, so the EXPECT below can report a wrong type instead of it looking like a missing value.
std::optional<std::string> RunValue() {
    char data[1024] = {};
    DWORD size = sizeof data, type = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Brisora", RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    return std::string(data);
}

void SetRunValue(const std::string& data) {
    // The size counts the terminating null, as REG_SZ data needs it: "abc" is written as 4 bytes.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kRunKey, "Brisora", REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1)),
              ERROR_SUCCESS);
}

// The result is ignored, so SetUp also works when no value exists.
void DeleteRunValue() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "Brisora"); }

// The test executable's own path. The startup test expects the dialog to write exactly this path
// into the Run value.
std::string ExePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// Checked and Click use SendMessage, so the dialog's click handling, such as greying auto clear,
// has finished before the next step reads the form.
bool Checked(HWND form, int id) { return SendMessageA(GetDlgItem(form, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Click(HWND form, int id) { SendMessageA(GetDlgItem(form, id), BM_CLICK, 0, 0); }
void SetCheck(HWND form, int id, bool on) {
    if (Checked(form, id) != on) Click(form, id);
}
// Posted, not sent, so the caller does not wait while OK is handled. In the failing-registry test
// that handling shows a message box the caller must then find and close.
void PressOk(HWND form) { PostMessageA(GetDlgItem(form, IDOK), BM_CLICK, 0, 0); }

// What the dialog shows.
struct TShown {
    // -2 differs from CB_GETCURSEL's -1 for "no selection", so a form that was never read can't
    // pass for an empty selection.
    int level = -2;
    bool autoStart = false, autoClear = false, autoClearEnabled = false, detect = false, runClean = false,
         notify = false;
    std::string period;
    int levelCount = 0;
};

// Takes a snapshot of every control; it only works inside `drive`, while the dialog is still open.
TShown Read(HWND form) {
    TShown s;
    s.level = static_cast<int>(SendDlgItemMessageA(form, IDC_PREF_SECLEVEL, CB_GETCURSEL, 0, 0));
    s.levelCount = static_cast<int>(SendDlgItemMessageA(form, IDC_PREF_SECLEVEL, CB_GETCOUNT, 0, 0));
    s.autoStart = Checked(form, IDC_PREF_AUTOSTART);
    s.autoClear = Checked(form, IDC_PREF_AUTOCLEAR);
    // Read apart from the check mark, because a greyed box keeps its check (see
    // OpensWithTheStoredValues).
    s.autoClearEnabled = IsWindowEnabled(GetDlgItem(form, IDC_PREF_AUTOCLEAR)) != 0;
    s.detect = Checked(form, IDC_PREF_DETECTIE);
    s.runClean = Checked(form, IDC_PREF_RUNCLEAN);
    s.notify = Checked(form, IDC_PREF_NOTIFY);
    s.period = test::WindowText(GetDlgItem(form, IDC_PREF_PERIOD));
    return s;
}

// SetUp and TearDown both reset the global Options, so settings that one test's OK took over never
// reach the next test. The Run value is removed before each test.
class Preferences : public testing::Test {
protected:
    void SetUp() override {
        Options = TOptions();
        DeleteRunValue();
    }
    void TearDown() override { Options = TOptions(); }

    // Shows the dialog, runs `drive` on it, and checks it was there and went.
    static void Show(const std::function<void(HWND)>& drive) {
        // The driver is set up before ShowPreferences because that call does not return until the
        // dialog's modal loop ends, so `drive` must close the dialog.
        test::TWindowDriver driver(kCaption, drive);
        ShowPreferences(nullptr);
        EXPECT_TRUE(driver.Found());
        EXPECT_FALSE(driver.Stuck());
    }
};

TEST_F(Preferences, OpensWithTheDefaultsAndNoRunValueAndCancelWritesNothing) {
    TShown shown;
    Show([&](HWND form) {
        shown = Read(form);
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(shown.levelCount, 5);
    EXPECT_EQ(shown.level, 2);
    EXPECT_TRUE(shown.autoStart) << "\"Auto start\" defaults to on even with no Run value";
    EXPECT_FALSE(shown.autoClear);
    EXPECT_TRUE(shown.autoClearEnabled);
    EXPECT_FALSE(shown.detect);
    EXPECT_FALSE(shown.runClean);
    EXPECT_TRUE(shown.notify) << "a notification after a clean is on by default";
    EXPECT_EQ(shown.period, "5");
    EXPECT_FALSE(RunValue().has_value()) << "only OK writes the Run value";
}

TEST_F(Preferences, OpensWithTheStoredValues) {
    Options.SecLevel = 4;
    Options.AutoStart = false;
    Options.ClearOnStartUp = true;
    Options.IEAutoDetection = true;
    // 5000 is above the field's range of 1 to 600, so the field shows 600, while Options keeps
    // 5000 because the close box takes nothing over.
    Options.IEDetectPeriod = 5000;  // brought into range by the field
    Options.AutoCleanOnProgStartUp = true;
    Options.ShowCleanNotification = false;
    TShown shown;
    Show([&](HWND form) {
        shown = Read(form);
        // The close box, a third way out besides the Cancel button and Escape; it must take
        // nothing over.
        PostMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(shown.level, 4);
    EXPECT_FALSE(shown.autoStart);
    EXPECT_TRUE(shown.autoClear) << "keeps its check mark, greyed";
    EXPECT_FALSE(shown.autoClearEnabled);
    EXPECT_TRUE(shown.detect);
    EXPECT_TRUE(shown.runClean);
    EXPECT_FALSE(shown.notify);
    EXPECT_EQ(shown.period, "600");
    EXPECT_EQ(Options.IEDetectPeriod, 5000) << "the close box took something over";
}

// The expected Run value is ExePath() + suffix: {true, true, " -clean"} expects "<exe path>
// -clean". A null suffix expects no value at all.
struct StartupCase {
    bool autoStart, clean;
    const char* suffix;  // after the executable's path; null: no value
};

class PreferencesStartup : public Preferences, public testing::WithParamInterface<StartupCase> {};

TEST_P(PreferencesStartup, OkLeavesTheExactRunValueAndTakesEverythingOver) {
    const StartupCase& c = GetParam();
    // The expected value is the bare path without quotes, which can only match when the path has
    // no blank.
    ASSERT_EQ(ExePath().find(' '), std::string::npos) << "this test expects a path without blanks";
    // A value left over from elsewhere, to show that OK replaces or removes it instead of keeping
    // it.
    SetRunValue("C:\\elsewhere\\brisora.exe -clean");  // an old path, as after a move
    Show([&](HWND form) {
        // Auto clear is set before auto start, because unchecking auto start greys it and a greyed
        // box would no longer take the click.
        SetCheck(form, IDC_PREF_AUTOCLEAR, c.clean);  // set while enabled, then maybe greyed
        SetCheck(form, IDC_PREF_AUTOSTART, c.autoStart);
        // Each of these toggles its default (off, off, on), so after OK the expected values are
        // on, on, off.
        Click(form, IDC_PREF_DETECTIE);
        Click(form, IDC_PREF_RUNCLEAN);
        Click(form, IDC_PREF_NOTIFY);
        // Index 0 in the combo box becomes SecLevel 0.
        SendDlgItemMessageA(form, IDC_PREF_SECLEVEL, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(form, IDC_PREF_PERIOD, "17");
        PressOk(form);
    });
    const auto value = RunValue();
    if (c.suffix) {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, ExePath() + c.suffix);
    } else {
        EXPECT_FALSE(value.has_value());
    }
    EXPECT_EQ(Options.AutoStart, c.autoStart);
    EXPECT_EQ(Options.ClearOnStartUp, c.clean) << "taken over even while greyed";
    EXPECT_TRUE(Options.IEAutoDetection);
    EXPECT_TRUE(Options.AutoCleanOnProgStartUp);
    EXPECT_FALSE(Options.ShowCleanNotification);
    EXPECT_EQ(Options.SecLevel, 0);
    EXPECT_EQ(Options.IEDetectPeriod, 17);
}

// A Run value appears only when auto start is on, and it carries " -clean" only when clear on
// start-up is also on.
INSTANTIATE_TEST_SUITE_P(Choices, PreferencesStartup,
                         testing::Values(StartupCase{true, true, " -clean"}, StartupCase{true, false, ""},
                                         StartupCase{false, true, nullptr}, StartupCase{false, false, nullptr}));

TEST_F(Preferences, CancelAfterChangingEverythingChangesNothing) {
    SetRunValue("C:\\old\\brisora.exe");
    const TOptions before = Options;
    // Two ways of closing: the Cancel button and Escape in the period field. The unary + turns
    // each captureless lambda into a function pointer, so both have one type in the braced list.
    for (const auto close : {+[](HWND form) { PostMessageA(GetDlgItem(form, IDCANCEL), BM_CLICK, 0, 0); },
                             +[](HWND form) { PostMessageA(GetDlgItem(form, IDC_PREF_PERIOD), WM_KEYDOWN, VK_ESCAPE, 0); }}) {
        Show([&](HWND form) {
            Click(form, IDC_PREF_AUTOSTART);
            Click(form, IDC_PREF_DETECTIE);
            Click(form, IDC_PREF_RUNCLEAN);
            Click(form, IDC_PREF_NOTIFY);
            SendDlgItemMessageA(form, IDC_PREF_SECLEVEL, CB_SETCURSEL, 4, 0);
            SetDlgItemTextA(form, IDC_PREF_PERIOD, "77");
            close(form);
        });
        EXPECT_EQ(Options.AutoStart, before.AutoStart);
        EXPECT_EQ(Options.IEAutoDetection, before.IEAutoDetection);
        EXPECT_EQ(Options.AutoCleanOnProgStartUp, before.AutoCleanOnProgStartUp);
        EXPECT_EQ(Options.ShowCleanNotification, before.ShowCleanNotification);
        EXPECT_EQ(Options.SecLevel, before.SecLevel);
        EXPECT_EQ(Options.IEDetectPeriod, before.IEDetectPeriod);
        // value_or turns a missing value into a readable mismatch.
        EXPECT_EQ(RunValue().value_or("none"), "C:\\old\\brisora.exe");
    }
}

TEST_F(Preferences, ThePeriodAtOkIsANumberFrom1To600) {
    // Empty, non-numeric, partly numeric ("12x") and below-1 text all give 1. Anything above 600,
    // even a number too large for an int, gives 600.
    const std::pair<const char*, int> cases[] = {{"", 1},    {"abc", 1},   {"12x", 1},  {"0", 1},
                                                  {"-3", 1}, {"601", 600}, {"42", 42}, {"99999999999999999999", 600}};
    for (const auto& [text, expected] : cases) {
        Options.IEDetectPeriod = 5;
        // The structured binding is copied into a named capture because C++17 lambdas cannot
        // capture structured bindings.
        Show([&, text = text](HWND form) {
            SetDlgItemTextA(form, IDC_PREF_PERIOD, text);
            PressOk(form);
        });
        EXPECT_EQ(Options.IEDetectPeriod, expected) << "\"" << text << "\"";
    }
}

TEST_F(Preferences, ThePeriodStepsByOneWithTheKeysAndIsBroughtIntoRangeWhenTheFocusLeaves) {
    std::string afterUp, afterDownAtOne, afterLeaving, notANumber;
    Show([&](HWND form) {
        HWND period = GetDlgItem(form, IDC_PREF_PERIOD);
        // WM_NEXTDLGCTL with lParam TRUE moves the focus to the handle in wParam. The field must
        // hold the focus so that moving it away later sets off the range check.
        SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(period), TRUE);
        // Two steps up from the default 5 give 7.
        SendMessageA(period, WM_KEYDOWN, VK_UP, 0);
        SendMessageA(period, WM_KEYDOWN, VK_UP, 0);
        afterUp = test::WindowText(period);
        SetDlgItemTextA(form, IDC_PREF_PERIOD, "1");
        // Down at 1 stays at 1, the lower end of the range.
        SendMessageA(period, WM_KEYDOWN, VK_DOWN, 0);
        afterDownAtOne = test::WindowText(period);
        SetDlgItemTextA(form, IDC_PREF_PERIOD, "4711");
        // Leaving the field brings 4711 down to 600.
        SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(form, IDC_PREF_SECLEVEL)), TRUE);
        afterLeaving = test::WindowText(period);
        SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(period), TRUE);
        // Text that is not a number survives leaving the field; OK later turns it into 1, as
        // ThePeriodAtOkIsANumberFrom1To600 shows.
        SetDlgItemTextA(form, IDC_PREF_PERIOD, "x");
        SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(form, IDC_PREF_SECLEVEL)), TRUE);
        notANumber = test::WindowText(period);
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(afterUp, "7");
    EXPECT_EQ(afterDownAtOne, "1");
    EXPECT_EQ(afterLeaving, "600");
    EXPECT_EQ(notANumber, "x") << "text that is not a number waits for OK";
}

TEST_F(Preferences, ARunKeyThatCantBeWrittenIsReportedAndTheSettingsAreStillTakenOver) {
    // The fake is passed to ShowPreferences in place of the real registry; writing the string
    // value "Brisora" through it fails.
    FakeRegistry failing;
    failing.FailOn(RegistryOp::WriteString, "Brisora");
    std::string error;
    bool closedBeforeTheBox = false;
    test::TWindowDriver driver(kCaption, [&](HWND form) {
        SetCheck(form, IDC_PREF_AUTOSTART, true);
        Click(form, IDC_PREF_DETECTIE);
        PressOk(form);
        HWND box = nullptr;
        // Waits up to 500 × 10 ms = 5 s for a dialog-class (#32770) window titled "Brisora", the
        // error box. This loop can run only because PressOk posted the click.
        for (int i = 0; i < 500 && !box; ++i, Sleep(10)) box = FindWindowA("#32770", "Brisora");
        if (!box) return;
        // The preferences dialog must already be hidden when the error box appears.
        closedBeforeTheBox = !IsWindowVisible(form);
        error = test::MessageBoxText(box);
        // Dismissing the box lets ShowPreferences return.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    ShowPreferences(nullptr, failing);
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck()) << "the dialog did not close after the error";
    EXPECT_EQ(error, "Failed to set data for 'Brisora'");
    EXPECT_TRUE(closedBeforeTheBox);
    EXPECT_TRUE(Options.IEAutoDetection);
    // The write went to the failing fake, so the real Run value, removed in SetUp, is still
    // absent.
    EXPECT_FALSE(RunValue().has_value());
}

}  // namespace
}  // namespace brisora
