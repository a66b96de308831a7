// The Win32 process listing under Wine: both methods (and the Windows 2000 variant) list this
// program and a started stand-in browser, which is gone once terminated; missing libraries or
// entry points fail the listing without stopping the program; the method by Windows version.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/BrowserWatcher.h"
#include "platform/ProcessList.h"
#include "platform/win32/ProcessListWin32.h"

namespace brisora {
namespace {

// Pairs a label for SCOPED_TRACE with the plan it names.
struct NamedPlan {
    const char* name;
    ProcessListPlan plan;
};

// Each plan is {method, moduleBaseNames, systemProcessIsId2}, going by the fields compared further
// down. Later tests pick them by index: 0 plain ToolHelp32, 1 the Windows 2000 variant, 2 PSAPI.
const NamedPlan kPlans[] = {
    {"ToolHelp32", {ProcessListMethod::ToolHelp32, false, false}},
    {"ToolHelp32 with module names (Windows 2000)", {ProcessListMethod::ToolHelp32, true, false}},
    {"PSAPI", {ProcessListMethod::Psapi, false, false}},
};

// Keeps the trailing backslash: "C:\t\bin\x.exe" gives "C:\t\bin\".
std::string ExeDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1);
}

// "C:\t\bin\x.exe" gives "x.exe", which is how the listing names this program.
std::string OwnBaseName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path);
    return full.substr(full.find_last_of('\\') + 1);
}

// Seeding the list with "stale entry" shows whether the listing replaces the list's contents or
// appends to them.
std::vector<std::string> List(const ProcessListPlan& plan, const ProcessListLibraries& libraries = {}) {
    std::vector<std::string> names = {"stale entry"};
    EXPECT_TRUE(ListRunningProcessesWith(plan, names, libraries));
    return names;
}

int CountBrowsers(const std::vector<std::string>& names) {
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& n) { return IsBrowserProcessName(n); }));
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Besides finding this program, every name must be non-empty, carry no backslash, and none may
// count as a browser before one is started.
TEST(ProcessListWin32, EveryMethodListsThisProgramByBaseName) {
    const std::string self = OwnBaseName();
    for (const NamedPlan& p : kPlans) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> names = List(p.plan);
        EXPECT_TRUE(Contains(names, self)) << self;
        EXPECT_FALSE(Contains(names, "stale entry"));
        for (const std::string& name : names) {
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find('\\'), std::string::npos) << name;
        }
        EXPECT_EQ(CountBrowsers(names), 0);
    }
    std::vector<std::string> system;
    // The listing chosen for the running system must find this program too.
    ASSERT_TRUE(SystemProcessList().ListRunningProcesses(system));
    EXPECT_TRUE(Contains(system, self));
}

// Started by explicit path: every prefix has its own iexplore.exe on the search path.
class StandInBrowser {
public:
    StandInBrowser() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "brisora-watch-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir_.c_str(), nullptr);
        path_ = dir_ + "\\iexplore.exe";
        // A failed copy leaves started_ false, and the test's ASSERT reports it.
        if (!CopyFileA((ExeDirectory() + "browser_stand_in.exe").c_str(), path_.c_str(), FALSE)) return;
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        // CreateProcessA may write into the command line, so it gets the string's writable buffer.
        std::string commandLine = "\"" + path_ + "\"";
        if (CreateProcessA(path_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(),
                           &startup, &process_)) {
            CloseHandle(process_.hThread);
            started_ = true;
        }
    }
    // Terminate runs first because the file of a running program can't be deleted.
    ~StandInBrowser() {
        Terminate();
        DeleteFileA(path_.c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    bool Started() const { return started_; }
    void Terminate() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 0);
        // Waiting up to 10 s lets the process be gone before the next listing looks for it.
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hProcess);
        started_ = false;
    }

private:
    std::string dir_, path_;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

TEST(ProcessListWin32, AStartedBrowserIsListedUntilItEnds) {
    StandInBrowser browser;
    ASSERT_TRUE(browser.Started()) << "could not start the stand-in iexplore.exe";
    for (const NamedPlan& p : kPlans) {
        SCOPED_TRACE(p.name);
        const std::vector<std::string> names = List(p.plan);
        EXPECT_EQ(CountBrowsers(names), 1);
        EXPECT_TRUE(Contains(names, "iexplore.exe"));
    }

    browser.Terminate();

    for (const NamedPlan& p : kPlans) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(CountBrowsers(List(p.plan)), 0);
    }
}

