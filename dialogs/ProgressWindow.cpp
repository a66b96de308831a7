// The progress window: STOP sets the stop flag, Escape and the system close command only
// hide the window, a plain close message is ignored.
#include "dialogs/ProgressWindow.h"

#include <commctrl.h>

#include "engine/StopFlag.h"
#include "resources/resource.h"

namespace brisora {

namespace {

void EnsureProgressClass() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

}  // namespace

TProgressWindow::TProgressWindow() : FFilesBar(*this, IDC_FILES_BAR), FPassBar(*this, IDC_PASS_BAR) {}

TProgressWindow::~TProgressWindow() { DestroyModeless(); }

bool TProgressWindow::Open(const std::string& caption) {
    EnsureProgressClass();
    FCaption = caption;
    if (!CreateModeless("PDLG", nullptr)) return false;
    ShowWindow(Handle(), SW_SHOWNORMAL);
    return true;
}

void TProgressWindow::SetText(const std::string& text) const { SetItemText(IDC_PROGRESS_TEXT, text); }

void TProgressWindow::Repaint() const {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

bool TProgressWindow::TranslateDialogMessage(MSG& message) {
    // The dialog manager would turn Escape into the cancel command, which is STOP's id:
    // Escape must only hide the window, so it never reaches the dialog manager.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        ShowWindow(Handle(), SW_HIDE);
        return true;
    }
    return TDialog::TranslateDialogMessage(message);
}

bool TProgressWindow::OnInitDialog() {
    SetWindowTextA(Handle(), FCaption.c_str());
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(Item(IDC_STOP));
    return false;  // the focus is set
}

bool TProgressWindow::OnCommand(int id, int notifyCode) {
    if (id != IDC_STOP || notifyCode != BN_CLICKED) return false;
    StopRequested = true;  // the window stays; the run notices the flag between files
    return true;
}

bool TProgressWindow::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    const bool systemClose = message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
    const bool escape = message == WM_KEYDOWN && wParam == VK_ESCAPE;
    if (systemClose || escape) {
        ShowWindow(Handle(), SW_HIDE);
        result = TRUE;
        return true;
    }
    if (message == WM_CLOSE) {  // the dialog default would send the cancel command: STOP
        result = TRUE;
        return true;
    }
    return false;
}

void TProgressWindow::TBar::SetRange(int maximum) {
    SendMessageA(FOwner.Item(FId), PBM_SETRANGE32, 0, maximum);
}

void TProgressWindow::TBar::SetPosition(int position) {
    SendMessageA(FOwner.Item(FId), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

}  // namespace brisora
