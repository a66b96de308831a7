// The browser watcher's tick against a scripted process list: its state table, busy and failed
// listings, re-entry and exceptions from inside the clean, and the exact name match.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BrowserWatcher.h"
#include "fakes/FakeProcessList.h"

namespace brisora {
namespace {

using Answer = FakeProcessList::Answer;

// The main window as the tick sees it. The timer runs when a tick arrives (that is how it got
// there). Unlike the real clean handler this one leaves FBrowserSeen alone, so the tests see
// what the tick itself does.
class FakeHost final : public IWatcherHost {
public:
    explicit FakeHost(TWatcherFlags& flags) : flags_(flags) {}

    bool autoDetection = true;
    bool timerEnabled = true;
    std::vector<bool> timerCalls;
    int cleans = 0;
    bool busyDuringClean = false;
    bool timerEnabledDuringClean = true;
    std::function<void()> duringClean;

    void SetTimerEnabled(bool enabled) override {
        timerCalls.push_back(enabled);
        timerEnabled = enabled;
    }
    bool IEAutoDetection() const override { return autoDetection; }
    void RunCleanHandler() override {
        ++cleans;
        busyDuringClean = flags_.FBusy;
        timerEnabledDuringClean = timerEnabled;
        if (duringClean) duringClean();
    }

private:
    TWatcherFlags& flags_;
};

class BrowserWatcherTest : public ::testing::Test {
protected:
    void Tick(Answer answer) {
        processes.Script(std::move(answer));
        WatcherTick(flags, processes, host);
    }

    TWatcherFlags flags;
    FakeProcessList processes;
    FakeHost host{flags};
};

const std::vector<std::string> kWithBrowser = {"System Idle Process", "explorer.exe", "iexplore.exe", "notepad.exe"};
const std::vector<std::string> kWithoutBrowser = {"System Idle Process", "explorer.exe", "notepad.exe"};

enum class Listing { Browser, NoBrowser, Failed };

TEST_F(BrowserWatcherTest, FollowsTheStateTable) {
    struct Row {
        bool seenBefore;
        Listing listing;
        bool cleans;
        bool seenAfter;
    };
    const Row rows[] = {
        {false, Listing::Browser, false, true},   {false, Listing::NoBrowser, false, false},
        {false, Listing::Failed, false, false},   {true, Listing::Browser, false, true},
        {true, Listing::Failed, false, true},     {true, Listing::NoBrowser, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "seen before " << row.seenBefore << ", listing " << static_cast<int>(row.listing));
        TWatcherFlags rowFlags;
        rowFlags.FBrowserSeen = row.seenBefore;
        FakeProcessList rowProcesses;
        FakeHost rowHost(rowFlags);
        rowProcesses.Script(row.listing == Listing::Failed    ? FakeProcessList::Failure()
                            : row.listing == Listing::Browser ? FakeProcessList::Names(kWithBrowser)
                                                              : FakeProcessList::Names(kWithoutBrowser));

        WatcherTick(rowFlags, rowProcesses, rowHost);

        EXPECT_EQ(rowProcesses.Calls(), 1);
        EXPECT_EQ(rowHost.cleans, row.cleans ? 1 : 0);
        EXPECT_EQ(rowFlags.FBrowserSeen, row.seenAfter);
        EXPECT_FALSE(rowFlags.FBusy);
        // Off for the whole tick, on again at its end.
        EXPECT_EQ(rowHost.timerCalls, (std::vector<bool>{false, true}));
        if (row.cleans) {
            EXPECT_TRUE(rowHost.busyDuringClean);
            EXPECT_FALSE(rowHost.timerEnabledDuringClean);
        }
    }
}

TEST_F(BrowserWatcherTest, DoesNothingWhileBusy) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen);
        TWatcherFlags busyFlags{true, seen};
        FakeHost busyHost(busyFlags);
        processes.Script(FakeProcessList::Names(kWithoutBrowser));

        WatcherTick(busyFlags, processes, busyHost);

        EXPECT_EQ(processes.Calls(), 0);
        EXPECT_TRUE(busyHost.timerCalls.empty()) << "the timer stays enabled";
        EXPECT_EQ(busyHost.cleans, 0);
        EXPECT_TRUE(busyFlags.FBusy);
        EXPECT_EQ(busyFlags.FBrowserSeen, seen);
    }
}

