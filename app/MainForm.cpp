// The main window: actions, the clean handler, the tray, the private messages and the timer.
#include "app/MainForm.h"

#include <commctrl.h>

#include <cstring>

#include "app/CleanOutcome.h"
#include "dialogs/CleanRunWindowsWin32.h"
#include "engine/CleanRun.h"
#include "engine/StopFlag.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "platform/UrlCache.h"
#include "resources/resource.h"
#include "store/BlackList.h"
#include "store/KeepList.h"
#include "store/Options.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/MessageLoop.h"

namespace brisora {

namespace {

constexpr UINT_PTR kTimerIE = 1;  // tmrIE
constexpr UINT_PTR kMainWndProcId = 1;
constexpr char kTrayHint[] = "Click to show, right-click for menu";

HICON TrayImage(int index) {
    const int id = index == 0 ? IDI_TRAY_BUSY : IDI_TRAY_IDLE;
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

HFONT BoldCopyOf(HFONT font) {
    LOGFONTA description{};
    if (!font || !GetObjectA(font, sizeof description, &description)) return nullptr;
    description.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&description);
}

}  // namespace

TStartRequest StartRequestOf(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return TStartRequest::None;
    if (std::strcmp(argv[1], "-setup") == 0) return TStartRequest::Setup;
    if (std::strcmp(argv[1], "-clean") == 0) return TStartRequest::Clean;
    return TStartRequest::None;
}

TfrmMain::TfrmMain(TApplicationWindow& application, IProcessList& processes, TMainWindowDialogs dialogs)
    : FApplication(application),
      FProcesses(processes),
      FDialogs(dialogs),
      actCleanNow(IDA_CLEAN_NOW, "Remove traces now!", "Wipe selected IE files", {FSHIFT, VK_DELETE, "Shift+Del"}),
      actShowSiteList(IDA_SHOW_SITE_LIST, "Sites 'black' list..."),
      actShowPrefs(IDA_SHOW_PREFS, "Preferences...", "Show program preferences dialog", {FALT, 'P', "Alt+P"}),
      actIEAutodetect(IDA_IE_AUTODETECT, "Detect Internet Explorer"),
      actSilentMode(IDA_SILENT_MODE, "Don't show dialogs and confirmations"),
      actShowMainWindow(IDA_SHOW_MAIN_WINDOW, "Show main window"),
      actAbout(IDA_ABOUT, "?", "About program", {FALT, VK_F1, "Alt+F1"}),
      actExit(IDA_EXIT, "Exit", "Exit", {FALT, 'X', "Alt+X"}),
      lstActs{&actCleanNow, &actShowSiteList, &actShowPrefs, &actIEAutodetect,
              &actSilentMode, &actShowMainWindow, &actAbout, &actExit} {
    SetUpActions();
}

TfrmMain::~TfrmMain() {
    SetApplicationRestore(nullptr);
    FQuitOnDestroy = false;  // the owner is done with the loop already (or never ran one)
    SetWindowAccelerators(nullptr, nullptr);
    tray.reset();
    DestroyModeless();  // FormDestroy (the window procedure is put back there) while members live
    if (FAccelerators) DestroyAcceleratorTable(FAccelerators);
    if (FBoldFont) DeleteObject(FBoldFont);
}

UINT TfrmMain::RestoreMessage() {
    static const UINT message = RegisterWindowMessageA(kApplicationTitle);
    return message;
}

void TfrmMain::SetUpActions() {
    actCleanNow.OnExecute = [this] { actCleanNowExecute(); };
    actShowSiteList.OnExecute = [this] { actShowSiteListExecute(); };
    actShowPrefs.OnExecute = [this] { actShowPrefsExecute(); };
    actIEAutodetect.OnExecute = [this] { actIEAutodetectExecute(); };
    actSilentMode.OnExecute = [this] { actSilentModeExecute(); };
    actShowMainWindow.OnExecute = [this] { actShowMainWindowExecute(); };
    actAbout.OnExecute = [this] { actAboutExecute(); };
    actExit.OnExecute = [this] { actExitExecute(); };
}

bool TfrmMain::Create(TStartRequest request) {
    FStartRequest = request;
    if (!CreateModeless(MAKEINTRESOURCEA(IDD_MAIN), FApplication.Handle())) return false;
    FApplication.SetMainWindow(Handle());
    return true;
}

// FormCreate.
bool TfrmMain::OnInitDialog() {
    ShowWindow(Handle(), SW_HIDE);
    SetShellOwnerWindow(Handle());  // what the program opens through the shell belongs to it
    RestoreMessage();
    SetWindowSubclass(Handle(), MainWndProc, kMainWndProcId, reinterpret_cast<DWORD_PTR>(this));
    FExiting = FBrowserSeen = FBusy = FCleaning = false;
    // A window of the clean run (the confirmation) brings the whole application back first.
    SetApplicationRestore([this] { FApplication.Restore(); });

    std::vector<std::pair<HWND, const TAction*>> bindings;
    for (TAction* action : lstActs) {
        if (HWND control = Item(action->Id())) {
            action->Bind(control);
            bindings.emplace_back(control, action);
        }
    }
    AddActionToolTips(Handle(), bindings);
    FAccelerators = CreateActionAccelerators({lstActs.begin(), lstActs.end()});
    SetWindowAccelerators(Handle(), FAccelerators);
    FBoldFont = BoldCopyOf(reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
    if (FBoldFont) SendMessageA(Item(IDA_CLEAN_NOW), WM_SETFONT, reinterpret_cast<WPARAM>(FBoldFont), TRUE);
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(32)));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(16)));

    // The icon starts as the window's own; the tray images follow from the first clean on.
    tray = std::make_unique<TTrayIcon>(Handle(), WM_TRAY_NOTIFY, ApplicationIcon(16), kTrayHint);
    ShowLastClean();

    ShowSettings();  // the check marks, and tmrIE at the stored period

    // Posted, so that the wizard or the clean starts once the message loop runs.
    if (FStartRequest == TStartRequest::Setup) PostMessageA(Handle(), WM_SHOW_WIZARD, 0, 0);
    else if (FStartRequest == TStartRequest::Clean || Options.AutoCleanOnProgStartUp)
        PostMessageA(Handle(), WM_CLEAN_NOW, 0, 0);
    return false;
}

