// The clean run against fakes: order, levels, STOP points, the confirmation's answer, history,
// silent mode, and errors that end a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/CleanRun.h"
#include "engine/StopFlag.h"
#include "store/KeepList.h"
#include "fakes/FakeCleanRunWindows.h"
#include "fakes/FakeDataFiles.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeUrlCache.h"

namespace brisora {
namespace {

using fakes::FakeUrlCache;

// Puts "Wipe <path>" into the shared log before each file's wipe, so the fake file system's
// anonymous operations can be told apart file by file.
class PathLoggingFileSystem : public IFileSystem {
public:
    PathLoggingFileSystem(FakeFileSystem& inner, std::vector<std::string>& log) : inner_(inner), log_(log) {}
    std::optional<std::uint64_t> FindFileSize(const std::string& path) override { return inner_.FindFileSize(path); }
    std::unique_ptr<IRemovalFile> OpenForRemoval(const std::string& path, FileFailure* why) override {
        log_.push_back("Wipe " + path);
        return inner_.OpenForRemoval(path, why);
    }
    bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
    PathInspection Inspect(const std::string& path) override { return inner_.Inspect(path); }
    std::string FullPath(const std::string& path) override { return inner_.FullPath(path); }
    std::string ResolvedFolderPath(const std::string& folder) override { return inner_.ResolvedFolderPath(folder); }
    bool SameName(const std::string& a, const std::string& b) override { return inner_.SameName(a, b); }
    bool IsBelow(const std::string& path, const std::string& folder) override { return inner_.IsBelow(path, folder); }

private:
    FakeFileSystem& inner_;
    std::vector<std::string>& log_;
};

std::unique_ptr<TBlackListItem> Site(const std::string& site, int level, bool other = true, bool history = false,
                                     bool cookies = false) {
    auto item = std::make_unique<TBlackListItem>();
    item->Site = site;
    item->WebOther = other;
    item->History = history;
    item->Cookies = cookies;
    item->SecLevel = level;
    return item;
}

class CleanRunTest : public ::testing::Test {
public:
    CleanRunTest() {
        files.sharedLog = &log;
        StopRequested = false;
    }
    ~CleanRunTest() override { StopRequested = true; }

