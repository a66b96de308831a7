// brisora.exe: settings first, one copy only, then the main window in the tray and the loop.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>

#include "app/LanguageKit.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "dialogs/About.h"
#include "dialogs/WizardDlg.h"
#include "dialogs/restorefrm.h"
#include "platform/CrashFilter.h"
#include "platform/ProcessList.h"
#include "store/Options.h"
#include "ui/Application.h"
#include "ui/ApplicationWindow.h"
#include "ui/ErrorReport.h"
#include "ui/MessageLoop.h"

namespace {

// A fault nothing caught: one box, then the process ends with a non-zero code.
void ReportCrash(const brisora::CrashInfo& crash) noexcept {
    const brisora::CrashText text = brisora::DescribeCrash(crash);
    char message[256];
    if (crash.inUrlCacheLibrary)
        wsprintfA(message,
                  "Brisora stopped: the browser's cache index is damaged, and the system's cache library "
                  "failed reading it (%s).",
                  text.text);
    else
        wsprintfA(message, "Brisora stopped after an unexpected error (%s).", text.text);
    MessageBoxA(nullptr, message, brisora::kApplicationTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Asks the running copy to come to the front. Synchronous, as the running copy expects; a hung
// top-level window of another program can't hold this copy for ever.
void WakeRunningCopy() {
    const UINT restore = brisora::TfrmMain::RestoreMessage();
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(HWND_BROADCAST, restore, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &ignored);
}

int RunProgram() {
    using namespace brisora;
    TApplicationWindow application(kApplicationTitle);
    if (!application.Handle()) return 1;
    int exitCode = 1;
    bool sessionEnded = false;
    {
        TfrmMain main(application, SystemProcessList(),
                      TMainWindowDialogs{ShowBlackListEditor, ShowPreferences, ShowSetupWizard, ShowAboutBox});
        if (!main.Create(StartRequestOf(__argc, __argv))) return 1;
        // Starts minimized: only the tray icon shows.
        application.Minimize();
        exitCode = RunMessageLoop();
        sessionEnded = main.SessionEnded();
    }  // the main window is destroyed before the settings are saved
    if (sessionEnded) {
        // Saved at the session's end already; at log-off no box may show.
        try {
            Options.Save();
        } catch (...) {
        }
    } else {
        RunGuarded(nullptr, [] { Options.Save(); });
    }
    return exitCode;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace brisora;
    InstallCrashFilter(ReportCrash, 3);
    // The settings exist and are loaded before anything else (a registry that can't be read
    // leaves the defaults).
    Options.Load();
    LoadLanguageKit();  // the dormant localization kit: nothing shown depends on it

    // Held until the process ends; never closed explicitly.
    CreateMutexA(nullptr, FALSE, kApplicationTitle);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        WakeRunningCopy();
        return 0;  // this copy's command line is not looked at
    }

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    int exitCode = 1;
    RunGuarded(nullptr, [&] { exitCode = RunProgram(); });
    return exitCode;
}