bool TfrmMain::OnCommand(int id, int /*notifyCode*/) {
    if (id == IDC_MINIMIZE || id == IDCANCEL) {  // "minimize" and Escape: a close request
        CloseRequest();
        return true;
    }
    for (TAction* action : lstActs) {
        if (action->Id() == id) {
            action->Execute();
            return true;
        }
    }
    return false;
}

bool TfrmMain::OnTimer(UINT_PTR id) {
    if (id == TTrayIcon::RetryTimerId) {
        if (tray) tray->RetryTimer();
        return true;
    }
    if (id != kTimerIE) return false;
    tmrIETimer();
    return true;
}

bool TfrmMain::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    switch (message) {
        case WM_CLOSE:
            CloseRequest();
            result = TRUE;
            return true;
        case WM_SYSCOMMAND:
            // The minimize box sends the whole application to the tray.
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                FApplication.Minimize();
                result = TRUE;
                return true;
            }
            return false;
        default:
            return false;
    }
}

LRESULT CALLBACK TfrmMain::MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*subclassId*/, DWORD_PTR self) {
    auto* form = reinterpret_cast<TfrmMain*>(self);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, MainWndProc, kMainWndProcId);
    bool handled = false;
    LRESULT result = 0;
    RunGuarded(window, [&] { result = form->HandleWindowMessage(message, wParam, lParam, handled); });
    return handled ? result : DefSubclassProc(window, message, wParam, lParam);
}

LRESULT TfrmMain::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    if (message == RestoreMessage()) {
        // A second copy was started: come to the front, also in the middle of a clean.
        SendMessageA(FApplication.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        SetForegroundWindow(FApplication.Handle());
        return 0;
    }
    if (message == TTrayIcon::TaskbarCreatedMessage()) {
        if (tray) tray->AddAgain();
        return 0;
    }
    switch (message) {
        case WM_BROWSER_SEEN:
            FBrowserSeen = true;
            return 0;
        case WM_BROWSER_CLOSED:
            CleanHandler(false);
            FBrowserSeen = false;
            return 0;
        case WM_CLEAN_NOW:
            CleanHandler(false);
            return 0;
        case WM_SHOW_WIZARD:
            ShowWizard();
            return 0;
        case WM_QUERYENDSESSION:
            FExiting = true;
            trayQueryEndSession();
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                // The session may end the process before the loop returns: keep the settings
                // now. Nobody is there to answer a box any more, so a failure stays silent.
                FSessionEnded = true;
                try {
                    Options.Save();
                } catch (...) {
                }
            } else {
                FExiting = false;  // another program cancelled the log-off: back to the tray as before
            }
            return 0;
        case WM_DESTROY:
            // However the window goes (Exit, log-off, its owner destroyed), the loop ends with it
            // and the settings are saved after it.
            if (FQuitOnDestroy) PostQuitMessage(0);
            handled = false;
            return 0;
        case WM_TRAY_NOTIFY:
            if (!tray) return 0;
            ShowLastClean();  // "today" may have become "yesterday" since
            switch (tray->EventOf(wParam, lParam)) {
                case TTrayIcon::TEvent::Select: trayClick(); break;
                case TTrayIcon::TEvent::Menu: trayRightClick(wParam); break;
                case TTrayIcon::TEvent::BalloonClick: actShowMainWindowExecute(); break;
                case TTrayIcon::TEvent::None: break;
            }
            return 0;
        default:
            handled = false;
            return 0;
    }
}