// Which process lists count as "the browser runs", from both states.
TEST_F(BrowserWatcherTest, FindsTheBrowserOnlyByItsExactName) {
    struct Case {
        std::vector<std::string> names;
        bool browser;
    };
    const Case cases[] = {
        {{"iexplore.exe"}, true},
        {{"explorer.exe", "IEXPLORE.EXE"}, true},
        {{"IExplore.exe", "iexplore.exe"}, true},  // two browser processes
        {{"iexplore.exe.bak", "iexplore.exe2", "iexplore.ex"}, false},
        {{"C:\\Program Files\\Internet Explorer\\iexplore.exe"}, false},  // not a base name
        {{"iexplore"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        for (bool seen : {false, true}) {
            SCOPED_TRACE(testing::Message() << (c.names.empty() ? "<none>" : c.names.back()) << ", seen " << seen);
            TWatcherFlags caseFlags{false, seen};
            FakeProcessList caseProcesses;
            FakeHost caseHost(caseFlags);
            caseProcesses.Script(FakeProcessList::Names(c.names));

            WatcherTick(caseFlags, caseProcesses, caseHost);

            EXPECT_EQ(caseFlags.FBrowserSeen, c.browser);
            EXPECT_EQ(caseHost.cleans, seen && !c.browser ? 1 : 0);
        }
    }
}

TEST_F(BrowserWatcherTest, TwoBrowserProcessesCleanOnlyAfterBothEnded) {
    Tick(FakeProcessList::Names({"iexplore.exe", "explorer.exe", "iexplore.exe"}));
    Tick(FakeProcessList::Names({"explorer.exe", "iexplore.exe"}));
    EXPECT_EQ(host.cleans, 0);
    Tick(FakeProcessList::Failure());
    EXPECT_EQ(host.cleans, 0);
    Tick(FakeProcessList::Names({"explorer.exe"}));
    EXPECT_EQ(host.cleans, 1);
    Tick(FakeProcessList::Names({"explorer.exe"}));
    EXPECT_EQ(host.cleans, 1) << "one clean per browser session";
    EXPECT_EQ(processes.Calls(), 5);
}

// A manual clean clears the mark; the browser, still running, is marked again by the next tick,
// so closing it afterwards cleans once more.
TEST_F(BrowserWatcherTest, BrowserSeenAgainAfterAManualClean) {
    Tick(FakeProcessList::Names(kWithBrowser));
    flags.FBrowserSeen = false;  // what the clean handler does at its end
    Tick(FakeProcessList::Names(kWithoutBrowser));
    EXPECT_EQ(host.cleans, 0) << "the manual clean already removed the traces";

    Tick(FakeProcessList::Names(kWithBrowser));
    flags.FBrowserSeen = false;
    Tick(FakeProcessList::Names(kWithBrowser));
    EXPECT_TRUE(flags.FBrowserSeen);
    Tick(FakeProcessList::Names(kWithoutBrowser));
    EXPECT_EQ(host.cleans, 1);
}

// The clean handler dispatches messages: ticks arriving meanwhile must not list, clean or
// touch the timer.
TEST_F(BrowserWatcherTest, TicksDuringTheCleanDoNothing) {
    flags.FBrowserSeen = true;
    int nestedTicks = 0;
    host.duringClean = [&] {
        processes.Script(FakeProcessList::Names(kWithoutBrowser));
        for (int i = 0; i < 3; ++i, ++nestedTicks) WatcherTick(flags, processes, host);
    };

    Tick(FakeProcessList::Names(kWithoutBrowser));

    EXPECT_EQ(nestedTicks, 3);
    EXPECT_EQ(processes.Calls(), 1);
    EXPECT_EQ(host.cleans, 1);
    EXPECT_EQ(host.timerCalls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(flags.FBusy);
    EXPECT_FALSE(flags.FBrowserSeen);
}

TEST_F(BrowserWatcherTest, AFailingCleanOrListingStillEndsTheTick) {
    struct Case {
        const char* what;
        bool cleanThrows;
    };
    for (const Case c : {Case{"clean throws", true}, Case{"listing throws", false}}) {
        SCOPED_TRACE(c.what);
        TWatcherFlags caseFlags{false, true};
        FakeProcessList caseProcesses;
        FakeHost caseHost(caseFlags);
        caseHost.duringClean = [] { throw std::runtime_error("Cannot open file blist.dat"); };
        caseProcesses.Script(c.cleanThrows ? FakeProcessList::Names(kWithoutBrowser) : FakeProcessList::Throw());

        EXPECT_THROW(WatcherTick(caseFlags, caseProcesses, caseHost), std::runtime_error);

        EXPECT_FALSE(caseFlags.FBusy);
        EXPECT_EQ(caseHost.timerCalls, (std::vector<bool>{false, true}));
        // A failed listing leaves the mark; a failed clean clears it as the clean handler does,
        // so the next tick does not run the failing clean again.
        EXPECT_EQ(caseFlags.FBrowserSeen, !c.cleanThrows);
        EXPECT_EQ(caseHost.cleans, c.cleanThrows ? 1 : 0);

        // The watcher goes on at the next tick.
        caseProcesses.Script(FakeProcessList::Names(kWithBrowser));
        WatcherTick(caseFlags, caseProcesses, caseHost);
        EXPECT_TRUE(caseFlags.FBrowserSeen);
        EXPECT_EQ(caseProcesses.Calls(), 2);
    }
}

// "Detect Internet Explorer" switched off from the tray during a clean that a tick started.
TEST_F(BrowserWatcherTest, DetectionTurnedOffDuringTheCleanLeavesTheTimerOff) {
    flags.FBrowserSeen = true;
    host.duringClean = [&] {
        host.autoDetection = false;
        host.SetTimerEnabled(false);
    };

    Tick(FakeProcessList::Names(kWithoutBrowser));

    EXPECT_EQ(host.cleans, 1);
    EXPECT_FALSE(host.timerEnabled);
    EXPECT_EQ(host.timerCalls, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(flags.FBusy);
}

TEST_F(BrowserWatcherTest, DetectionTurnedBackOnDuringTheCleanRestartsTheTimer) {
    flags.FBrowserSeen = true;
    host.autoDetection = false;  // off when the tick began, on by its end
    host.duringClean = [&] { host.autoDetection = true; };

    Tick(FakeProcessList::Names(kWithoutBrowser));

    EXPECT_TRUE(host.timerEnabled);
}

TEST(BrowserProcessName, MatchesWholeLengthFoldingOnlyAsciiLetters) {
    struct Case {
        const char* name;
        bool browser;
    };
    const Case cases[] = {
        {"iexplore.exe", true},
        {"IEXPLORE.EXE", true},
        {"iExPlOrE.eXe", true},
        {"iexplore.exe ", false},
        {" iexplore.exe", false},
        {"iexplore.exe.lnk", false},
        {"iexplore.ex", false},
        {"xiexplore.exe", false},
        {"", false},
        {"iexplore\x0E" "exe", false},  // '.' is 0x2E: setting bit 0x20 is no case folding
        {"\xDD" "explore.exe", false},  // Turkish capital dotted I lowers to 'i' in its locale
        {"i\xC9xplore.exe", false},     // accented E: no accent folding
        {"i\xE9xplore.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBrowserProcessName(c.name), c.browser);
    }
    EXPECT_FALSE(IsBrowserProcessName(std::string_view("iexplore.exe\0", 13))) << "the whole length counts";
}

TEST(BrowserProcessName, FoldsNoBytesButAsciiLetters) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"A", "a", true},          {"Z", "z", true},          {"azAZ", "AZaz", true},
        {"\xC9", "\xE9", false},   {"\xC0", "\xE0", false},   {"\xDD", "i", false},
        {"\xDD", "\xFD", false},   {"@", "`", false},         {"[", "{", false},
        {"^", "~", false},         {"\x0E", ".", false},      {"a", "ab", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(static_cast<unsigned char>(c.a.empty() ? 0 : c.a[0])));
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.equal);
    }
}

TEST(WatcherTimerInterval, SecondsToMillisecondsWithNoTickForZero) {
    struct Case {
        int32_t seconds;
        uint32_t milliseconds;
    };
    const Case cases[] = {
        {5, 5000},       {1, 1000},         {600, 600000},          {0, 0},
        {-1, 0},         {INT32_MIN, 0},    {2147483, 2147483000u}, {2147484, 0x7FFFFFFFu},
        {INT32_MAX, 0x7FFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(WatcherTimerInterval(c.seconds), c.milliseconds);
    }
}

}  // namespace
}  // namespace brisora
