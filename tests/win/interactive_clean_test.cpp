// An interactive clean run end to end through the real windows: the confirmation lists the
// files longest first, each once and none the clean leaves, "No" keeps everything, "Yes"
// removes the files, their cache entries and the history, and STOP after the first file leaves
// the others in place.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/CleanRunWindowsWin32.h"
#include "engine/CleanRun.h"
#include "engine/StopFlag.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "platform/win32/UrlCacheWin32.h"
#include "cache_entry_support.h"
#include "file_support.h"
#include "urlcache_support.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

bool EntryExists(const std::string& url) {
    DWORD size = 0;
    // Asks with no buffer and a size of zero. Success, or ERROR_INSUFFICIENT_BUFFER, means the
    // entry exists; any other error counts as absent. GetLastError is read only when the call
    // fails.
    return GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size) || GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool AnyDialogOfThisThread() {
    bool found = false;
    // Enumerates the top-level windows of the calling thread and sets the flag through the LPARAM
    // when one has the dialog class. The callback always returns TRUE, so every window is looked
    // at.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // Sixteen bytes are enough for "#32770"; a longer class name is cut short and cannot
            // match.
            char cls[16] = {};
            GetClassNameA(window, cls, sizeof cls);
            if (std::string(cls) == "#32770" && IsWindow(window)) *reinterpret_cast<bool*>(result) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The program's windows, with STOP clicked on the progress window (a posted click, as from the
// mouse) when the run starts waiting before its second file.
class TStopBeforeSecondFile final : public ICleanRunWindows {
public:
    void ShowWaitWindow(const std::string& text) override { FWindows.ShowWaitWindow(text); }
    void CloseWaitWindow() override { FWindows.CloseWaitWindow(); }
    bool ConfirmSecureDelete(const std::string& list) override { return FWindows.ConfirmSecureDelete(list); }
    bool OpenProgressWindow(const std::string& caption) override { return FWindows.OpenProgressWindow(caption); }
    void SetProgressTitle(const std::string& title) override { FWindows.SetProgressTitle(title); }
    void SetProgressText(const std::string& text) override { FWindows.SetProgressText(text); }
    IProgressBar& FilesBar() override { return FWindows.FilesBar(); }
    IProgressBar& PassBar() override { return FWindows.PassBar(); }
    void CloseProgressWindow() override { FWindows.CloseProgressWindow(); }
    void RepaintWindow() override { FWindows.RepaintWindow(); }
    void HandleOnePendingEvent() override { FWindows.HandleOnePendingEvent(); }
    void Wait(unsigned milliseconds) override {
        // Every Wait call is counted, so only the second one posts the click, and only when the
        // STOP case asked for it and a progress window exists. The click is posted rather than
        // sent, so the run's own event handling receives it like a mouse click before this wait
        // goes on.
        if (++FWaits == 2 && FClickStop && FWindows.ProgressWindow())
            PostMessageA(FWindows.ProgressWindow()->Item(2), BM_CLICK, 0, 0);
        FWindows.Wait(milliseconds);
    }

    // Public so the test can set it before the run. While it is false, each call only passes
    // through to the real windows.
    bool FClickStop = false;

private:
    TCleanRunWindowsWin32 FWindows;
    int FWaits = 0;
};

enum class Answer { No, Yes, YesThenStop };

struct Case {
    const char* name;
    Answer answer;
    // Counted from the shortest path: 1 means only files[0] goes, and 3 means all of them.
    int filesRemoved;  // shortest paths first
    bool historyGone;
};

const Case kCases[] = {
    {"No", Answer::No, 0, false},
    {"Yes", Answer::Yes, 3, true},
    {"STOP after the first file", Answer::YesThenStop, 1, false},
};

class InteractiveClean : public testing::TestWithParam<Case> {};

TEST_P(InteractiveClean, RemovesWhatTheUserAgreedTo) {
    wintest::ClearUrlCache();
    // Three content entries with files and one history entry. In the result each URL maps to its
    // cached path, and the path is empty for the history entry.
    const auto seeded = wintest::Seed(
        "content http://www.interactive.test/a.gif a.gif 100\n"
        "content http://www.interactive.test/bbbb-longer.gif bbbb-longer.gif 200\n"
        "content http://www.interactive.test/cccccccc-longer-still.gif cccccccc-longer-still.gif 300\n"
        "history http://www.interactive.test/visited\n");
    std::vector<std::pair<std::string, std::string>> files;  // path, URL; shortest path first
    for (const auto& [url, path] : seeded)
        if (!path.empty()) files.emplace_back(path, url);
    ASSERT_EQ(files.size(), 3u);
    // Sorted by path length so that index 0 is the shortest path, the order that filesRemoved
    // counts in.
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first.size() < b.first.size(); });
    std::string history;
    for (const auto& [url, path] : seeded)
        if (path.empty()) history = url;
    ASSERT_TRUE(EntryExists(history));

    TOptions options;  // black-list mode: history is a kind of its own there
    IFileSystem& fileSystem = SystemFileSystem();
    TStopBeforeSecondFile windows;
    windows.FClickStop = GetParam().answer == Answer::YesThenStop;
    const auto loadBlackList = [](TBlackList& list) {
        // One black-list entry for the seeded site, so all four seeded entries are candidates for
        // the clean.
        list.push_back(std::make_unique<TBlackListItem>(
            TBlackListItem{"interactive.test", true, true, true, true, true, 0, 0, slZeroWipe}));
    };
    CleanRunServices services{PlatformUrlCache(), fileSystem, windows, options, loadBlackList, UrlCacheFolders()};

    std::string listed;
    const Answer answer = GetParam().answer;
    // The driver waits for the confirmation dialog, keeps the text of control 1001 as the list
    // that was offered, and posts a click on Cancel for "No" and on OK otherwise.
    test::TWindowDriver driver("Are you sure to secure delete these files?", [&](HWND form) {
        listed = test::WindowText(GetDlgItem(form, 1001));
        PostMessageA(GetDlgItem(form, answer == Answer::No ? IDCANCEL : IDOK), BM_CLICK, 0, 0);
    });
    // Cleared before the run, so in these cases any stop comes only from the posted STOP click.
    StopRequested = false;
    RemoveTraces("Removing traces...", true, services);
    StopRequested = true;
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());

    // With the seeded names the list reads the path ending in cccccccc-longer-still.gif, then
    // bbbb-longer.gif, then a.gif, each followed by "\r\n", including the last.
    EXPECT_EQ(listed, files[2].first + "\r\n" + files[1].first + "\r\n" + files[0].first + "\r\n")
        << "the confirmation lists the files longest first";
    for (int i = 0; i < 3; ++i) {
        // For STOP (filesRemoved 1), i=0 must have lost both its file and its entry, while i=1 and
        // i=2 keep both.
        const bool removed = i < GetParam().filesRemoved;
        EXPECT_EQ(FileExists(files[i].first), !removed) << files[i].first;
        EXPECT_EQ(EntryExists(files[i].second), !removed) << files[i].second;
    }
    EXPECT_EQ(EntryExists(history), !GetParam().historyGone);
    // Once RemoveTraces has returned, no dialog of the run may remain on this thread.
    EXPECT_FALSE(AnyDialogOfThisThread()) << "a window of the run is still open";
}