void TfrmMain::SetTrayImage(int index) {
    if (tray) tray->SetIcon(TrayImage(index));
}

void TfrmMain::SetCleaning(bool value) {
    FCleaning = value;
    ProcessPendingMessages();
    ProcessPendingMessages();
}

// What the settings say, shown where the user sees them: after the preferences or the wizard
// the check marks and tmrIE (at the period chosen now) follow at once.
void TfrmMain::ShowSettings() {
    actSilentMode.SetChecked(!Options.ShowConfirms);
    actIEAutodetect.SetChecked(Options.IEAutoDetection);
    FIEInterval = WatcherTimerInterval(Options.IEDetectPeriod);
    SetIETimer(Options.IEAutoDetection);
}

void TfrmMain::ShowLastClean() {
    const std::string line = LastCleanLine(Options);
    if (line == FLastCleanLine) return;
    FLastCleanLine = line;
    SetItemText(IDC_LAST_CLEAN, line);
    if (tray) tray->SetTip(std::string(kTrayHint) + "\n" + line);
}

void TfrmMain::SetIETimer(bool enabled) {
    if (enabled && FIEInterval > 0)
        SetTimer(Handle(), kTimerIE, FIEInterval, nullptr);
    else
        KillTimer(Handle(), kTimerIE);
}

bool TfrmMain::IEAutoDetection() const { return Options.IEAutoDetection; }

// Clean requests already queued are met by the clean that starts now: a burst of them gives
// one clean, not one after another.
void TfrmMain::DrainCleanRequests() {
    MSG queued;
    while (PeekMessageA(&queued, Handle(), WM_BROWSER_CLOSED, WM_CLEAN_NOW, PM_REMOVE)) {
    }
}

void TfrmMain::CleanHandler(bool userStarted) {
    if (FCleaning || FExiting) return;  // dropped, not queued; nothing starts once the program ends
    DrainCleanRequests();
    FApplication.Minimize();
    FBusy = true;
    SetTrayImage(0);
    actCleanNow.SetEnabled(false);
    actShowSiteList.SetEnabled(false);
    // Back to idle on every path, also when the run fails (the error travels on afterwards).
    const auto endClean = [this] {
        // Cleared before anything is dispatched: a watcher tick that fell due during the clean
        // must not find the browser seen and gone and start a second clean.
        FBrowserSeen = false;
        FBusy = false;
        actShowSiteList.SetEnabled(true);
        actCleanNow.SetEnabled(true);
        StopRequested = true;
        SetTrayImage(1);
        SetCleaning(false);
        if (FCloseAfterClean) PostMessageA(Handle(), WM_CLOSE, 0, 0);
    };
    CleanResult result;
    CleanOccasion occasion{userStarted, false};
    bool ran = false;  // a clean stopped before it began did nothing to tell of
    try {
        // Cleared before the first dispatch: a log-off or an "Exit" that comes while the clean
        // starts still stops it.
        StopRequested = false;
        SetCleaning(true);
        ProcessPendingMessages();
        if (!StopRequested && !FExiting) {
            TCleanRunWindowsWin32 windows;
            CleanRunServices services{SystemUrlCache(), SystemFileSystem(),           windows,
                                      Options,          [](TBlackList& list) { LoadBlackList(list); },
                                      UrlCacheFolders()};
            services.loadKeepList = [](TBlackList& list) { LoadKeepList(list); };
            RemoveTraces("Removing traces...", Options.ShowConfirms, services, &result);
            occasion.progressShown = windows.ProgressShown();
            ran = true;
        }
    } catch (...) {
        endClean();
        throw;  // its error box is all the user is told
    }
    endClean();
    // After the run has ended and idle is restored; nothing shows once the program is ending.
    if (!ran || !RecordLastClean(result, Options)) return;
    ShowLastClean();
    if (!FExiting && tray) PresentCleanResult(Handle(), *tray, result, occasion, Options);
}

void TfrmMain::CloseRequest() {
    if (!FExiting) {
        FApplication.Minimize();  // into the tray
        return;
    }
    if (FCleaning) {
        // The clean runs on this window's stack: it stops at its next file, and the program
        // ends once the run has unwound (no progress window or error box left ownerless).
        StopRequested = true;
        FCloseAfterClean = true;
        return;
    }
    DestroyWindow(Handle());  // WM_DESTROY ends the loop
}