    // A cached file of the site "abc" whose entry owns a file with this path.
    void AddCached(const std::string& path, const std::string& url) {
        cache.AddContent(url, path);
        files.AddFile(path, "x");
    }
    void Run(bool interactive, CleanResult* report = nullptr) {
        CleanRunServices services{cache, loggingFiles, windows, options,
                                  [this](TBlackList& list) {
                                      for (const auto& item : blackList)
                                          list.push_back(std::make_unique<TBlackListItem>(*item));
                                  },
                                  cacheFolders, clock, keepListLoader()};
        RemoveTraces("Removing traces...", interactive, services, report);
    }
    // The keep list as the program loads it: from keep.dat through the store.
    std::function<void(TBlackList&)> keepListLoader() {
        return [this](TBlackList& list) { LoadKeepList(list, dataFiles, KeepListPath(dataFiles)); };
    }
    void SaveKeep(const TBlackList& list) { SaveKeepList(list, dataFiles, KeepListPath(dataFiles)); }
    // The paths in the order they were wiped.
    std::vector<std::string> Wiped() const {
        std::vector<std::string> paths;
        for (const auto& line : log)
            if (line.rfind("Wipe ", 0) == 0) paths.push_back(line.substr(5));
        return paths;
    }
    // How many passes each wipe flushed, in wipe order; -1 for a plain delete.
    std::vector<int> Passes() const {
        std::vector<int> passes;
        for (const auto& line : log) {
            if (line.rfind("Wipe ", 0) == 0) passes.push_back(-1);
            if (line == "Flush") passes.back() = std::max(passes.back(), 0) + 1;
        }
        return passes;
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log;
    FakeUrlCache cache;
    FakeFileSystem files;
    PathLoggingFileSystem loggingFiles{files, log};
    FakeCleanRunWindows windows{log};
    TOptions options;
    TBlackList blackList;
    FakeDataFiles dataFiles;  // keep.dat
    std::vector<std::string> cacheFolders{"C:\\"};  // the whole fake drive is the cache
    std::function<std::uint64_t()> clock = SteadyMilliseconds;
};

// Lengths 5, 7, 7, 3, 7 in the order the cache delivers them. The quicksort leaves the three
// 7-byte paths as c, e, b (a stable sort would give b, c, e).
TEST_F(CleanRunTest, ConfirmsLongestFirstAndRemovesShortestFirstWithTheQuicksortsTieOrder) {
    AddCached("aaaaa", "http://abc/a");
    AddCached("bbbbbbb", "http://abc/b");
    AddCached("ccccccc", "http://abc/c");
    AddCached("ddd", "http://abc/d");
    AddCached("eeeeeee", "http://abc/e");
    blackList.push_back(Site("abc", slDelete));

    Run(true);

    EXPECT_EQ(windows.confirmedText, "ccccccc\r\neeeeeee\r\nbbbbbbb\r\naaaaa\r\nddd\r\n");
    EXPECT_EQ(Wiped(), (std::vector<std::string>{"ddd", "aaaaa", "bbbbbbb", "eeeeeee", "ccccccc"}));
    for (const char* url : {"http://abc/a", "http://abc/b", "http://abc/c", "http://abc/d", "http://abc/e"})
        EXPECT_FALSE(cache.Contains(url)) << url;
}

TEST_F(CleanRunTest, ShowsTheCounterInTitleTextAndBarForEveryFile) {
    for (int i = 0; i < 12; ++i) AddCached("C:\\f" + std::string(static_cast<size_t>(i + 1), 'x'), "http://abc/" + std::to_string(i));
    blackList.push_back(Site("abc", slDelete));

    Run(true);

    const std::vector<std::string> first = {"Wait 50", "Title [1 of 12] Removing traces...", "Text Removing 1 of 12 files",
                                            "Files 1", "Repaint", "Event"};
    const auto at = std::search(log.begin(), log.end(), first.begin(), first.end());
    ASSERT_NE(at, log.end());
    EXPECT_TRUE(Logged("OpenProgress Removing traces..."));
    EXPECT_TRUE(Logged("Files range 12"));
    EXPECT_TRUE(Logged("Title [12 of 12] Removing traces..."));
    EXPECT_TRUE(Logged("Text Removing 12 of 12 files"));
    EXPECT_TRUE(Logged("Files 12"));
    EXPECT_EQ(log.back(), "CloseProgress");
}

// The console shows "c of n files" from this; a silent run has no other sign of progress.
TEST_F(CleanRunTest, TellsEachFilesTurnBeforeItsWipeInSilentAndInteractiveRuns) {
    for (const bool interactive : {false, true}) {
        SCOPED_TRACE(interactive ? "interactive" : "silent");
        log.clear();
        AddCached("C:\\a.htm", "http://abc/a");
        AddCached("C:\\bb.htm", "http://abc/b");
        AddCached("C:\\ccc.htm", "http://abc/c");
        blackList.clear();
        blackList.push_back(Site("abc", slDelete));
        windows.onFileTurn = [this](std::size_t c, std::size_t n) {
            log.push_back("Turn " + std::to_string(c) + " of " + std::to_string(n));
        };

        Run(interactive);

        std::vector<std::string> turnsAndWipes;
        for (const auto& line : log)
            if (line.rfind("Turn ", 0) == 0 || line.rfind("Wipe ", 0) == 0) turnsAndWipes.push_back(line);
        EXPECT_EQ(turnsAndWipes, (std::vector<std::string>{"Turn 1 of 3", "Wipe C:\\a.htm", "Turn 2 of 3",
                                                           "Wipe C:\\bb.htm", "Turn 3 of 3", "Wipe C:\\ccc.htm"}));
    }
}

TEST_F(CleanRunTest, WipesEachFileAtTheLevelOfTheSiteThatSelectedItAfterDropsAndSort) {
    // Site "one" at level 4, site "two" at level 1, site "three" at level 3, site "four" at 0.
    AddCached("C:\\one-long-path.htm", "http://one/x");
    AddCached("C:\\one.htm", "http://one/y");
    cache.AddContent("http://one/gone", "C:\\one-vanished.htm");  // no file: dropped
    AddCached("C:\\two-longest-of-all.htm", "http://two/x");
    AddCached("C:\\3.htm", "http://three/x");
    AddCached("C:\\four-f.htm", "http://four/x");
    blackList.push_back(Site("one", slDoD));
    blackList.push_back(Site("two", slZeroWipe));
    blackList.push_back(Site("three", slTwoPass));
    blackList.push_back(Site("four", slDelete));

    Run(false);

    EXPECT_EQ(Wiped(), (std::vector<std::string>{"C:\\3.htm", "C:\\one.htm", "C:\\four-f.htm", "C:\\one-long-path.htm",
                                                 "C:\\two-longest-of-all.htm"}));
    EXPECT_EQ(Passes(), (std::vector<int>{2, 7, -1, 7, 1}));
    EXPECT_FALSE(cache.Contains("http://one/gone"));  // the vanished file's entry goes too
}

// Hand-edited black lists may hold any level; none of them may wipe more weakly than level 4.
TEST_F(CleanRunTest, LevelsOutsideTheRangeAreWipedAsTheStrongest) {
    AddCached("C:\\seven.htm", "http://seven/x");
    AddCached("C:\\c256.htm", "http://c256/x");  // its low byte would be 0: a plain delete
    AddCached("C:\\neg.htm", "http://neg/x");
    blackList.push_back(Site("seven", 7));
    blackList.push_back(Site("c256", 256));
    blackList.push_back(Site("neg", -1));

    Run(false);

    EXPECT_EQ(Passes(), (std::vector<int>{7, 7, 7}));
}

// Listed, confirmed and wiped once, at the stronger level, and counted once; the same goes for
// a history entry that two sites collect.
TEST_F(CleanRunTest, AFileSelectedByTwoSitesIsWipedAtTheStrongerLevelAndCountedOnce) {
    for (const bool strongerFirst : {false, true}) {
        SCOPED_TRACE(strongerFirst ? "stronger entry first" : "weaker entry first");
        struct Probe : CleanRunTest {
            void TestBody() override {}
        } t;
        t.AddCached("C:\\shared.htm", "http://abc.def/x");
        t.cache.AddHistory("Visited: user@http://abc.def/");
        t.blackList.push_back(Site("abc", strongerFirst ? slTwoPass : slZeroWipe, true, true));
        t.blackList.push_back(Site("def", strongerFirst ? slZeroWipe : slTwoPass, true, true));
        CleanResult report;

        t.Run(true, &report);

        EXPECT_EQ(t.windows.confirmedText, "C:\\shared.htm\r\n");
        EXPECT_EQ(t.Wiped(), (std::vector<std::string>{"C:\\shared.htm"}));
        EXPECT_EQ(t.Passes(), (std::vector<int>{2}));
        EXPECT_TRUE(t.Logged("Files range 1"));
        EXPECT_FALSE(t.files.Exists("C:\\shared.htm"));
        EXPECT_FALSE(t.cache.Contains("Visited: user@http://abc.def/"));
        EXPECT_EQ(report.filesRemoved, 1u);
        EXPECT_EQ(report.entriesDeleted, 1u);
        EXPECT_EQ(report.historyDeleted, 1u);
        EXPECT_EQ(report.filesLeft, 0u);
    }
}

// Whatever an entry's path says, a file outside the cache's folders is neither written nor
// deleted: it counts as left in place and its entry stays for the next run.
TEST_F(CleanRunTest, AFileOutsideTheCacheFoldersStaysWithItsEntry) {
    const std::string outside = "D:\\documents\\notes.txt";
    cache.AddContent("http://abc/outside", outside);
    files.AddFile(outside, "keep me");
    blackList.push_back(Site("abc", slDoD));
    CleanResult report;

    Run(false, &report);

    EXPECT_EQ(files.File(outside).content, "keep me");
    EXPECT_TRUE(cache.Contains("http://abc/outside"));
    EXPECT_EQ(report.filesLeft, 1u);
    EXPECT_EQ(report.filesRemoved, 0u);
}

struct StopCase {
    const char* name;
    const char* stopAt;  // the log line at which STOP is pressed (its first occurrence)
    bool interactive;
    std::vector<std::string> wiped;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class CleanRunStopTest : public CleanRunTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CleanRunStopTest, StopEndsTheRunAtTheNextCheck) {
    const StopCase& c = GetParam();
    AddCached("C:\\a.htm", "http://abc/a");
    AddCached("C:\\bb.htm", "http://abc/b");
    AddCached("C:\\ccc.htm", "http://abc/c");
    cache.AddHistory("Visited: user@http://abc/");
    blackList.push_back(Site("abc", slDoD, true, true));
    bool pressed = false;
    windows.onCall = [&](const std::string& line) {
        if (!pressed && line == c.stopAt) pressed = StopRequested = true;
    };

    Run(c.interactive);

    EXPECT_EQ(Wiped(), c.wiped);
    EXPECT_EQ(Passes(), std::vector<int>(c.wiped.size(), 7));  // a file once begun gets every pass
    for (const char* file : {"C:\\a.htm", "C:\\bb.htm", "C:\\ccc.htm"}) {
        const bool wasWiped = std::find(c.wiped.begin(), c.wiped.end(), file) != c.wiped.end();
        EXPECT_EQ(files.Exists(file), !wasWiped) << file;
    }
    EXPECT_TRUE(cache.Contains("Visited: user@http://abc/"));  // history waits for the next run
    if (c.interactive && std::string(c.stopAt) != "CloseWait") {
        EXPECT_EQ(log.back(), "CloseProgress");
    }
}

INSTANTIATE_TEST_SUITE_P(
    CheckPoints, CleanRunStopTest,
    ::testing::Values(
        // Pressed during the analysis: nothing is confirmed or removed.
        StopCase{"AfterAnalysis", "CloseWait", true, {}},
        // Pressed while the progress window opens: the loop ends before its first file.
        StopCase{"BeforeFirstFile", "Files range 3", true, {}},
        // Pressed while the counter shows the second file: that file isn't touched.
        StopCase{"BeforeWipe", "Text Removing 2 of 3 files", true, {"C:\\a.htm"}},
        // Pressed during the first file's passes: that file is finished, then the run ends.
        StopCase{"DuringWipe", "Pass 3", true, {"C:\\a.htm"}},
        // A silent run reads the flag too (pressed while it pauses before the first file).
        StopCase{"SilentBeforeWipe", "Wait 50", false, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CleanRunTest, DuringWipeStopStillDeletesThatFilesCacheEntry) {
    AddCached("C:\\a.htm", "http://abc/a");
    AddCached("C:\\bb.htm", "http://abc/b");
    blackList.push_back(Site("abc", slDoD));
    windows.onCall = [&](const std::string& line) {
        if (line == "Pass 7") StopRequested = true;
    };
    Run(true);
    EXPECT_FALSE(cache.Contains("http://abc/a"));
    EXPECT_TRUE(cache.Contains("http://abc/b"));
}

TEST_F(CleanRunTest, NoRemovesNothingAndDeletesNoEntry) {
    AddCached("C:\\a.htm", "http://abc/a");
    cache.AddHistory("Visited: user@http://abc/");
    blackList.push_back(Site("abc", slDoD, true, true));
    windows.confirmAnswer = false;

    Run(true);

    EXPECT_TRUE(Wiped().empty());
    EXPECT_TRUE(files.Exists("C:\\a.htm"));
    EXPECT_TRUE(cache.Contains("http://abc/a"));
    EXPECT_TRUE(cache.Contains("Visited: user@http://abc/"));
    EXPECT_FALSE(Logged("OpenProgress Removing traces..."));
}

TEST_F(CleanRunTest, AnEmptyBlackListShowsOnlyTheWaitWindow) {
    AddCached("C:\\a.htm", "http://abc/a");
    Run(true);
    EXPECT_EQ(log, (std::vector<std::string>{"ShowWait Analyzing your computer, please wait...", "CloseWait"}));
    EXPECT_TRUE(cache.Contains("http://abc/a"));
}

TEST_F(CleanRunTest, HistoryAloneIsDeletedWithoutConfirmation) {
    cache.AddHistory("Visited: user@http://abc/");
    cache.AddHistory("Visited: user@http://other/");
    blackList.push_back(Site("abc", slDoD, false, true));
    CleanResult report;

    Run(true, &report);

    EXPECT_FALSE(cache.Contains("Visited: user@http://abc/"));
    EXPECT_TRUE(cache.Contains("Visited: user@http://other/"));
    EXPECT_FALSE(Logged("Confirm"));
    EXPECT_EQ(report.historyDeleted, 1u);
}

TEST_F(CleanRunTest, ARunThatRemovedFilesAlsoDeletesItsHistory) {
    AddCached("C:\\a.htm", "http://abc/a");
    cache.AddHistory("Visited: user@http://abc/");
    blackList.push_back(Site("abc", slZeroWipe, true, true));
    Run(true);
    EXPECT_FALSE(cache.Contains("http://abc/a"));
    EXPECT_FALSE(cache.Contains("Visited: user@http://abc/"));
}

TEST_F(CleanRunTest, AFileStillOnDiskAfterItsWipeKeepsItsCacheEntry) {
    AddCached("C:\\held.htm", "http://abc/held");
    AddCached("C:\\free.htm", "http://abc/free");
    files.File("C:\\held.htm").lockedForWriting = true;
    blackList.push_back(Site("abc", slZeroWipe));
    CleanResult report;

    Run(false, &report);

    EXPECT_TRUE(files.Exists("C:\\held.htm"));
    EXPECT_TRUE(cache.Contains("http://abc/held"));
    EXPECT_FALSE(cache.Contains("http://abc/free"));
    EXPECT_EQ(report.filesRemoved, 1u);
    EXPECT_EQ(report.filesLeft, 1u);
}

TEST_F(CleanRunTest, SilentModeRemovesWhatAnInteractiveYesRemoves) {
    const auto setUp = [](CleanRunTest& t) {
        t.AddCached("C:\\long-name.htm", "http://abc/1");
        t.AddCached("C:\\s.gif", "http://abc/2");
        t.AddCached("C:\\mid-n.txt", "http://xyz/3");
        t.cache.AddContent("http://abc/gone", "C:\\gone.htm");
        t.blackList.push_back(Site("abc", slTwoPass));
        t.blackList.push_back(Site("xyz", slZeroWipe));
    };
    struct Probe : CleanRunTest {
        void TestBody() override {}
    };
    Probe silent;
    Probe interactive;
    setUp(silent);
    setUp(interactive);

    silent.Run(false);
    interactive.Run(true);

    EXPECT_EQ(silent.Wiped(), interactive.Wiped());
    EXPECT_EQ(silent.Passes(), interactive.Passes());
    EXPECT_EQ(silent.files.log, interactive.files.log);
    EXPECT_FALSE(silent.Logged("Confirm"));
    EXPECT_FALSE(silent.Logged("OpenProgress Removing traces..."));
    EXPECT_FALSE(silent.Logged("ShowWait Analyzing your computer, please wait..."));
    EXPECT_FALSE(silent.Logged("Event"));
}

TEST_F(CleanRunTest, AllTracesModeUsesTheSettingsLevelAndIgnoresTheBlackList) {
    AddCached("C:\\content.htm", "http://abc/1");
    cache.AddCookie("Cookie:user@xyz/", "C:\\cookie.txt");
    files.AddFile("C:\\cookie.txt", "c");
    options.RemoveAll = true;
    options.SecLevel = slTwoPass;

    Run(false);

    EXPECT_EQ(Wiped(), (std::vector<std::string>{"C:\\cookie.txt", "C:\\content.htm"}));
    EXPECT_EQ(Passes(), (std::vector<int>{2, 2}));
}

std::unique_ptr<TBlackListItem> Keep(const std::string& site, bool pages, bool images, bool other, bool cookies,
                                     bool history = false) {
    auto item = std::make_unique<TBlackListItem>();
    *item = {site, pages, images, other, cookies, history};
    return item;
}

// Remove-all mode with a keep list, as a table of traces: each kind kept and not kept, sites of
// which one name contains the other, a history switch (no part of remove-all mode), a file two
// entries share. The preview, the confirmation and the run agree on exactly the removed set.
TEST_F(CleanRunTest, RemoveAllLeavesWhatTheKeepListKeepsAndRemovesEverythingElse) {
    TBlackList keep;
    keep.push_back(Keep("mail.test", false, false, false, true, true));
    keep.push_back(Keep("online.bank.test", true, true, true, false));
    keep.push_back(Keep("pics.test", false, true, false, false));
    keep.push_back(Keep("docs.test", true, false, false, false));
    keep.push_back(Keep("misc.test", false, false, true, false));
    keep.push_back(Keep("history.test", false, false, false, false, true));
    keep.push_back(Keep("nothing.test", true, true, true, true, true));
    SaveKeep(keep);
    struct Row {
        const char* url;
        const char* path;
        bool kept;
    };
    const Row rows[] = {
        {"Cookie:user@mail.test/", "C:\\cache\\user@mail.txt", true},
        {"Cookie:user@webmail.test/", "C:\\cache\\user@webmail.txt", true},  // contains "mail.test"
        {"http://mail.test/inbox.htm", "C:\\cache\\inbox.htm", false},     // only its cookies are kept
        {"Cookie:user@online.bank.test/", "C:\\cache\\user@online.bank.txt", false},
        {"http://online.bank.test/login.htm", "C:\\cache\\login.htm", true},
        {"http://bank.test/ad.htm", "C:\\cache\\ad.htm", false},  // "bank.test" keeps nothing
        {"http://pics.test/a.gif", "C:\\cache\\a.gif", true},
        {"http://pics.test/a.htm", "C:\\cache\\pics-a.htm", false},
        {"http://docs.test/b.htm", "C:\\cache\\b.htm", true},
        {"http://docs.test/b.png", "C:\\cache\\b.png", false},
        {"http://misc.test/c.js", "C:\\cache\\c.js", true},
        {"http://pics.test/a.js", "C:\\cache\\a.js", false},
        {"http://history.test/h.htm", "C:\\cache\\h.htm", false},
        {"Cookie:user@history.test/", "C:\\cache\\user@history.txt", false},
        // One file, named by a kept entry and by a removed one: removing it removes the kept one.
        {"http://misc.test/lib.js", "C:\\cache\\lib.js", true},
        {"http://other.test/lib.js", "C:\\cache\\lib.js", true},
        {"http://other.test/lib2.js", "C:\\cache\\LIB.js", true},  // the same file, its name cased otherwise
    };
    std::vector<std::string> removed;
    for (const Row& row : rows) {
        if (std::string(row.url).rfind("Cookie:", 0) == 0) {
            cache.AddCookie(row.url, row.path);
        } else {
            cache.AddContent(row.url, row.path);
        }
        files.AddFile(row.path, "x");
        if (!row.kept) removed.push_back(row.path);
    }
    cache.AddHistory("Visited: user@http://history.test/");
    options.RemoveAll = true;
    blackList.push_back(Site("mail.test", slDelete, true, false, true));  // not used in remove-all mode

    CleanRunServices services{cache, loggingFiles, windows, options, nullptr, cacheFolders, clock, keepListLoader()};
    const TracePreview preview = PreviewTraces(services);
    std::vector<std::string> planned;
    for (const PlannedFile& file : preview.plan.files) planned.push_back(file.path);
    Run(true);

    std::vector<std::string> wiped = Wiped();
    std::sort(planned.begin(), planned.end());
    std::sort(wiped.begin(), wiped.end());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(planned, removed);
    EXPECT_EQ(wiped, removed);
    EXPECT_EQ(windows.confirmedText, preview.plan.RemovedListText());
    EXPECT_TRUE(preview.history.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(files.Exists(row.path), row.kept);
        EXPECT_EQ(cache.Contains(row.url), row.kept);
    }
    EXPECT_TRUE(cache.Contains("Visited: user@http://history.test/"));
}

// Black-list mode removes what the black list names, whatever the keep list says; a keep list
// that can't be read doesn't matter there either.
TEST_F(CleanRunTest, BlackListModeIgnoresTheKeepList) {
    AddCached("C:\\mail.htm", "http://mail.test/inbox");
    TBlackList keep;
    keep.push_back(Keep("mail.test", true, true, true, true));
    SaveKeep(keep);
    blackList.push_back(Site("mail.test", slDelete));

    Run(false);
    EXPECT_EQ(Wiped(), (std::vector<std::string>{"C:\\mail.htm"}));

    AddCached("C:\\mail2.htm", "http://mail.test/sent");
    dataFiles.files[KeepListPath(dataFiles)] = {0x05, 0x00, 0x00, 0x00};
    Run(false);
    EXPECT_FALSE(files.Exists("C:\\mail2.htm"));
}

// A keep list that loaded less would remove more: a damaged keep.dat ends a remove-all run, and
// its preview, before anything is removed, with an error naming the file.
TEST_F(CleanRunTest, ADamagedKeepListStopsARemoveAllCleanBeforeAnythingIsRemoved) {
    AddCached("C:\\mail.htm", "http://mail.test/inbox");
    cache.AddCookie("Cookie:user@mail.test/", "C:\\cookie.txt");
    files.AddFile("C:\\cookie.txt", "c");
    cache.AddContent("http://gone.test/", "C:\\gone.htm");  // vanished: its entry would go too
    TBlackList keep;
    keep.push_back(Keep("mail.test", false, false, false, true));
    keep.push_back(Keep("bank.test", false, false, false, true));
    SaveKeep(keep);
    std::vector<uint8_t>& bytes = dataFiles.files[KeepListPath(dataFiles)];
    bytes.resize(bytes.size() - 3);  // the second record cut short: the first alone would load
    options.RemoveAll = true;

    const std::string error = "Cannot read file C:\\Program Files\\Brisora\\keep.dat: the file is damaged";
    CleanRunServices services{cache, loggingFiles, windows, options, nullptr, cacheFolders, clock, keepListLoader()};
    try {
        PreviewTraces(services);
        ADD_FAILURE() << "the preview went on";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), error);
    }
    for (bool interactive : {true, false}) {
        CleanResult report;
        try {
            Run(interactive, &report);
            ADD_FAILURE() << "the clean went on";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), error);
        }
        EXPECT_EQ(report.filesRemoved, 0u);
    }
    EXPECT_TRUE(Wiped().empty());
    EXPECT_TRUE(windows.confirmedText.empty());
    EXPECT_EQ(cache.DeleteCalls(), 0);
    EXPECT_TRUE(files.Exists("C:\\mail.htm"));
    EXPECT_TRUE(files.Exists("C:\\cookie.txt"));
}

TEST_F(CleanRunTest, AnErrorInsideTheLoopClosesTheWindowsAndReachesTheCaller) {
    AddCached("C:\\a.htm", "http://abc/a");
    AddCached("C:\\bb.htm", "http://abc/b");
    blackList.push_back(Site("abc", slZeroWipe));
    windows.onCall = [](const std::string& line) {
        if (line == "Text Removing 2 of 2 files") throw std::runtime_error("window gone");
    };

    EXPECT_THROW(Run(true), std::runtime_error);
    EXPECT_EQ(log.back(), "CloseProgress");
    EXPECT_EQ(Wiped(), (std::vector<std::string>{"C:\\a.htm"}));
}

TEST_F(CleanRunTest, ABlackListThatCannotBeOpenedEndsTheRunAfterClosingTheWaitWindow) {
    CleanRunServices services{cache, loggingFiles, windows, options,
                              [](TBlackList&) { throw std::runtime_error("Cannot open file C:\\blist.dat"); },
                              {"C:\\"}};
    EXPECT_THROW(RemoveTraces("Removing traces...", true, services), std::runtime_error);
    EXPECT_EQ(log.back(), "CloseWait");
}

TEST_F(CleanRunTest, AProgressWindowThatCannotOpenEndsTheRunBeforeAnyRemoval) {
    AddCached("C:\\a.htm", "http://abc/a");
    blackList.push_back(Site("abc", slZeroWipe));
    windows.progressWindowCanOpen = false;
    Run(true);
    EXPECT_TRUE(Wiped().empty());
    EXPECT_TRUE(cache.Contains("http://abc/a"));
}

TEST_F(CleanRunTest, PreviewListsWhatARunWouldRemoveAndChangesNothing) {
    AddCached("C:\\long-name.htm", "http://abc/1");
    AddCached("C:\\s.htm", "http://abc/2");
    cache.AddContent("http://abc/gone", "C:\\gone.htm");
    cache.AddHistory("Visited: user@http://abc/");
    blackList.push_back(Site("abc", slTwoPass, true, true));
    CleanRunServices services{cache, loggingFiles, windows, options,
                              [this](TBlackList& list) {
                                  for (const auto& item : blackList)
                                      list.push_back(std::make_unique<TBlackListItem>(*item));
                              },
                              {"C:\\"}};

    const TracePreview preview = PreviewTraces(services);

    ASSERT_EQ(preview.plan.files.size(), 2u);
    EXPECT_EQ(preview.plan.files[0].path, "C:\\long-name.htm");
    EXPECT_EQ(preview.plan.files[1].path, "C:\\s.htm");
    for (const PlannedFile& file : preview.plan.files) {
        EXPECT_TRUE(file.Removed()) << file.path;
        EXPECT_EQ(file.level, slTwoPass) << file.path;
    }
    EXPECT_EQ(preview.history, (std::vector<std::string>{"Visited: user@http://abc/"}));
    EXPECT_TRUE(cache.Contains("http://abc/gone"));
    EXPECT_EQ(cache.DeleteCalls(), 0);
    // No window, nothing opened for removal: looking at each path is all it did.
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const std::string& line) { return line == "Inspect"; }));
}

