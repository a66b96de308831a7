// brisora.exe end to end under Wine: its start requests, one copy only, the private messages,
// close requests that only hide, "Exit" that saves, the browser watcher with a stand-in browser,
// one error box per failure, and no leak over many cleans.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cache_entry_support.h"
#include "program_support.h"
#include "urlcache_support.h"
#include "win/WindowDriver.h"

namespace brisora::wintest {
namespace {

// A clean of all traces without dialogs, unless a test asks otherwise.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCacheAndSettings();
        RemoveDirectoryA((ProgramFolder() + "blist.dat").c_str());
    }
    void TearDown() override {
        RemoveDirectoryA((ProgramFolder() + "blist.dat").c_str());
        DenySettingsWrites(false);  // a test that failed half-way must not lock the next one out
    }

    // One cached file; its local path.
    std::string SeedFile(const std::string& name = "page") {
        const auto seeded = Seed("content http://traces.test/" + name + ".htm " + name + ".htm 100\n");
        return seeded.empty() ? std::string() : seeded.begin()->second;
    }
    // `count` small cached files of one site: a clean of them at level 0 lasts count x 50 ms (the
    // pause before each file). Their local paths.
    static std::vector<std::string> SeedFiles(const std::string& site, int count) {
        std::string fixture;
        for (int i = 0; i < count; ++i)
            fixture += "content http://" + site + "/f" + std::to_string(i) + ".htm f" + std::to_string(i) + ".htm 10\n";
        std::vector<std::string> paths;
        for (const auto& [url, path] : Seed(fixture)) paths.push_back(path);
        return paths;
    }
    static std::size_t Remaining(const std::vector<std::string>& paths) {
        return static_cast<std::size_t>(std::count_if(paths.begin(), paths.end(), FileExists));
    }
    // Waits until the clean has removed the first of `paths`: it is past its analysis.
    static bool CleanUnderWay(const std::vector<std::string>& paths) {
        return WaitFor([&] { return Remaining(paths) < paths.size(); });
    }
    static bool Gone(const std::string& path) {
        return WaitFor([&] { return !FileExists(path); });
    }
    // Gives a started program time to act on what it was asked at start, then says whether
    // the file is still there.
    static bool StaysFor(const std::string& path, DWORD milliseconds) {
        Sleep(milliseconds);
        return FileExists(path);
    }
};

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    DWORD autoClean;  // "Run clean on program start"
    bool cleans;
};

TEST_F(ProgramTest, OnlyAnExactFirstArgumentOrTheSettingCleansAtStartAndTheWindowStaysInTheTray) {
    const StartCase cases[] = {
        {"-clean", {"-clean"}, 0, true},
        {"no argument, clean on program start", {}, 1, true},
        {"no argument", {}, 0, false},
        {"-setup never cleans", {"-setup"}, 1, false},
        {"-Clean is no argument", {"-Clean"}, 0, false},
        {"-clean as the second argument", {"x", "-clean"}, 0, false},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetSetting("AutoCleanOnProgStartUp", c.autoClean);
        const std::string file = SeedFile();
        ASSERT_FALSE(file.empty());
        TProgram program(c.arguments);
        HWND main = program.MainWindow();
        ASSERT_NE(main, nullptr);
        if (c.cleans)
            EXPECT_TRUE(Gone(file));
        else
            EXPECT_TRUE(StaysFor(file, 1500));
        EXPECT_FALSE(IsWindowVisible(main)) << "the main window showed at start";
        EXPECT_EQ(program.Exit(), 0);
    }
}

TEST_F(ProgramTest, ASecondCopyWakesTheFirstAndEndsWithoutLookingAtItsArguments) {
    TProgram first;
    HWND main = first.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string file = SeedFile();

    TProgram second({"-clean"});
    EXPECT_EQ(second.WaitForExit(10000), 0);

    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000)) << "the first copy was not restored";
    EXPECT_TRUE(StaysFor(file, 1000)) << "the second copy's -clean cleaned";
    EXPECT_EQ(first.Exit(), 0);
}

TEST_F(ProgramTest, ACleanRequestFromAnotherProcessCleans) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string file = SeedFile();

    PostMessageA(main, kWmCleanNow, 0, 0);

    EXPECT_TRUE(Gone(file));
    EXPECT_EQ(program.Exit(), 0);
}

