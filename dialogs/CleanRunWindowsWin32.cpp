// The clean run's windows on Windows; Wait is a plain Sleep on the user-interface thread.
#include "dialogs/CleanRunWindowsWin32.h"

#include <windows.h>

#include "dialogs/RemoveFilesConfirmDlg.h"
#include "ui/Application.h"
#include "ui/MessageLoop.h"

namespace brisora {

TCleanRunWindowsWin32::TCleanRunWindowsWin32() = default;

// The run closes its windows on every path; this covers an owner that is left early.
TCleanRunWindowsWin32::~TCleanRunWindowsWin32() = default;

// The old splash is destroyed before the new one is made, so at most one wait window exists at a
// time.
void TCleanRunWindowsWin32::ShowWaitWindow(const std::string& text) {
    FWait.reset();
    FWait = std::make_unique<TSplashWindow>(ApplicationIcon(), text);
}

void TCleanRunWindowsWin32::CloseWaitWindow() { FWait.reset(); }

bool TCleanRunWindowsWin32::ConfirmSecureDelete(const std::string& fileList) {
    return brisora::ConfirmSecureDelete(fileList);
}

// A failed open leaves FProgress null, so the bars fall back to FNoBar and the title and text
// setters do nothing; FProgressShown is never cleared once set.
bool TCleanRunWindowsWin32::OpenProgressWindow(const std::string& caption) {
    FProgress = std::make_unique<TProgressWindow>();
    if (FProgress->Open(caption)) return FProgressShown = true;
    FProgress.reset();
    return false;
}

void TCleanRunWindowsWin32::SetProgressTitle(const std::string& title) {
    if (FProgress) FProgress->SetTitle(title);
}

void TCleanRunWindowsWin32::SetProgressText(const std::string& text) {
    if (FProgress) FProgress->SetText(text);
}

// With no open window the run still gets a bar, one that ignores its calls.
IProgressBar& TCleanRunWindowsWin32::FilesBar() { return FProgress ? FProgress->FilesBar() : FNoBar; }

IProgressBar& TCleanRunWindowsWin32::PassBar() { return FProgress ? FProgress->PassBar() : FNoBar; }

// Handles the messages left queued once the window is gone, then yields the rest of the time
// slice.
void TCleanRunWindowsWin32::CloseProgressWindow() {
    FProgress.reset();
    ProcessPendingMessages();
    Sleep(0);
}

void TCleanRunWindowsWin32::RepaintWindow() {
    if (FProgress) FProgress->Repaint();
}

void TCleanRunWindowsWin32::HandleOnePendingEvent() { HandleOnePendingMessage(); }

// Blocks the user-interface thread; no messages are handled during the wait.
void TCleanRunWindowsWin32::Wait(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace brisora