// The one decision of what a clean does with each file the cache names, as a table: what the
// preview plans for it is what the confirmation offers and what the run then does.
TEST_F(CleanRunTest, PreviewConfirmationAndRunAgreeOnEveryFile) {
    struct Row {
        const char* path;
        std::vector<std::string> urls;
        std::optional<LeftBecause> left;
        TSecLevel level;  // for a removed file
    };
    const Row rows[] = {
        {"C:\\cache\\plain.htm", {"http://abc/plain"}, std::nullopt, slRandomWipe},
        // Named by both sites: once, at the stronger level.
        {"C:\\cache\\shared.htm", {"http://abc.def/shared"}, std::nullopt, slDoD},
        {"C:\\cache\\..\\docs\\climbed.txt", {"http://abc/climbed"}, LeftBecause::OutsideCache, slDelete},
        {"C:\\cache\\link.htm", {"http://abc/link"}, LeftBecause::OutsideCache, slDelete},
        {"C:\\cache\\folder.htm", {"http://abc/folder"}, LeftBecause::NotAFile, slDelete},
        {"C:\\cache\\denied.htm", {"http://abc/denied"}, LeftBecause::NotExamined, slDelete},
    };
    for (const Row& row : rows) {
        cache.AddContent(row.urls[0], row.path);
        if (row.left == LeftBecause::NotAFile) {
            files.AddFolder(row.path);
        } else {
            files.AddFile(row.path, "x");
        }
    }
    files.File("C:\\cache\\link.htm").finalPath = "C:\\docs\\linked.txt";
    files.File("C:\\cache\\denied.htm").denyInspection = true;
    cache.AddContent("http://abc/gone", "C:\\cache\\gone.htm");  // nothing left of it
    blackList.push_back(Site("abc", slRandomWipe));
    blackList.push_back(Site("def", slDoD));
    cacheFolders = {"C:\\cache"};
    CleanRunServices services{cache, loggingFiles, windows, options,
                              [this](TBlackList& list) {
                                  for (const auto& item : blackList)
                                      list.push_back(std::make_unique<TBlackListItem>(*item));
                              },
                              cacheFolders};

    const RemovalPlan plan = PreviewTraces(services).plan;
    CleanResult report;
    Run(true, &report);

    const std::vector<std::string> wiped = Wiped();
    ASSERT_EQ(plan.files.size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const auto planned = std::find_if(plan.files.begin(), plan.files.end(),
                                          [&](const PlannedFile& file) { return file.path == row.path; });
        ASSERT_NE(planned, plan.files.end());
        EXPECT_EQ(planned->urls, row.urls);
        EXPECT_EQ(planned->left, row.left);
        if (!row.left) {
            EXPECT_EQ(planned->level, row.level);
        }

        const bool removed = !row.left;
        const std::string line = std::string(row.path) + "\r\n";
        std::size_t offered = 0;
        for (std::size_t at = windows.confirmedText.find(line); at != std::string::npos;
             at = windows.confirmedText.find(line, at + 1))
            ++offered;
        EXPECT_EQ(offered, removed ? 1u : 0u);
        EXPECT_EQ(std::count(wiped.begin(), wiped.end(), row.path), removed ? 1 : 0);
        if (row.left != LeftBecause::NotAFile) {  // the fake's folders can't be removed anyway
            EXPECT_EQ(files.Exists(row.path), !removed);
        }
        EXPECT_EQ(cache.Contains(row.urls[0]), !removed);
    }
    EXPECT_EQ(windows.confirmedText, plan.RemovedListText());
    EXPECT_FALSE(cache.Contains("http://abc/gone"));
    EXPECT_EQ(report.filesRemoved, 2u);
    EXPECT_EQ(report.filesLeft, 4u);
    EXPECT_EQ(report.entriesDeleted, 3u);  // the two removed files' and the vanished one's
}

