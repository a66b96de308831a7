// Drives brisora.exe as a user's other programs would: started as a process from its own folder
// (so its black list is its own), its windows found by process, messages sent from outside.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace brisora::wintest {

// The main window's command ids and private messages, as any other process sends them.
inline constexpr UINT kWmBrowserSeen = 0x498, kWmBrowserClosed = 0x499, kWmCleanNow = 0x49A, kWmShowWizard = 0x49B;
inline constexpr UINT kWmTrayNotify = WM_APP + 1;
inline constexpr int kIdCleanNow = 210, kIdShowSiteList = 211, kIdShowPrefs = 212, kIdIEAutodetect = 213,
                     kIdSilentMode = 214, kIdExit = 217, kIdMinimize = 201;

// A click and a right click on the tray icon as the shell reports them: both callback shapes
// are sent (a shell that took NOTIFYICON_VERSION_4 sends NIN_SELECT and WM_CONTEXTMENU with the
// icon's id, an older one the button releases); the program acts on the one of its version.
void ClickTrayIcon(HWND main);
void RightClickTrayIcon(HWND main);

// The notifications the shell shows now (Wine's tray draws each as a balloon tool tip in its
// own process): "title\ntext" of each, read from the balloon windows of other processes.
std::vector<std::string> ShownNotifications();

// The control `id` anywhere below `window` (dialog pages included); null when there is none.
HWND FindControl(HWND window, int id);

// The program's settings key under HKCU: values set before a start, read after an exit.
void SetSetting(const char* name, DWORD value);
DWORD GetSetting(const char* name, DWORD missing = 0xFFFFFFFF);
void DeleteSettings();
// Lets nobody set values in the settings key (the program's saves fail), or every access again.
void DenySettingsWrites(bool deny);

// A fresh start for a test of the program: an empty URL cache, and settings for a clean of all
// traces without dialogs, a watcher period of one second but no watcher, no clean at start.
void ResetCacheAndSettings();

// Where the private copy of brisora.exe lives (its black list goes beside it).
std::string ProgramFolder();

class TProgram {
public:
    explicit TProgram(const std::vector<std::string>& arguments = {});
    ~TProgram();  // ends the program if it still runs
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return FProcess != nullptr; }
    DWORD Id() const { return FId; }
    HANDLE Process() const { return FProcess; }
    // The main window, once it exists (waits up to 10 s); null if it never came.
    HWND MainWindow();
    // The exit code once the process ended within `milliseconds`; -1 when it still runs.
    long WaitForExit(DWORD milliseconds);
    // "Exit" as the user chooses it; the exit code (-1 when it did not end).
    long Exit();
    // Top-level dialogs of the program titled `title` that are not the main window.
    std::vector<HWND> Dialogs(const std::string& title) const;
    // The hidden application window that owns the main window and carries the task-bar button.
    HWND ApplicationWindow() { return MainWindow() ? GetWindow(MainWindow(), GW_OWNER) : nullptr; }
    // True when the program answers a message within `milliseconds`.
    bool Responds(DWORD milliseconds = 5000);

private:
    HANDLE FProcess = nullptr;
    DWORD FId = 0;
    HWND FMain = nullptr;
};

// Waits up to `milliseconds` for `condition`; true when it came.
template <class Condition>
bool WaitFor(Condition condition, DWORD milliseconds = 15000) {
    for (DWORD waited = 0; waited < milliseconds; waited += 50) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

bool FileExists(const std::string& path);

// A running stand-in browser: a copy of a small program of ours named iexplore.exe.
class TStandInBrowser {
public:
    TStandInBrowser();
    ~TStandInBrowser();
    void End();

private:
    HANDLE FProcess = nullptr;
};

}  // namespace brisora::wintest
