// msiexec, the installed files and registrations, and processes, seen from a test process.
#include "package_support.h"

#include <msi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace brisora::wintest {

namespace {

// The package's upgrade code: fixed for good, or installed copies would never be upgraded.
constexpr char kUpgradeCode[] = "{16587F52-B984-4CDF-BE38-7E73EBA87C4B}";
// The per-user Run key; the value under it is named "Brisora".
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The folder of the running test executable, ending in a backslash.
std::string BinDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.rfind('\\') + 1);
}

// The build tree: bin's parent.
std::string BuildDirectory() {
    std::string bin = BinDirectory();
    // Drops the trailing backslash so that rfind finds the parent's separator: "C:\b\bin\" becomes
    // "C:\b\bin", which gives "C:\b\".
    bin.pop_back();
    return bin.substr(0, bin.rfind('\\') + 1);
}

std::string WindowsPath(std::string path) {
    // The package paths come from build-time macros that may use forward slashes; these become
    // backslashes.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string FolderOf(int csidl) {
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return "<none>\\";
    return std::string(path) + "\\";
}

std::string StringValue(HKEY key, const char* name) {
    char value[512] = {};
    DWORD size = sizeof value;
    // Empty when the value is missing, is not REG_SZ, or does not fit in 512 bytes.
    if (RegGetValueA(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return {};
    return value;
}

struct MainWindowSearch {
    DWORD process;
    HWND found;
};

// EnumWindows callback. Returning FALSE stops the enumeration at the first match. The 16-byte
// buffers cut longer titles and class names short, so those can never equal the expected text.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<MainWindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[16] = {}, title[16] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    // The main window is the dialog titled "Brisora" that holds "Remove traces now!" (210).
    if (process == search.process && lstrcmpA(className, "#32770") == 0 && lstrcmpA(title, "Brisora") == 0 &&
        GetDlgItem(window, 210)) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string BesideTests(const char* name) { return BinDirectory() + name; }

std::string PackagePath() { return BuildDirectory() + WindowsPath(BRISORA_PACKAGE); }
std::string NextPackagePath() { return BuildDirectory() + WindowsPath(BRISORA_NEXT_PACKAGE); }

long RunMsiexec(const std::string& arguments) {
    // CreateProcessA may write to its command line, so it gets the buffer of a non-const string.
    std::string commandLine = "msiexec.exe " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << commandLine << ", error " << GetLastError();
        return -1;
    }
    CloseHandle(process.hThread);
    long code = -1;
    // Waits up to 120 s. Past that, or when the process cannot start, the result is -1, and the
    // process handle is closed either way.
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = static_cast<long>(exitCode);
    }
    CloseHandle(process.hProcess);
    return code;
}

std::string InstallFolder() { return FolderOf(CSIDL_LOCAL_APPDATA) + "Programs\\Brisora\\"; }
std::string MenuFolder() { return FolderOf(CSIDL_PROGRAMS) + "Brisora\\"; }

std::vector<std::string> InstalledProducts() {
    std::vector<std::string> products;
    // 39 bytes fit a 38-character braced GUID and its terminator. Enumeration runs from index 0
    // until the call stops returning ERROR_SUCCESS.
    char code[39] = {};
    for (DWORD index = 0; MsiEnumRelatedProductsA(kUpgradeCode, 0, index, code) == ERROR_SUCCESS; ++index)
        products.push_back(code);
    return products;
}

std::string ProductInfo(const std::string& productCode, const char* property) {
    char value[MAX_PATH * 2] = {};
    DWORD size = sizeof value;
    if (MsiGetProductInfoA(productCode.c_str(), property, value, &size) != ERROR_SUCCESS) return "<none>";
    return value;
}

UninstallEntry UninstallEntryOf(const std::string& productCode) {
    const std::string path = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + productCode;
    // Looks in the per-user uninstall key first, then the machine-wide one, and returns the first
    // one found. When neither opens, the result is a value-initialised entry.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        UninstallEntry entry{true, StringValue(key, "DisplayName"), StringValue(key, "DisplayVersion"),
                             StringValue(key, "Publisher")};
        RegCloseKey(key);
        return entry;
    }
    return {};
}

ShortcutTarget ReadShortcut(const std::string& lnkPath) {
    ShortcutTarget target;
    // CoUninitialize runs only when initialisation succeeded. S_FALSE, returned when COM is
    // already initialised on this thread, counts as success and needs the balancing call too.
    const HRESULT init = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            const std::wstring widePath(lnkPath.begin(), lnkPath.end());  // ASCII test paths
            if (SUCCEEDED(file->Load(widePath.c_str(), STGM_READ))) {
                char text[MAX_PATH * 2] = {};
                // SLGP_RAWPATH returns the stored path without expanding environment variables.
                if (SUCCEEDED(link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH))) target.path = text;
                // Cleared so that the arguments call starts from an empty buffer.
                text[0] = '\0';
                if (SUCCEEDED(link->GetArguments(text, sizeof text))) target.arguments = text;
            }
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return target;
}

std::string RunValue() {
    char value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Brisora", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

void SetRunValue(const std::string& command) {
    // The size includes the terminating zero, as REG_SZ data requires.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kRunKey, "Brisora", REG_SZ, command.c_str(),
                              static_cast<DWORD>(command.size() + 1)),
              ERROR_SUCCESS);
}

// The result is ignored, so deleting a value that is not there does nothing.
void DeleteRunValue() { RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "Brisora"); }

TStartedProcess::TStartedProcess(const std::string& exePath) {
    const std::string folder = exePath.substr(0, exePath.rfind('\\') + 1);
    std::string commandLine = "\"" + exePath + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Starts the program with its quoted path as the command line and its own folder as the
    // working directory. On failure it reports the error and returns without storing a handle.
    if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        ADD_FAILURE() << "cannot start " << exePath << ", error " << GetLastError();
        return;
    }
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    FId = process.dwProcessId;
}

TStartedProcess::~TStartedProcess() {
    if (!FProcess) return;
    // A process that has not exited yet is terminated with code 99 and given up to 5 s to go
    // before the handle is closed.
    if (WaitForExit(0) == -1) {
        TerminateProcess(FProcess, 99);  // a test that failed half-way
        WaitForSingleObject(FProcess, 5000);
    }
    CloseHandle(FProcess);
}

HWND TStartedProcess::MainWindow() const {
    MainWindowSearch search{FId, nullptr};
    // Scans all top-level windows every 50 ms for up to 10 s. Null when no matching window of this
    // process appears.
    for (int waited = 0; waited < 10000 && !search.found; waited += 50) {
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
}

long TStartedProcess::WaitForExit(DWORD milliseconds) const {
    // -1 when there is no process or it has not exited within the given time. A wait of 0 makes
    // this a check that does not block.
    if (!FProcess || WaitForSingleObject(FProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(FProcess, &code);
    return static_cast<long>(code);
}

}  // namespace brisora::wintest