TEST_F(ProgramTest, CloseRequestsOnlyHideAndExitEndsAndSavesTheSettings) {
    SetSetting("ShowConfirms", 1);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const struct {
        const char* name;
        void (*request)(HWND);
    } requests[] = {
        {"close box", [](HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }},
        {"minimize button", [](HWND window) { SendMessageA(GetDlgItem(window, kIdMinimize), BM_CLICK, 0, 0); }},
        {"minimize box", [](HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        ClickTrayIcon(main);  // a click on the tray icon shows it
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
        request.request(main);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
        EXPECT_EQ(program.WaitForExit(0), -1) << "the program ended";
    }

    ClickTrayIcon(main);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    SendMessageA(GetDlgItem(main, kIdSilentMode), BM_CLICK, 0, 0);  // "Don't show dialogs..."
    EXPECT_EQ(SendMessageA(GetDlgItem(main, kIdSilentMode), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetSetting("ShowConfirms"), 1u) << "a toggle reached the registry before Exit";
    SendMessageA(GetDlgItem(main, kIdExit), BM_CLICK, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0);
    EXPECT_EQ(GetSetting("ShowConfirms"), 0u);
}

// Log-off: the program agrees, keeps its settings when the session ends (the process may be
// ended right after), and the next close request ends it.
TEST_F(ProgramTest, ALogOffIsAgreedToAndTheSettingsAreKeptWhenTheSessionEnds) {
    SetSetting("ShowConfirms", 1);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    ClickTrayIcon(main);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    SendMessageA(GetDlgItem(main, kIdSilentMode), BM_CLICK, 0, 0);

    EXPECT_EQ(SendMessageA(main, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(main, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(GetSetting("ShowConfirms"), 0u) << "the settings were not saved at the session's end";

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0) << "a close request after the log-off query only hid the window";
}

// During a clean, further requests (the message, the button, its shortcut) are dropped.
TEST_F(ProgramTest, CleanRequestsDuringACleanChangeNothing) {
    SetSetting("ShowConfirms", 1);
    const std::string file = SeedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string confirmation = "Are you sure to secure delete these files?";

    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).size() == 1; }, 10000));
    PostMessageA(main, kWmCleanNow, 0, 0);
    PostMessageA(main, WM_COMMAND, kIdCleanNow, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, kIdCleanNow))) << "Remove traces now! stays enabled";
    Sleep(1000);
    EXPECT_EQ(program.Dialogs(confirmation).size(), 1u);

    PostMessageA(program.Dialogs(confirmation).front(), WM_COMMAND, IDCANCEL, 0);  // "No"
    EXPECT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).empty(); }, 5000));
    Sleep(1000);
    EXPECT_TRUE(program.Dialogs(confirmation).empty()) << "a dropped request ran after the clean";
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, kIdCleanNow)));
    EXPECT_EQ(program.Exit(), 0);
}

// Ticks every second: seen, then gone, cleans once; two browsers clean only when both ended;
// a manual clean clears the mark, and the next tick marks the running browser again.
TEST_F(ProgramTest, TheWatcherCleansOnceAfterEveryBrowserItSawHasEnded) {
    SetSetting("IEAutoDetection", 1);
    TProgram program;
    ASSERT_NE(program.MainWindow(), nullptr);

    std::string file = SeedFile("one");
    {
        TStandInBrowser first, second;
        EXPECT_TRUE(StaysFor(file, 2500));
        first.End();
        EXPECT_TRUE(StaysFor(file, 2500)) << "cleaned while a browser still ran";
    }
    EXPECT_TRUE(Gone(file));

    TStandInBrowser browser;
    Sleep(2500);  // seen
    file = SeedFile("two");
    PostMessageA(program.MainWindow(), kWmCleanNow, 0, 0);
    EXPECT_TRUE(Gone(file));
    file = SeedFile("three");
    Sleep(2500);  // seen again by a tick after the manual clean
    browser.End();
    EXPECT_TRUE(Gone(file));
    EXPECT_EQ(program.Exit(), 0);
}

TEST_F(ProgramTest, WithoutDetectionTheWatcherNeverTicks) {
    TProgram program;
    ASSERT_NE(program.MainWindow(), nullptr);
    const std::string file = SeedFile();
    {
        TStandInBrowser browser;
        Sleep(2500);
    }
    EXPECT_TRUE(StaysFor(file, 2500));
    EXPECT_EQ(program.Exit(), 0);
}

