// TfrmMain: the program's one long-lived window. Kept in the tray, it offers the commands as
// actions (buttons, tray menu, shortcuts), takes clean requests from everywhere into one clean
// handler, and runs the browser watcher's timer.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BrowserWatcher.h"
#include "ui/Action.h"
#include "ui/ApplicationWindow.h"
#include "ui/Dialog.h"
#include "ui/TrayIcon.h"

namespace brisora {

// The main window's private messages, accepted from any process.
inline constexpr UINT WM_BROWSER_SEEN = WM_USER + 152;
inline constexpr UINT WM_BROWSER_CLOSED = WM_USER + 153;
inline constexpr UINT WM_CLEAN_NOW = WM_USER + 154;
inline constexpr UINT WM_SHOW_WIZARD = WM_USER + 155;
// The tray icon's callbacks.
inline constexpr UINT WM_TRAY_NOTIFY = WM_APP + 1;

// The commands whose windows other parts of the program provide; each may be absent (then the
// command does nothing). The wizard opens the black list editor through `blackListEditor`.
struct TMainWindowDialogs {
    void (*ShowBlackList)(HWND owner) = nullptr;
    void (*ShowPreferences)(HWND owner) = nullptr;
    void (*ShowWizard)(HWND owner, const std::function<void(HWND)>& blackListEditor) = nullptr;
    void (*ShowAbout)(HWND owner) = nullptr;
};

// The first command-line argument, exactly: "-setup", "-clean", or anything else.
enum class TStartRequest { None, Setup, Clean };
TStartRequest StartRequestOf(int argc, char** argv);

class TfrmMain final : public TDialog, private IWatcherHost {
public:
    TfrmMain(TApplicationWindow& application, IProcessList& processes, TMainWindowDialogs dialogs);
    ~TfrmMain() override;

    // Creates the window hidden (FormCreate) and posts what `request` asks for.
    bool Create(TStartRequest request);
    // The message number registered for "Brisora", the same in every copy of the program.
    static UINT RestoreMessage();
    // True once the session has ended (log-off, shutdown): nothing modal may show any more.
    bool SessionEnded() const { return FSessionEnded; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    // Window-procedure replacement: messages a dialog procedure can't answer by value.
    static LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR subclassId, DWORD_PTR self);
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    void SetUpActions();
    void SetTrayImage(int index);
    void SetCleaning(bool value);
    void SetIETimer(bool enabled);
    void ShowSettings();
    void ShowLastClean();
    void CleanHandler(bool userStarted);
    void CloseRequest();
    bool ModalWindowShowing();
    void OpenBlackListEditor(HWND owner);
    void DrainCleanRequests();

    // Actions and handlers, named after their components and events.
    void actCleanNowExecute();
    void actShowSiteListExecute();
    void actShowPrefsExecute();
    void actIEAutodetectExecute();
    void actSilentModeExecute();
    void actShowMainWindowExecute();
    void actAboutExecute();
    void actExitExecute();
    void trayClick();
    void trayRightClick(WPARAM anchor);
    void trayQueryEndSession();
    void tmrIETimer();
    void ShowWizard();

    // IWatcherHost: what a watcher tick needs of this window.
    void SetTimerEnabled(bool on) override { SetIETimer(on); }
    bool IEAutoDetection() const override;
    void RunCleanHandler() override { CleanHandler(false); }

    TApplicationWindow& FApplication;
    IProcessList& FProcesses;
    TMainWindowDialogs FDialogs;
    TStartRequest FStartRequest = TStartRequest::None;

    TAction actCleanNow, actShowSiteList, actShowPrefs, actIEAutodetect, actSilentMode, actShowMainWindow,
        actAbout, actExit;
    std::vector<TAction*> lstActs;
    HACCEL FAccelerators = nullptr;
    HFONT FBoldFont = nullptr;
    std::unique_ptr<TTrayIcon> tray;

    bool FExiting = false;
    bool FCloseAfterClean = false;  // "Exit" came during a clean: the program ends once it has ended
    bool FSessionEnded = false;
    bool FQuitOnDestroy = true;
    bool FCleaning = false;
    TWatcherFlags FWatch;  // shared with the watcher's tick
    bool& FBusy = FWatch.FBusy;
    bool& FBrowserSeen = FWatch.FBrowserSeen;
    UINT FIEInterval = 0;
    std::string FLastCleanLine;  // as shown, so that the tool tip changes only when it does
};

}  // namespace brisora