// One run meets every outcome a file can have. Each file counts once, under one outcome, and
// each cache entry once, however many sites and entries name it.
TEST_F(CleanRunTest, TheResultCountsEachFileOnceUnderItsOutcome) {
    cacheFolders = {"C:\\cache"};
    const auto add = [this](const std::string& name, const std::string& url, std::string content = "x") -> FakeFile& {
        cache.AddContent(url, "C:\\cache\\" + name);
        return files.AddFile("C:\\cache\\" + name, std::move(content));
    };
    add("r.htm", "http://abc.def/r", "12345");                // removed; both sites name it
    cache.AddCookie("Cookie:user@abc/", "C:\\cache\\ck.txt");  // removed: a cookie
    files.AddFile("C:\\cache\\ck.txt", "cc");
    add("held.htm", "http://abc/held").lockedForWriting = true;  // in use, under two entries
    cache.AddContent("http://def/held-again", "C:\\cache\\held.htm");
    add("busy2.htm", "http://abc/busy").lockedForRemoval = true;  // in use
    add("denied.htm", "http://abc/denied").denyOpening = true;    // access denied
    add("vanish.htm", "http://abc/vanish").vanishesAtOpen = true; // gone by its turn
    add("moved-out.htm", "http://abc/moved");                     // refused at its turn
    add("linked.htm", "http://abc/linked").finalPath = "D:\\docs\\linked.txt";  // refused by the plan
    cache.AddContent("http://abc/folder", "C:\\cache\\folder.htm");             // not a file
    files.AddFolder("C:\\cache\\folder.htm");
    add("zzz-not-reached-longest.htm", "http://abc/late");  // its turn comes last: STOP before it
    blackList.push_back(Site("abc", slZeroWipe, true, false, true));
    blackList.push_back(Site("def", slTwoPass));
    blackList.push_back(Site("qqq", slDoD));  // no traces: not one of the sites
    windows.onFileTurn = [this](std::size_t c, std::size_t n) {
        // The analysis is over: the name now leads out of the cache.
        files.File("C:\\cache\\moved-out.htm").finalPath = "D:\\moved-out.htm";
        if (c == n) StopRequested = true;
    };
    std::uint64_t now = 1000;
    clock = [&now] { return std::exchange(now, now + 250); };
    CleanResult result;

    Run(false, &result);

    EXPECT_EQ(result.filesRemoved, 2u);
    EXPECT_EQ(result.cookiesRemoved, 1u);
    EXPECT_EQ(result.CachedFilesRemoved(), 1u);
    EXPECT_EQ(result.historyDeleted, 0u);  // STOP: the history waits for the next clean
    EXPECT_EQ(result.bytesOverwritten, 7u);  // each byte once, however many passes
    EXPECT_EQ(result.levelsUsed, (1u << slZeroWipe) | (1u << slTwoPass));
    EXPECT_EQ(result.sites, 2u);
    EXPECT_EQ(result.milliseconds, 250u);
    EXPECT_EQ(result.ending, CleanEnding::Stopped);
    EXPECT_EQ(result.filesVanished, 1u);
    EXPECT_EQ(result.entriesDeleted, 3u);  // the removed files' and the vanished one's
    EXPECT_EQ(result.Left(LeftBecause::InUse), 2u);
    EXPECT_EQ(result.Left(LeftBecause::AccessDenied), 1u);
    EXPECT_EQ(result.Left(LeftBecause::OutsideCache), 2u);
    EXPECT_EQ(result.Left(LeftBecause::NotAFile), 1u);
    EXPECT_EQ(result.Left(LeftBecause::NotExamined), 0u);
    EXPECT_EQ(result.Left(LeftBecause::NotReached), 1u);
    EXPECT_EQ(result.filesLeft, 7u);
    EXPECT_EQ(result.entriesKept, 8u);  // the held file keeps both of its entries
    EXPECT_TRUE(cache.Contains("http://def/held-again"));
    EXPECT_EQ(files.File("C:\\cache\\moved-out.htm").content, "x");
}