INSTANTIATE_TEST_SUITE_P(Answers, InteractiveClean, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return test::CaseName(p.param.name); });

// A file two black-list entries select is offered once; an entry whose path climbs out of the
// cache with ".." is not offered at all, and the clean leaves its file and its entry.
TEST(InteractiveCleanConfirmation, OffersEachRemovedFileOnceAndNoFileTheCleanLeaves) {
    wintest::ClearUrlCache();
    const auto seeded = wintest::Seed("content http://www.offer.test/a.gif a.gif 100\n");
    ASSERT_EQ(seeded.size(), 1u);
    const std::string cached = seeded.begin()->second;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // A file outside the cache, in the temp folder, with content that the test checks afterwards.
    const std::string outside = std::string(temp) + "brisora-offer.txt";
    wintest::WriteWholeFile(outside, "the user's own data");
    const std::string outsideUrl = "http://www.offer.test/outside";
    const std::string reserved = wintest::CreateContentEntry(outsideUrl, "cached");
    // Commits an entry for outsideUrl whose stored path climbs from the reserved file's folder to
    // the outside file through "..".
    wintest::CommitEntry(outsideUrl, wintest::ClimbingPath(wintest::FolderOf(reserved), outside));

    TOptions options;
    TCleanRunWindowsWin32 windows;
    const auto loadBlackList = [](TBlackList& list) {
        list.push_back(std::make_unique<TBlackListItem>(
            TBlackListItem{"offer.test", true, true, true, false, false, 0, 0, slZeroWipe}));
        list.push_back(std::make_unique<TBlackListItem>(
            TBlackListItem{"www.offer", true, true, true, false, false, 0, 0, slRandomWipe}));
    };
    CleanRunServices services{PlatformUrlCache(), SystemFileSystem(), windows, options, loadBlackList,
                              UrlCacheFolders()};
    std::string listed;
    test::TWindowDriver driver("Are you sure to secure delete these files?", [&](HWND form) {
        listed = test::WindowText(GetDlgItem(form, 1001));
        PostMessageA(GetDlgItem(form, IDOK), BM_CLICK, 0, 0);
    });
    StopRequested = false;
    RemoveTraces("Removing traces...", true, services);
    StopRequested = true;
    ASSERT_TRUE(driver.Found());

    // Exactly one line: the cached file once, and nothing for the climbing entry.
    EXPECT_EQ(listed, cached + "\r\n");
    EXPECT_FALSE(FileExists(cached));
    EXPECT_EQ(wintest::ReadWholeFile(outside), "the user's own data");
    EXPECT_TRUE(EntryExists(outsideUrl));

    // The reserved file from CreateContentEntry and the outside file are removed, because the
    // clean was expected to leave them.
    wintest::ClearUrlCache();
    DeleteFileA(outside.c_str());
    DeleteFileA(reserved.c_str());
}

}  // namespace
}  // namespace brisora
