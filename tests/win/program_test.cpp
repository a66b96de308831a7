// brisora.exe end to end under Wine: its start requests, one copy only, the private messages,
// close requests that only hide, "Exit" that saves, the browser watcher with a stand-in browser,
// one error box per failure, and no leak over many cleans.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"
#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

// A clean of all traces without dialogs, unless a test asks otherwise.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearUrlCache();
        DeleteSettings();
        SetSetting("IEDetectPeriod", 1);
        SetSetting("RemoveAll", 1);
        SetSetting("ShowConfirms", 0);
        SetSetting("IEAutoDetection", 0);
        SetSetting("AutoCleanOnProgStartUp", 0);
        RemoveDirectoryA((ProgramFolder() + "blist.dat").c_str());
    }
    void TearDown() override { RemoveDirectoryA((ProgramFolder() + "blist.dat").c_str()); }

    // One cached file; its local path.
    std::string SeedFile(const std::string& name = "page") {
        const auto seeded = Seed("content http://traces.test/" + name + ".htm " + name + ".htm 100\n");
        return seeded.empty() ? std::string() : seeded.begin()->second;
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
        PostMessageA(main, kWmTrayNotify, 0, WM_LBUTTONUP);  // a click on the tray icon shows it
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main) != FALSE; }, 5000));
        request.request(main);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, 5000));
        EXPECT_EQ(program.WaitForExit(0), -1) << "the program ended";
    }

    PostMessageA(main, kWmTrayNotify, 0, WM_LBUTTONUP);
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
    PostMessageA(main, kWmTrayNotify, 0, WM_LBUTTONUP);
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
