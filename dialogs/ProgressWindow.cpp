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

// Takes one message; false when there was none or it was the quit request (put back).
bool TakeMessage(MSG& message) {
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}

void Deliver(MSG& message) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

}  // namespace

void HandleOnePendingMessage() {
    MSG message;
    if (TakeMessage(message)) Deliver(message);
}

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

void TProgressWindow::HandleOnePendingMessage() {
    MSG message;
    if (!TakeMessage(message)) return;
    const HWND window = Handle();
    if (window && (message.hwnd == window || IsChild(window, message.hwnd))) {
        // The dialog manager would turn Escape into the cancel command, which is STOP's id:
        // Escape must only hide the window, so it never reaches the dialog manager.
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            ShowWindow(window, SW_HIDE);
            return;
        }
        if (IsDialogMessageA(window, &message)) return;
    }
    Deliver(message);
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