// With every trace, the sites are the distinct host names of what was removed.
TEST_F(CleanRunTest, AllTracesCountsTheDistinctHostsOfTheRemovedTraces) {
    AddCached("C:\\a.htm", "http://www.one.test/a");
    AddCached("C:\\b.htm", "http://one.test/b");
    cache.AddCookie("Cookie:user@two.test/", "C:\\c.txt");
    files.AddFile("C:\\c.txt", "c");
    AddCached("C:\\held.htm", "http://three.test/held");  // left: its host isn't counted
    files.File("C:\\held.htm").lockedForRemoval = true;
    options.RemoveAll = true;
    CleanResult result;

    Run(false, &result);

    EXPECT_EQ(result.filesRemoved, 3u);
    EXPECT_EQ(result.sites, 2u);
}

TEST_F(CleanRunTest, AnEmptyCleanIsAResultToo) {
    blackList.push_back(Site("abc", slDoD, true, true, true));
    CleanResult result;
    result.filesRemoved = 9;  // whatever it held before is replaced

    Run(false, &result);

    EXPECT_TRUE(result.NothingFound());
    EXPECT_EQ(result.filesRemoved, 0u);
    EXPECT_EQ(result.sites, 0u);
    EXPECT_EQ(result.ending, CleanEnding::Finished);
}

