// Starting, finding and ending brisora.exe from a test process.
#include "program_support.h"

#include <sddl.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cwchar>

#include <gtest/gtest.h>

#include "urlcache_support.h"

namespace brisora::wintest {

namespace {

constexpr char kKey[] = "Software\\Halvorn\\Brisora";

// Filter and result of one EnumWindows pass: the process id and exact title to match, whether the
// main window or the other dialogs are wanted, and the matches in enumeration order.
struct FoundWindows {
    DWORD process;
    std::string title;
    bool mainWindow;
    std::vector<HWND> windows;
};

// Keeps a top-level window only when it belongs to the process, has the standard dialog class
// "#32770" and exactly the wanted title. Returning TRUE every time lets the enumeration visit all
// windows. GetWindowTextA truncates titles past 255 characters, so such a title never matches.
BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
    auto& found = *reinterpret_cast<FoundWindows*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char cls[32] = {}, title[256] = {};
    GetClassNameA(window, cls, sizeof cls);
    GetWindowTextA(window, title, sizeof title);
    if (process != found.process || std::string(cls) != "#32770" || found.title != title) return TRUE;
    // The main window is the one with "Remove traces now!".
    if ((GetDlgItem(window, kIdCleanNow) != nullptr) == found.mainWindow) found.windows.push_back(window);
    return TRUE;
}

// The filter lives on this stack frame for the whole synchronous enumeration, so its address can
// travel as the LPARAM. The result is empty when nothing matches.
std::vector<HWND> WindowsOf(DWORD process, const std::string& title, bool mainWindow) {
    FoundWindows found{process, title, mainWindow, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

}  // namespace

// Writes a REG_DWORD, creating the key when absent. A failed open makes ASSERT_EQ return from this
// void helper and marks the test as failed; the write's own result is not checked.
void SetSetting(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// RegGetValueA fails for an absent key, an absent value or a value that is not a DWORD. Each case
// yields `missing` (0xFFFFFFFF by default), so a test can tell "never saved" from 0.
DWORD GetSetting(const char* name, DWORD missing) {
    DWORD value = missing, size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return missing;
    return value;
}

void DeleteSettings() { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

// Deleting first drops values an earlier test wrote (SecLevel, for one). The five values are then
// written anew, so each test starts from exactly these.
void ResetCacheAndSettings() {
    ClearUrlCache();
    DeleteSettings();
    SetSetting("IEDetectPeriod", 1);
    SetSetting("RemoveAll", 1);
    SetSetting("ShowConfirms", 0);
    SetSetting("IEAutoDetection", 0);
    SetSetting("AutoCleanOnProgStartUp", 0);
}

// The key is opened with only WRITE_DAC. "P" marks the DACL protected, so no inherited entry joins
// it. Calling with false restores the all-access DACL.
void DenySettingsWrites(bool deny) {
    // Everyone: all access, with "set value" (0x2) denied first when asked. Wine checks key DACLs.
    const char* descriptor = deny ? "D:P(D;;0x2;;;WD)(A;;KA;;;WD)" : "D:P(A;;KA;;;WD)";
    PSECURITY_DESCRIPTOR security = nullptr;
    // The system allocates the converted descriptor; it is freed with LocalFree once it has been
    // applied to the key.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor, SDDL_REVISION_1, &security, nullptr));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, WRITE_DAC, nullptr, &key, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(security);
}

// The function-local static runs the lambda once per test process. The folder is therefore
// created, and brisora.exe copied from Directory(), only on the first call; later calls return the
// same path.
std::string ProgramFolder() {
    static const std::string folder = [] {
        const std::string dir = "C:\\brisora-program\\";
        CreateDirectoryA(dir.c_str(), nullptr);
        // FALSE lets the copy overwrite one left by an earlier run.
        CopyFileA((Directory() + "brisora.exe").c_str(), (dir + "brisora.exe").c_str(), FALSE);
        return dir;
    }();
    return folder;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The path is quoted, but arguments are appended unquoted, one space apart, so an argument
// containing spaces reaches the program as several. The working directory is the program folder,
// so relative files resolve beside the copy.
TProgram::TProgram(const std::vector<std::string>& arguments) {
    const std::string path = ProgramFolder() + "brisora.exe";
    std::string commandLine = "\"" + path + "\"";
    for (const std::string& argument : arguments) commandLine += " " + argument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command-line buffer, hence the non-const data() of a local
    // string.
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        ProgramFolder().c_str(), &startup, &process)) {
        ADD_FAILURE() << "cannot start " << path << ", error " << GetLastError();
        return;
    }
    // Only the process handle is kept. The destructor closes it, so TProgram is not copyable.
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    FId = process.dwProcessId;
}

// WaitForExit(0) polls without waiting, and -1 means the process still runs. It is then ended with
// code 99 and given up to 5 s to go before the handle closes.
TProgram::~TProgram() {
    if (!FProcess) return;
    if (WaitForExit(0) == -1) {
        // A test that failed half-way: end the program the hard way so the next test starts clean.
        TerminateProcess(FProcess, 99);
        WaitForSingleObject(FProcess, 5000);
    }
    CloseHandle(FProcess);
}

// A cached window is reused while IsWindow still confirms it. Otherwise WaitFor polls every 50 ms
// for up to 10 s and keeps the first match, leaving FMain null if none ever appears.
HWND TProgram::MainWindow() {
    if (FMain && IsWindow(FMain)) return FMain;
    WaitFor([this] {
        const auto found = WindowsOf(FId, "Brisora", true);
        FMain = found.empty() ? nullptr : found.front();
        return FMain != nullptr;
    }, 10000);
    return FMain;
}

// Returns -1 when there is no process, the wait times out or the wait fails; otherwise it returns
// the exit code.
long TProgram::WaitForExit(DWORD milliseconds) {
    if (!FProcess || WaitForSingleObject(FProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(FProcess, &code);
    return static_cast<long>(code);
}

// PostMessageA returns at once, so the wait does the rest. Without a main window nothing is
// posted, and the result is -1 unless the process ends by itself within 10 s.
long TProgram::Exit() {
    if (HWND main = MainWindow()) PostMessageA(main, WM_COMMAND, kIdExit, 0);
    return WaitForExit(10000);
}

std::vector<HWND> TProgram::Dialogs(const std::string& title) const { return WindowsOf(FId, title, false); }

// WM_NULL does nothing in the program. SendMessageTimeoutA returns nonzero only if the window's
// thread handled it within `milliseconds`, so a thread that stops pumping messages gives false.
bool TProgram::Responds(DWORD milliseconds) {
    DWORD_PTR ignored = 0;
    HWND main = MainWindow();
    return main && SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, milliseconds, &ignored) != 0;
}

void ClickTrayIcon(HWND main) {
    PostMessageA(main, kWmTrayNotify, 0, WM_LBUTTONUP);
    // The second form carries the event in the low word and 1 in the high word.
    PostMessageA(main, kWmTrayNotify, 0, MAKELPARAM(NIN_SELECT, 1));
}

void RightClickTrayIcon(HWND main) {
    PostMessageA(main, kWmTrayNotify, 0, WM_RBUTTONUP);
    PostMessageA(main, kWmTrayNotify, 0, MAKELPARAM(WM_CONTEXTMENU, 1));
}

namespace {

// A tool tip's text lives in its own process: the request and the answer go through memory
// allocated there.
std::string RemoteToolTipText(HWND tip, UINT getMessage, bool title) {
    DWORD process = 0;
    GetWindowThreadProcessId(tip, &process);
    HANDLE handle = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!handle) return {};
    constexpr SIZE_T kChars = 512;
    // One block holds the tool info, the title request and a 512-character text buffer, in that
    // order. The text comes last so either request can point into it.
    auto* remote = static_cast<char*>(
        VirtualAllocEx(handle, nullptr, sizeof(TTTOOLINFOW) + sizeof(TTGETTITLE) + kChars * sizeof(wchar_t),
                       MEM_COMMIT, PAGE_READWRITE));
    std::wstring text(kChars, L'\0');
    if (remote) {
        auto* remoteText = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW) + sizeof(TTGETTITLE));
        if (title) {
            TTGETTITLE request{sizeof request, 0, static_cast<UINT>(kChars), remoteText};
            WriteProcessMemory(handle, remote, &request, sizeof request, nullptr);
            SendMessageW(tip, getMessage, 0, reinterpret_cast<LPARAM>(remote));
        } else {
            // TTM_ENUMTOOLSW with index 0 fills in the first tool. Its text pointer is then
            // replaced by the remote buffer before TTM_GETTEXTW is sent with kChars as the size.
            // When there is no tool, the freshly committed, zero-filled buffer reads back as an
            // empty string.
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            WriteProcessMemory(handle, remote, &tool, sizeof tool, nullptr);
            if (SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(remote))) {
                ReadProcessMemory(handle, remote, &tool, sizeof tool, nullptr);
                tool.lpszText = remoteText;
                WriteProcessMemory(handle, remote, &tool, sizeof tool, nullptr);
                SendMessageW(tip, getMessage, kChars, reinterpret_cast<LPARAM>(remote));
            }
        }
        // The whole buffer is read back regardless of the text's length.
        ReadProcessMemory(handle, remoteText, text.data(), kChars * sizeof(wchar_t), nullptr);
        VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
    }
    CloseHandle(handle);
    // The text is cut at the first null, or kept at 512 characters when there is none.
    text.resize(wcsnlen(text.c_str(), kChars));
    // Two bytes per wide character plus one covers double-byte code pages. The explicit input
    // length means no terminator is written, and a conversion failure returns 0, which leaves an
    // empty string.
    std::string narrow(text.size() * 2 + 1, '\0');
    narrow.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                                          narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                          nullptr)));
    return narrow;
}

