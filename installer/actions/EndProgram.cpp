// Ending the programs of the install folder through their own "Exit", and waiting for them.
#include "EndProgram.h"

#include <tlhelp32.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FolderPath.h"

namespace brisora::package {

namespace {

// The main window as any other process finds it: a dialog titled "Brisora" holding the
// "Remove traces now!" button; "Exit" is its menu command 217.
constexpr char kMainTitle[] = "Brisora";
constexpr int kIdCleanNow = 210;
constexpr WPARAM kIdExit = 217;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle Owned(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

std::wstring ImageOf(DWORD processId) {
    const UniqueHandle process = Owned(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring image(MAX_PATH * 4, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return {};
    image.resize(length);
    return image;
}

// Every process, other than this one, whose executable lies in `folder`.
std::vector<DWORD> ProcessesIn(const std::wstring& folder) {
    std::vector<DWORD> found;
    const UniqueHandle snapshot = Owned(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) continue;
        if (LiesIn(ImageOf(entry.th32ProcessID), folder)) found.push_back(entry.th32ProcessID);
    }
    return found;
}

struct MainWindowSearch {
    const std::vector<DWORD>* processes;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectMainWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<MainWindowSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::find(search.processes->begin(), search.processes->end(), process) == search.processes->end())
        return TRUE;
    char className[16] = {}, title[16] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    if (lstrcmpA(className, "#32770") == 0 && lstrcmpA(title, kMainTitle) == 0 && GetDlgItem(window, kIdCleanNow))
        search.windows.push_back(window);
    return TRUE;
}

}  // namespace

bool EndProgramsIn(const std::wstring& folder, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::vector<HWND> asked;
    for (;;) {
        const std::vector<DWORD> running = ProcessesIn(folder);
        if (running.empty()) return true;
        if (GetTickCount64() >= deadline) return false;
        // Searched again on every round: a copy that was still starting shows its window later.
        MainWindowSearch search{&running, {}};
        EnumWindows(CollectMainWindow, reinterpret_cast<LPARAM>(&search));
        for (HWND window : search.windows) {
            if (std::find(asked.begin(), asked.end(), window) != asked.end()) continue;
            PostMessageA(window, WM_COMMAND, kIdExit, 0);
            asked.push_back(window);
        }
        Sleep(100);
    }
}

}  // namespace brisora::package
