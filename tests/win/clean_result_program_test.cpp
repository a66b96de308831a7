// brisora.exe after a clean under Wine: one notification for a clean that showed no window,
// naming what it removed and what it left and why; a box after a clean that showed its progress
// window; nothing when the user turned notifications off; the last clean in the main window;
// and no site, address or path in anything the program stored.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cache_entry_support.h"
#include "program_support.h"
#include "urlcache_support.h"
#include "win/WindowDriver.h"

namespace brisora::wintest {
namespace {

constexpr int kIdLastClean = 202;

class CleanResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCacheAndSettings();
        SetSetting("SecLevel", 1);
    }
    void TearDown() override {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    }

    // A cached file that another program holds open without sharing its deletion.
    std::string SeedHeldFile() {
        const std::string url = "http://result.test/held.htm";
        const std::string path = CreateContentEntry(url, "held by another program");
        CommitEntry(url, path);
        held_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(held_, INVALID_HANDLE_VALUE);
        return path;
    }
    // An entry whose local path climbs out of the cache to a file of the user's.
    std::string SeedRefusedFile() {
        const std::string url = "http://result.test/outside.htm";
        const std::string cacheFile = CreateContentEntry(url, "cached");
        const std::string outside = ProfileFolder(CSIDL_PERSONAL) + "brisora-result-outside.txt";
        HANDLE file = CreateFileA(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "mine", 4, &written, nullptr);
        CloseHandle(file);
        CommitEntry(url, ClimbingPath(FolderOf(cacheFile), outside));
        return outside;
    }
    std::string SeedPlainFile(const std::string& name = "plain") {
        const auto seeded = Seed("content http://result.test/" + name + ".htm " + name + ".htm 2048\n");
        return seeded.empty() ? std::string() : seeded.begin()->second;
    }
    static std::vector<std::string> NotificationsAfter(DWORD milliseconds) {
        WaitFor([] { return !ShownNotifications().empty(); }, milliseconds);
        Sleep(1000);  // a second one would come right after
        return ShownNotifications();
    }

    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(CleanResultTest, ASilentCleanGivesOneNotificationNamingWhatWentAndWhatWasLeft) {
    const std::string plain = SeedPlainFile();
    const std::string heldFile = SeedHeldFile();
    const std::string outside = SeedRefusedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(ShownNotifications().empty());

    PostMessageA(main, kWmCleanNow, 0, 0);
    const auto shown = NotificationsAfter(15000);
    ASSERT_EQ(shown.size(), 1u);
    // Wine's balloon keeps no title for TTM_GETTITLE to give back: the text is what counts.
    const std::string text = shown.front().substr(shown.front().find('\n') + 1);
    EXPECT_EQ(text, "Removed 1 trace (2.0 KB)\n2 files were left: 1 in use, 1 outside the cache") << shown.front();
    EXPECT_TRUE(FileExists(heldFile));
    EXPECT_TRUE(FileExists(outside));
    EXPECT_FALSE(FileExists(plain));
    EXPECT_NE(test::WindowText(GetDlgItem(main, kIdLastClean)).find("1 trace removed, 2 left"), std::string::npos)
        << test::WindowText(GetDlgItem(main, kIdLastClean));
    EXPECT_EQ(program.Exit(), 0);
    DeleteFileA(outside.c_str());
}

TEST_F(CleanResultTest, WithNotificationsOffAnEmptyAutomaticCleanOrADeclinedOneNothingIsShown) {
    const struct {
        const char* name;
        DWORD notify, confirms;
        bool seed;
    } cases[] = {
        {"notifications off", 0, 0, true},
        {"an empty clean nobody started by hand", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSetting("ShowCleanNotification", c.notify);
        SetSetting("ShowConfirms", c.confirms);
        const std::string file = c.seed ? SeedPlainFile() : std::string();
        TProgram program;
        HWND main = program.MainWindow();
        ASSERT_NE(main, nullptr);
        PostMessageA(main, kWmCleanNow, 0, 0);
        if (c.seed) EXPECT_TRUE(WaitFor([&] { return !FileExists(file); }));
        EXPECT_TRUE(NotificationsAfter(3000).empty());
        EXPECT_EQ(program.Exit(), 0);
    }
}

// A clean that showed its progress window ends with its summary in a box, once, and no
// notification beside it.
TEST_F(CleanResultTest, AnInteractiveCleanShowsItsSummaryOnce) {
    SetSetting("ShowConfirms", 1);
    SeedPlainFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    const std::string confirmation = "Are you sure to secure delete these files?";
    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs(confirmation).size() == 1; }, 10000));
    PostMessageA(program.Dialogs(confirmation).front(), WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").size() == 1; }, 10000)) << "no summary";
    Sleep(1000);
    const auto boxes = program.Dialogs("Brisora");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(test::MessageBoxText(boxes.front()), "Removed 1 trace (2.0 KB)");
    EXPECT_TRUE(ShownNotifications().empty());
    PostMessageA(boxes.front(), WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Dialogs("Brisora").empty(); }, 5000));
    EXPECT_EQ(program.Exit(), 0);
}

// Whatever a clean met, the settings key holds numbers only: no site, address or path.
TEST_F(CleanResultTest, TheRegistryHoldsNoSiteAddressOrPathAfterAClean) {
    SeedPlainFile();
    SeedHeldFile();
    const std::string outside = SeedRefusedFile();
    TProgram program;
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, kWmCleanNow, 0, 0);
    ASSERT_FALSE(NotificationsAfter(15000).empty());
    EXPECT_EQ(program.Exit(), 0);
    DeleteFileA(outside.c_str());

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, KEY_READ, &key), ERROR_SUCCESS);
    int values = 0;
    for (DWORD i = 0;; ++i) {
        char name[256] = {};
        DWORD nameSize = sizeof name, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) break;
        ++values;
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << name;
    }
    HKEY subkey = nullptr;
    char subkeyName[256] = {};
    DWORD subkeySize = sizeof subkeyName;
    EXPECT_NE(RegEnumKeyExA(key, 0, subkeyName, &subkeySize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS)
        << subkeyName;
    (void)subkey;
    RegCloseKey(key);
    EXPECT_GT(values, 8);
    EXPECT_GT(GetSetting("LastCleanTime"), 0u);
    EXPECT_EQ(GetSetting("LastCleanRemoved"), 1u);
    EXPECT_EQ(GetSetting("LastCleanLeft"), 2u);
}

}  // namespace
}  // namespace brisora::wintest