// A clean that fails (a black list that can't be read) shows one error box, also when the
// watcher's timer keeps ticking behind it, and the program goes on.
TEST_F(ProgramTest, AFailingCleanShowsOneErrorBoxAndTheProgramGoesOn) {
    SetSetting("RemoveAll", 0);
    SetSetting("IEAutoDetection", 1);
    ASSERT_TRUE(CreateDirectoryA((ProgramFolder() + "blist.dat").c_str(), nullptr));
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);

    for (const char* origin : {"message", "watcher"}) {
        SCOPED_TRACE(origin);
        if (std::string(origin) == "message") {
            PostMessageA(main, kWmCleanNow, 0, 0);
        } else {
            TStandInBrowser browser;
            Sleep(2500);
        }
        ASSERT_TRUE(WaitFor([&] { return !program.Dialogs("Brisora").empty(); }, 10000));
        Sleep(3000);  // three more ticks
        const auto boxes = program.Dialogs("Brisora");
        ASSERT_EQ(boxes.size(), 1u);
        PostMessageA(boxes.front(), WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").empty(); }, 5000));
        EXPECT_EQ(program.WaitForExit(0), -1);
    }
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, kIdCleanNow))) << "the idle state was not restored";
    EXPECT_EQ(program.Exit(), 0);
}

// The application window carries the task-bar button and its system menu: its "Close" is the
// program's close request (into the tray), never the end of its windows with the process left.
TEST_F(ProgramTest, CloseRequestsToTheApplicationWindowKeepTheProgramInTheTray) {
    SetSetting("ShowConfirms", 1);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    HWND application = program.ApplicationWindow();
    ASSERT_NE(application, nullptr);
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
    } requests[] = {{"task-bar button's Close", WM_SYSCOMMAND, SC_CLOSE}, {"WM_CLOSE", WM_CLOSE, 0}};
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        ClickTrayIcon(main);
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
        PostMessageA(application, request.message, request.wParam, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
        Sleep(500);
        EXPECT_TRUE(IsWindow(main)) << "the main window was destroyed";
        EXPECT_TRUE(IsWindow(application)) << "the application window was destroyed";
        EXPECT_EQ(program.WaitForExit(0), -1) << "the program ended";
    }

    ClickTrayIcon(main);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
    SendMessageA(GetDlgItem(main, kIdSilentMode), BM_CLICK, 0, 0);
    EXPECT_EQ(program.Exit(), 0);
    EXPECT_EQ(GetSetting("ShowConfirms"), 0u) << "Exit did not save the settings";
}

// At log-off nobody answers a box: a settings save that fails then stays silent, also at the end.
TEST_F(ProgramTest, AFailedSaveAtLogOffShowsNoBox) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    DenySettingsWrites(true);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 5000, &answer));
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, &answer))
        << "the session's end waited on a box";
    Sleep(1000);
    EXPECT_TRUE(program.Dialogs("Brisora").empty()) << "a box showed at log-off";
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(10000), 0);
}

// A log-off that another program cancels leaves the program as it was: close requests go to
// the tray again.
TEST_F(ProgramTest, ACancelledLogOffLeavesCloseRequestsGoingToTheTray) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(SendMessageA(main, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(main, WM_ENDSESSION, FALSE, 0);

    PostMessageA(main, WM_CLOSE, 0, 0);
    Sleep(1500);
    EXPECT_TRUE(IsWindow(main)) << "a close request after a cancelled log-off ended the program";
    EXPECT_EQ(program.WaitForExit(0), -1);
    EXPECT_EQ(program.Exit(), 0);
}

// A clean longer than the watcher's period, during which the seen browser exits: the clean
// that runs is the one clean for that exit. A file cached during the clean (after its
// analysis) shows whether a second clean followed.
TEST_F(ProgramTest, ABrowserExitDuringALongCleanGivesNoSecondClean) {
    SetSetting("IEAutoDetection", 1);
    SetSetting("SecLevel", 0);
    const auto files = SeedFiles("long.test", 100);
    ASSERT_EQ(files.size(), 100u);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    TStandInBrowser browser;
    Sleep(2500);  // seen by the watcher

    PostMessageA(main, kWmCleanNow, 0, 0);  // 100 files with a pause before each: over 5 s
    ASSERT_TRUE(CleanUnderWay(files));
    browser.End();
    const std::string late = SeedFile("late");
    ASSERT_FALSE(late.empty());
    ASSERT_TRUE(WaitFor([&] { return Remaining(files) == 0; }, 30000));
    EXPECT_TRUE(StaysFor(late, 3000)) << "a second clean followed the one the browser's exit fell into";
    EXPECT_EQ(program.Exit(), 0);
}

// "Exit" during a clean stops the run, lets it end, and only then ends the program.
TEST_F(ProgramTest, ExitDuringACleanStopsTheRunAndEndsAfterIt) {
    SetSetting("ShowConfirms", 1);
    SetSetting("SecLevel", 0);
    const auto files = SeedFiles("exit.test", 60);
    ASSERT_EQ(files.size(), 60u);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string confirmation = "Are you sure to secure delete these files?";

    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).size() == 1; }, 10000));
    PostMessageA(program.Dialogs(confirmation).front(), WM_COMMAND, IDOK, 0);  // "Yes"
    ASSERT_TRUE(CleanUnderWay(files));
    PostMessageA(main, WM_COMMAND, kIdExit, 0);

    EXPECT_EQ(program.WaitForExit(20000), 0);
    EXPECT_GT(Remaining(files), 0u) << "the run went on to its end after Exit";
}

