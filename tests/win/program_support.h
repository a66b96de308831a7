// Drives brisora.exe as a user's other programs would: started as a process from its own folder
// (so its black list is its own), its windows found by process, messages sent from outside.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace brisora::wintest {

// The main window's command ids and private messages, as any other process sends them.
inline constexpr UINT kWmCleanNow = 0x49A;
inline constexpr UINT kWmTrayNotify = WM_APP + 1;
inline constexpr int kIdCleanNow = 210, kIdSilentMode = 214, kIdExit = 217, kIdMinimize = 201;

// The program's settings key under HKCU: values set before a start, read after an exit.
void SetSetting(const char* name, DWORD value);
DWORD GetSetting(const char* name, DWORD missing = 0xFFFFFFFF);
void DeleteSettings();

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