// One of each modal window at a time: requests (also posted ones from other processes) that
// come while one of the program's modal windows shows bring that window forward instead of
// opening another inside its loop, which a burst would repeat until the stack ran out.
bool TfrmMain::ModalWindowShowing() {
    if (!AnyModalDialogShowing()) return false;
    HWND shown = GetLastActivePopup(Handle());
    if (shown && shown != Handle()) SetForegroundWindow(shown);
    return true;
}

// The editor as the wizard opens it: never during a clean, which reads the list it edits.
void TfrmMain::OpenBlackListEditor(HWND owner) {
    if (FCleaning) {
        MessageBoxA(owner, "The 'black' list can be changed once the traces have been removed.", kApplicationTitle,
                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (FDialogs.ShowBlackList) FDialogs.ShowBlackList(owner);
}

void TfrmMain::actCleanNowExecute() {
    if (FBusy) return;
    ActivateWindow(FApplication.Handle(), true);
    FBusy = true;
    try {
        CleanHandler(true);
    } catch (...) {
        FBusy = false;
        throw;
    }
    FBusy = false;
}

void TfrmMain::actShowSiteListExecute() {
    if (FCleaning || ModalWindowShowing()) return;
    ActivateWindow(FApplication.Handle(), true);
    if (FDialogs.ShowBlackList) FDialogs.ShowBlackList(Handle());
}

void TfrmMain::actShowPrefsExecute() {
    if (ModalWindowShowing()) return;
    if (Options.FirstRun) {
        PostMessageA(Handle(), WM_SHOW_WIZARD, 0, 0);
        return;
    }
    SetIETimer(false);
    try {
        if (FDialogs.ShowPreferences) FDialogs.ShowPreferences(Handle());
    } catch (...) {
        ShowSettings();  // OK takes the settings over before the Run value can fail
        throw;
    }
    ShowSettings();
}

// The toggles start from the settings, not from the check marks: whatever changed the settings
// last, one click turns the setting over.
void TfrmMain::actIEAutodetectExecute() {
    Options.IEAutoDetection = !Options.IEAutoDetection;
    actIEAutodetect.SetChecked(Options.IEAutoDetection);
    SetIETimer(Options.IEAutoDetection);
}

void TfrmMain::actSilentModeExecute() {
    Options.ShowConfirms = !Options.ShowConfirms;
    actSilentMode.SetChecked(!Options.ShowConfirms);
}

void TfrmMain::actShowMainWindowExecute() {
    FApplication.Restore();
    ActivateWindow(Handle(), true);
}

void TfrmMain::actAboutExecute() {
    if (ModalWindowShowing()) return;
    if (FDialogs.ShowAbout) FDialogs.ShowAbout(Handle());
}

void TfrmMain::actExitExecute() {
    FExiting = true;
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TfrmMain::ShowWizard() {
    // Until the wizard exists the first run stays unanswered, so it is offered once it does.
    if (!FDialogs.ShowWizard || ModalWindowShowing()) return;
    try {
        FDialogs.ShowWizard(Handle(), [this](HWND owner) { OpenBlackListEditor(owner); });
    } catch (...) {
        ShowSettings();
        throw;
    }
    Options.FirstRun = false;
    ShowSettings();  // "Finish" took the choices over: the watcher and the check marks follow
}

void TfrmMain::trayClick() {
    if (FCleaning) return;
    FApplication.Restore();
    ActivateWindow(FApplication.Handle(), true);
}

void TfrmMain::trayRightClick(WPARAM anchor) {
    if (!tray || AnyModalDialogShowing()) return;
    HMENU popTray = CreatePopupMenu();
    if (!popTray) return;
    const auto separator = [popTray] { AppendMenuA(popTray, MF_SEPARATOR, 0, nullptr); };
    actShowMainWindow.AppendTo(popTray);
    separator();
    actCleanNow.AppendTo(popTray);
    separator();
    actIEAutodetect.AppendTo(popTray);
    actSilentMode.AppendTo(popTray);
    separator();
    actShowPrefs.AppendTo(popTray);
    separator();
    actAbout.AppendTo(popTray);
    actExit.AppendTo(popTray);
    const UINT chosen = tray->ShowMenu(popTray, anchor);
    DestroyMenu(popTray);
    for (TAction* action : lstActs)
        if (chosen != 0 && action->Id() == static_cast<int>(chosen)) action->Execute();
}

void TfrmMain::trayQueryEndSession() {
    StopRequested = true;
    ProcessPendingMessages();
}

void TfrmMain::tmrIETimer() {
    // An error box must not stack with the boxes of later ticks: the timer stays off while
    // the error is shown, then follows the setting again.
    try {
        WatcherTick(FWatch, FProcesses, *this);
    } catch (...) {
        SetIETimer(false);
        ShowErrorReport(Handle(), std::current_exception());
        SetIETimer(Options.IEAutoDetection);
    }
}

}  // namespace brisora