TEST(ProcessListWin32, MissingLibrariesOrEntryPointsFailTheListing) {
    struct Case {
        const char* what;
        ProcessListPlan plan;
        ProcessListLibraries libraries;
    };
    // user32.dll, once loaded, is a library that exports none of the entry points.
    ASSERT_NE(LoadLibraryA("user32.dll"), nullptr);
    const Case cases[] = {
        {"no ToolHelp32 library", kPlans[0].plan, {"nosuchlib.dll", "PSAPI.dll"}},
        {"no ToolHelp32 entry points", kPlans[0].plan, {"user32.dll", "PSAPI.dll"}},
        {"no PSAPI library", kPlans[2].plan, {"kernel32.dll", "nosuchlib.dll"}},
        {"no PSAPI entry points", kPlans[2].plan, {"kernel32.dll", "user32.dll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names = {"stale entry"};
        // Each case names a missing library or one that lacks the entry points. Failing must also
        // empty the list, which is checked next.
        EXPECT_FALSE(ListRunningProcessesWith(c.plan, names, c.libraries));
        EXPECT_TRUE(names.empty());
    }
}

TEST(ProcessListWin32, Windows2000WithoutPsapiFallsBackToTheSnapshotNames) {
    // With PSAPI missing or exporting nothing, the Windows 2000 plan still finds this program by
    // its snapshot name.
    for (const char* psapi : {"nosuchlib.dll", "user32.dll"}) {
        SCOPED_TRACE(psapi);
        LoadLibraryA("user32.dll");
        EXPECT_TRUE(Contains(List(kPlans[1].plan, {"kernel32.dll", psapi}), OwnBaseName()));
    }
}

TEST(ProcessListWin32, SnapshotNamesLoseTheirPath) {
    struct Case {
        const char* exeFile;
        const char* name;
    };
    // Both separators are cut off; a trailing separator or an empty input gives an empty name.
    const Case cases[] = {
        {"C:\\PROGRAM FILES\\INTERNET EXPLORER\\IEXPLORE.EXE", "IEXPLORE.EXE"},
        {"C:\\WINDOWS\\EXPLORER.EXE", "EXPLORER.EXE"},
        {"iexplore.exe", "iexplore.exe"},
        {"C:/Program Files/iexplore.exe", "iexplore.exe"},
        {"C:\\dir\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapshotBaseName(c.exeFile), c.name) << c.exeFile;
}

TEST(ProcessListWin32, MethodFollowsTheWindowsVersion) {
    struct Case {
        const char* version;
        uint32_t platformId, major, minor;
        ProcessListPlan plan;
    };
    // NT before 5.0 uses PSAPI, with NT 4.0 alone expecting the System process as id 2. NT 5.0
    // uses ToolHelp32 with module names; later NT, the 9x line and Win32s use plain ToolHelp32.
    const Case cases[] = {
        {"NT 3.1", VER_PLATFORM_WIN32_NT, 3, 10, {ProcessListMethod::Psapi, false, false}},
        {"NT 3.51", VER_PLATFORM_WIN32_NT, 3, 51, {ProcessListMethod::Psapi, false, false}},
        {"NT 4.0", VER_PLATFORM_WIN32_NT, 4, 0, {ProcessListMethod::Psapi, false, true}},
        {"2000", VER_PLATFORM_WIN32_NT, 5, 0, {ProcessListMethod::ToolHelp32, true, false}},
        {"XP", VER_PLATFORM_WIN32_NT, 5, 1, {ProcessListMethod::ToolHelp32, false, false}},
        {"10", VER_PLATFORM_WIN32_NT, 10, 0, {ProcessListMethod::ToolHelp32, false, false}},
        {"95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, {ProcessListMethod::ToolHelp32, false, false}},
        {"Me", VER_PLATFORM_WIN32_WINDOWS, 4, 90, {ProcessListMethod::ToolHelp32, false, false}},
        {"Win32s", VER_PLATFORM_WIN32s, 3, 11, {ProcessListMethod::ToolHelp32, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const ProcessListPlan plan = ProcessListPlanFor(c.platformId, c.major, c.minor);
        EXPECT_EQ(plan.method, c.plan.method);
        EXPECT_EQ(plan.moduleBaseNames, c.plan.moduleBaseNames);
        EXPECT_EQ(plan.systemProcessIsId2, c.plan.systemProcessIsId2);
    }
}

}  // namespace
}  // namespace brisora
