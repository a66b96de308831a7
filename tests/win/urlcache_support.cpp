// Process and cache helpers of the URL-cache Wine tests.
#include "urlcache_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/IECache.h"
#include "platform/win32/UrlCacheWin32.h"

namespace brisora::wintest {

// Cuts the module path after its last backslash. A path with no backslash gives npos + 1 = 0, so
// an empty string.
std::string Directory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.rfind('\\') + 1);
}

// The folder is named tag-pid under the temp path. CreateDirectoryA's result is not checked, so a
// folder that already exists is reused, and CopyFileA with FALSE overwrites an old copy.
std::string PrivateCopyOf(const std::string& exe, const std::string& tag) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + tag + "-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + exe;
    return CopyFileA((Directory() + exe).c_str(), copy.c_str(), FALSE) ? copy : std::string();
}

namespace {

// With 0 as the unique number, GetTempFileNameA creates the empty file and returns its unique
// name; callers overwrite it and delete it afterwards.
std::string TempFile(const char* prefix) {
    char dir[MAX_PATH] = {}, name[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, prefix, 0, name);
    return name;
}

// Reads the file whole in binary, then drops each '\r' that directly precedes '\n'. For example
// "a\r\nb\r" becomes "a\nb\r"; a lone '\r' stays.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string out = text.str(), clean;
    for (size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')) clean += out[i];
    return clean;
}

// Closes the handle at scope end. The test skips null and INVALID_HANDLE_VALUE, since CreateFileA
// fails with the latter.
struct Handle {
    HANDLE value;
    ~Handle() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

HANDLE InheritableFile(const std::string& path) {
    // bInheritHandle TRUE lets the child receive the handle. CREATE_ALWAYS truncates the temp
    // file, and FILE_SHARE_READ keeps it readable.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
}

}  // namespace

ToolRun RunTool(const std::string& exe, const std::vector<std::string>& arguments) {
    return RunProgram(Directory() + exe, arguments);
}

namespace {

std::wstring WideFromAnsi(const std::string& text) {
    // Sized by bytes, then shrunk to the count MultiByteToWideChar wrote; a failed conversion
    // returns 0, so the result is empty.
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// A started program whose output goes to two files.
struct StartedRun {
    std::string path, outPath, errPath;
    HANDLE process = nullptr;
};

// Starts `path` with the arguments (quoted) through the wide API, as CreateProcessA would after
// converting them from the code page; no process when it can't be started (a test failure).
StartedRun Start(const std::string& path, const std::vector<std::wstring>& arguments) {
    // The output files exist before the start, so Finish can read and delete them even when the
    // start fails.
    StartedRun run{path, TempFile("out"), TempFile("err")};
    // The Handle wrappers close the parent's copies on return; the child keeps its own inherited
    // ones.
    Handle out{InheritableFile(run.outPath)}, err{InheritableFile(run.errPath)};
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // Standard input comes from NUL, so a tool that reads input sees end of file at once.
    Handle in{CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr)};
    const std::wstring widePath = WideFromAnsi(path);
    std::wstring commandLine = L"\"" + widePath + L"\"";
    // Each argument is wrapped in double quotes as it stands.
    for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.value;
    startup.hStdOutput = out.value;
    startup.hStdError = err.value;
    PROCESS_INFORMATION process{};
    // Under load Wine now and then fails a start with ERROR_INTERNAL_ERROR; a moment later
    // the same start goes through.
    bool started = false;
    // At most three attempts, 200 ms apart. Only ERROR_INTERNAL_ERROR is retried; any other error
    // stops at once.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        // Inheritance TRUE is what hands the three standard handles over. commandLine.data() is
        // writable, as CreateProcessW requires.
        started = CreateProcessW(widePath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process) != FALSE;
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
        if (!started) Sleep(200);
    }
    // run.process stays null, so Finish reports exit code -1 with whatever the files hold.
    if (!started) {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        return run;
    }
    // Only the process handle is needed for the wait and the exit code.
    CloseHandle(process.hThread);
    run.process = process.hProcess;
    return run;
}

// Waits for the program's end; its exit code and output.
ToolRun Finish(StartedRun& started) {
    ToolRun run;
    if (started.process) {
        Handle process{started.process};
        // 120000 ms, two minutes; a program still running then is terminated with code 99 and the
        // test fails.
        if (WaitForSingleObject(process.value, 120000) != WAIT_OBJECT_0) {
            TerminateProcess(process.value, 99);
            ADD_FAILURE() << started.path << " did not finish";
        }
        DWORD code = 0;
        GetExitCodeProcess(process.value, &code);
        run.exitCode = static_cast<int>(code);
    }
    // The files are read only after the process ended, so its output is complete; both are deleted
    // afterwards.
    run.out = ReadAll(started.outPath);
    run.err = ReadAll(started.errPath);
    DeleteFileA(started.outPath.c_str());
    DeleteFileA(started.errPath.c_str());
    return run;
}

std::vector<std::wstring> WideArguments(const std::vector<std::string>& arguments) {
    std::vector<std::wstring> wide;
    for (const std::string& argument : arguments) wide.push_back(WideFromAnsi(argument));
    return wide;
}

}  // namespace