// Every way out of a run fills the result: what was removed, and the files that never had
// their turn, left for the next clean.
TEST_F(CleanRunTest, EveryWayOutOfARunFillsTheResult) {
    struct Row {
        const char* name;
        std::function<void(CleanRunTest&)> arrange;
        CleanEnding ending;
        std::size_t removed;
    };
    const Row rows[] = {
        {"finished", [](CleanRunTest&) {}, CleanEnding::Finished, 2},
        {"No", [](CleanRunTest& t) { t.windows.confirmAnswer = false; }, CleanEnding::Declined, 0},
        {"STOP", [](CleanRunTest& t) {
             t.windows.onCall = [](const std::string& line) {
                 if (line == "Text Removing 2 of 2 files") StopRequested = true;
             };
         }, CleanEnding::Stopped, 1},
        {"error", [](CleanRunTest& t) {
             t.windows.onCall = [](const std::string& line) {
                 if (line == "Text Removing 2 of 2 files") throw std::runtime_error("window gone");
             };
         }, CleanEnding::Failed, 1},
        {"no progress window", [](CleanRunTest& t) { t.windows.progressWindowCanOpen = false; }, CleanEnding::Failed, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        struct Probe : CleanRunTest {
            void TestBody() override {}
        } t;
        t.AddCached("C:\\a.htm", "http://abc/a");
        t.AddCached("C:\\bb.htm", "http://abc/b");
        t.blackList.push_back(Site("abc", slZeroWipe));
        row.arrange(t);
        CleanResult result;

        try {
            t.Run(true, &result);
        } catch (const std::runtime_error&) {
            EXPECT_EQ(row.ending, CleanEnding::Failed);
        }

        EXPECT_EQ(result.ending, row.ending);
        EXPECT_EQ(result.filesRemoved, row.removed);
        EXPECT_EQ(result.Left(LeftBecause::NotReached), 2 - row.removed);
        EXPECT_EQ(result.filesLeft, 2 - row.removed);
        EXPECT_EQ(result.sites, row.removed > 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace brisora