// Accepts visible tool tips with the balloon style from any process, not only the program's.
BOOL CALLBACK CollectBalloon(HWND window, LPARAM data) {
    char cls[32] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) != TOOLTIPS_CLASSA || !IsWindowVisible(window) ||
        !(GetWindowLongA(window, GWL_STYLE) & TTS_BALLOON))
        return TRUE;
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(RemoteToolTipText(window, TTM_GETTITLE, true) + "\n" +
                                                                 RemoteToolTipText(window, TTM_GETTEXTW, false));
    return TRUE;
}

}  // namespace

// Results follow EnumWindows order; the vector is empty when no balloon is visible.
std::vector<std::string> ShownNotifications() {
    std::vector<std::string> shown;
    EnumWindows(CollectBalloon, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

namespace {
// Returning FALSE ends the enumeration at the first child with the id.
BOOL CALLBACK MatchControl(HWND child, LPARAM data) {
    auto& found = *reinterpret_cast<std::pair<int, HWND>*>(data);
    if (GetDlgCtrlID(child) != found.first) return TRUE;
    found.second = child;
    return FALSE;
}
}  // namespace

// When two descendants share an id, the one the enumeration visits first is returned.
HWND FindControl(HWND window, int id) {
    std::pair<int, HWND> found{id, nullptr};
    EnumChildWindows(window, MatchControl, reinterpret_cast<LPARAM>(&found));  // all descendants
    return found.second;
}

TStandInBrowser::TStandInBrowser() {
    // Every copy sits in its own folder: two stand-ins are two processes of one name.
    static int count = 0;
    const std::string dir = ProgramFolder() + "browser" + std::to_string(++count) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string path = dir + "iexplore.exe";
    CopyFileA((Directory() + "browser_stand_in.exe").c_str(), path.c_str(), FALSE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = "\"" + path + "\"";
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start the stand-in browser, error " << GetLastError();
        return;
    }
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
}

TStandInBrowser::~TStandInBrowser() { End(); }

// Clearing FProcess makes a second End, or the destructor after an explicit End, do nothing.
void TStandInBrowser::End() {
    if (!FProcess) return;
    TerminateProcess(FProcess, 0);
    WaitForSingleObject(FProcess, 5000);
    CloseHandle(FProcess);
    FProcess = nullptr;
}

}  // namespace brisora::wintest