ToolRun RunProgram(const std::string& path, const std::vector<std::string>& arguments) {
    StartedRun started = Start(path, WideArguments(arguments));
    return Finish(started);
}

// Takes the arguments as given, with no code-page conversion.
ToolRun RunProgramWide(const std::string& path, const std::vector<std::wstring>& arguments) {
    StartedRun started = Start(path, arguments);
    return Finish(started);
}

std::vector<ToolRun> RunProgramMany(const std::string& path, const std::vector<std::vector<std::string>>& runs,
                                    size_t atOnce) {
    std::vector<ToolRun> results(runs.size());
    std::vector<std::pair<size_t, StartedRun>> running;
    // Each round starts runs until atOnce are running, then waits for the oldest. With 5 runs and
    // atOnce 2: start 0 and 1, finish 0, start 2, finish 1, start 3, and so on.
    for (size_t next = 0; next < runs.size() || !running.empty();) {
        while (next < runs.size() && running.size() < atOnce) {
            running.emplace_back(next, Start(path, WideArguments(runs[next])));
            ++next;
        }
        // The oldest first: the others run on meanwhile.
        results[running.front().first] = Finish(running.front().second);
        running.erase(running.begin());
    }
    return results;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splits on '\n'; a final newline adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> Seed(const std::string& fixture) {
    const std::string path = TempFile("fix");
    // Written in binary, so bytes such as 0xE9 reach cacheseed unchanged.
    std::ofstream(path, std::ios::binary) << fixture;
    const ToolRun run = RunTool("cacheseed.exe", {path});
    DeleteFileA(path.c_str());
    // cacheseed's standard error is shown when it fails; the returned map then holds whatever it
    // printed.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> seeded;
    for (const std::string& line : Lines(run.out)) {
        const size_t tab = line.find('\t');
        // Each "URL<tab>path" line becomes one pair; lines without a tab are skipped, and a
        // repeated URL keeps its last path.
        if (tab != std::string::npos) seeded[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return seeded;
}

void ClearUrlCache() {
    TIECache cache(PlatformUrlCache());
    cache.SetFilterOptions(TFilterOptions::All());
    std::vector<std::string> urls;
    // URLs are collected during the walk and deleted only after it ends, so the walk runs over an
    // unchanged cache. Failed deletes are ignored.
    cache.SetOnEntry([&](TIECache& sender, bool&) { urls.push_back(sender.EntryInfo().SourceUrlName); });
    cache.RetrieveEntries(0);
    for (const std::string& url : urls) cache.DeleteEntry(url);
}

std::string LongUrl() {
    const std::string head = "http://www.longurl.test/", tail = ".htm";
    // Exactly 6,000 characters: the head has 24 and the tail 4, so there are 5,972 'a's.
    return head + std::string(6000 - head.size() - tail.size(), 'a') + tail;
}

const std::map<std::string, std::string>& BaseCache() {
    // A function-local static, built once on the first call: the cache is cleared and seeded only
    // then. Later calls return the same map without touching the cache.
    static const std::map<std::string, std::string> seeded = [] {
        ClearUrlCache();
        return Seed(
            "# three sites, one of them also under another port\n"
            "content http://www.alpha.test/index.htm index.htm 1000\n"
            "content http://www.alpha.test/img/logo.gif logo.gif 2000\n"
            "content http://www.alpha.test/img/PHOTO.JPG PHOTO.JPG 3000\n"
            "content http://www.alpha.test/app.js app.js 400\n"
            "content http://www.alpha.test/feed feed 50\n"
            "content http://alpha.test:8080/port.htm port.htm 60\n"
            "cookie http://www.alpha.test/ id=1\n"
            "history http://www.alpha.test/\n"
            "history http://www.alpha.test/img/\n"
            "content http://beta.test/b.html b.html 700\n"
            "cookie http://beta.test/ s=2\n"
            "history http://beta.test/b.html\n"
            "content http://www.caf\xE9.test/\xC0\xFF\x80.htm \xE9t\xE9.htm 70\n"
            "content " + LongUrl() + " long.htm 80\n");
    }();
    return seeded;
}

}  // namespace brisora::wintest