// Preferences and the wizard change the settings that the main window's check boxes and the
// tray menu's marks show (both follow the same actions); the watcher follows at once.
TEST_F(ProgramTest, PreferencesAndTheWizardChangeWhatTheMainWindowShows) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    HWND detect = GetDlgItem(main, kIdIEAutodetect);
    ASSERT_EQ(SendMessageA(detect, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    PostMessageA(main, WM_COMMAND, kIdShowPrefs, 0);
    ASSERT_TRUE(WaitFor([&] { return !program.Dialogs("Preferences").empty(); }, 10000));
    HWND prefs = program.Dialogs("Preferences").front();
    SendMessageA(FindControl(prefs, 504), BM_CLICK, 0, 0);  // "Detect Internet Explorer"
    PostMessageA(prefs, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Preferences").empty(); }, 5000));
    EXPECT_EQ(SendMessageA(detect, BM_GETCHECK, 0, 0), BST_CHECKED) << "after Preferences";
    // One click now turns the setting over (before, the stale mark made it seem to do nothing).
    SendMessageA(detect, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(detect, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    PostMessageA(main, kWmShowWizard, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 1; }, 10000));
    HWND wizard = program.Dialogs("Brisora").front();
    HWND next = GetDlgItem(wizard, 554);
    for (int page = 1; page < 4; ++page) SendMessageA(next, BM_CLICK, 0, 0);
    HWND wizardDetect = FindControl(wizard, 577);  // "Detect Internet Explorer" on the automation page
    ASSERT_NE(wizardDetect, nullptr);
    if (SendMessageA(wizardDetect, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageA(wizardDetect, BM_CLICK, 0, 0);
    SendMessageA(next, BM_CLICK, 0, 0);  // to the last page
    PostMessageA(next, BM_CLICK, 0, 0);  // "Finish"
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").empty(); }, 5000));
    EXPECT_EQ(SendMessageA(detect, BM_GETCHECK, 0, 0), BST_CHECKED) << "after the wizard";

    // The watcher runs at once, at the stored period of one second.
    const std::string file = SeedFile();
    {
        TStandInBrowser browser;
        Sleep(2500);
    }
    EXPECT_TRUE(Gone(file)) << "the watcher did not start after the wizard's Finish";
    EXPECT_EQ(program.Exit(), 0);
}

// Posted requests from other processes never nest the program's modal windows: a burst of
// wizard requests shows one wizard, and a burst of every private message leaves one clean.
TEST_F(ProgramTest, BurstsOfPrivateMessagesLeaveOneWizardOneCleanAndAResponsiveProgram) {
    const std::string file = SeedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);

    for (int i = 0; i < 2500; ++i) PostMessageA(main, kWmShowWizard, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 1; }, 10000));
    Sleep(2000);
    EXPECT_TRUE(program.Responds());
    EXPECT_EQ(program.Dialogs("Brisora").size(), 1u);
    PostMessageA(program.Dialogs("Brisora").front(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").empty(); }, 5000));
    Sleep(1000);
    EXPECT_TRUE(program.Dialogs("Brisora").empty()) << "a queued request opened another wizard";
    ASSERT_EQ(program.WaitForExit(0), -1);

    for (int i = 0; i < 10000; ++i) PostMessageA(main, kWmBrowserSeen + i % 4, 0, 0);
    // The burst reaches a wizard; whatever it shows, at most one wizard at a time.
    for (int round = 0; round < 20 && program.WaitForExit(0) == -1; ++round) {
        Sleep(500);
        const auto wizards = program.Dialogs("Brisora");
        ASSERT_LE(wizards.size(), 1u);
        if (wizards.size() == 1) PostMessageA(wizards.front(), WM_COMMAND, IDCANCEL, 0);
    }
    ASSERT_EQ(program.WaitForExit(0), -1) << "the program ended";
    EXPECT_TRUE(program.Responds());
    EXPECT_TRUE(Gone(file));
    const std::string later = SeedFile("later");
    EXPECT_TRUE(StaysFor(later, 3000)) << "more than one clean was queued";
    EXPECT_TRUE(program.Dialogs("Brisora").empty());
    EXPECT_EQ(program.Exit(), 0);
}

// The confirmation brings the application back from the tray before it asks.
TEST_F(ProgramTest, TheConfirmationBringsTheApplicationForward) {
    SetSetting("ShowConfirms", 1);
    const std::string file = SeedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string confirmation = "Are you sure to secure delete these files?";
    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).size() == 1; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(program.ApplicationWindow()) != FALSE; }, 5000))
        << "the application stayed in the tray";
    PostMessageA(program.Dialogs(confirmation).front(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(program.Exit(), 0);
}

// A log-off query that comes while a clean starts (the clean dispatches what is queued before
// it runs) stops that clean.
TEST_F(ProgramTest, ALogOffThatComesWhileACleanStartsStopsIt) {
    const std::string file = SeedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, kWmCleanNow, 0, 0);
    PostMessageA(main, WM_QUERYENDSESSION, 0, 0);
    EXPECT_TRUE(StaysFor(file, 2000));
    SendMessageA(main, WM_ENDSESSION, FALSE, 0);  // cancelled by another program
    EXPECT_EQ(program.Exit(), 0);
}

// During a clean the black list editor never opens: not from its command, and not from the
// wizard (which a request may open while the progress window works).
TEST_F(ProgramTest, DuringACleanNothingOpensTheBlackListEditor) {
    SetSetting("ShowConfirms", 1);
    SetSetting("SecLevel", 0);
    ASSERT_EQ(SeedFiles("busy.test", 60).size(), 60u);
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string confirmation = "Are you sure to secure delete these files?";
    const std::string editor = "Sites Black List";

    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).size() == 1; }, 10000));
    PostMessageA(main, WM_COMMAND, kIdShowSiteList, 0);
    PostMessageA(program.Dialogs(confirmation).front(), WM_COMMAND, IDOK, 0);  // "Yes": the run goes on
    PostMessageA(main, kWmShowWizard, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 1; }, 10000)) << "no wizard";
    HWND wizard = program.Dialogs("Brisora").front();
    for (int page = 1; page < 3; ++page) SendMessageA(GetDlgItem(wizard, 554), BM_CLICK, 0, 0);
    HWND setUpList = FindControl(wizard, 574);  // "Set up 'black' list..."
    ASSERT_NE(setUpList, nullptr);
    PostMessageA(setUpList, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 2; }, 5000)) << "no word to the user";
    EXPECT_TRUE(program.Dialogs(editor).empty()) << "the editor opened during the clean";
    for (HWND box : program.Dialogs("Brisora"))
        if (box != wizard) PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 1; }, 5000));
    PostMessageA(wizard, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").empty(); }, 5000));
    EXPECT_TRUE(program.Dialogs(editor).empty());
    EXPECT_EQ(program.Exit(), 0);
}

// A damaged cache index makes the system's cache library fault: the box says so in words.
TEST_F(ProgramTest, AFaultInsideTheCacheLibraryIsReportedAsADamagedCacheIndex) {
    const std::string file = SeedFile();
    std::string text;
    long exitCode = -1;
    {
        DamagedIndex damage;
        ASSERT_TRUE(damage.Damaged());
        TProgram program({"-clean"});
        ASSERT_TRUE(WaitFor([&] { return !program.Dialogs("Brisora").empty(); }, 15000));
        HWND box = program.Dialogs("Brisora").front();
        text = test::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        exitCode = program.WaitForExit(10000);
    }
    EXPECT_NE(text.find("the browser's cache index is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find("0xC0000005"), std::string::npos) << text;
    EXPECT_EQ(exitCode, 3);
    EXPECT_TRUE(FileExists(file));
}

TEST_F(ProgramTest, ManyCleansLeaveTheProgramsHandlesAndWindowObjectsAsTheyWere) {
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    SendMessageA(main, kWmCleanNow, 0, 0);  // the first clean sets up what stays (tray images, ...)
    const auto counts = [&] {
        DWORD handles = 0;
        GetProcessHandleCount(program.Process(), &handles);
        return std::vector<DWORD>{handles, GetGuiResources(program.Process(), GR_GDIOBJECTS),
                                  GetGuiResources(program.Process(), GR_USEROBJECTS)};
    };
    const std::vector<DWORD> before = counts();

    for (int i = 0; i < 100; ++i) SendMessageA(main, kWmCleanNow, 0, 0);

    EXPECT_EQ(counts(), before);
    EXPECT_EQ(program.Exit(), 0);
}

}  // namespace
}  // namespace brisora::wintest
