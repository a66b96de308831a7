// The dialog base: template loading, `this` per window, and the exception boundary.
#include "ui/Dialog.h"

#include "ui/ErrorReport.h"

namespace brisora {

namespace {
// Nesting counts: a modal dialog opened from another modal dialog raises the count to 2.
int& ModalDialogsShowing() {
    static int count = 0;  // one thread
    return count;
}
}  // namespace

bool AnyModalDialogShowing() { return ModalDialogsShowing() > 0; }

TDialog::~TDialog() { DestroyModeless(); }

std::string TDialog::ItemText(int id) const {
    // The length plus one leaves room for the terminator. The resize keeps only the characters
    // actually copied, since the reported length can be larger.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(Item(id))) + 1, '\0');
    text.resize(static_cast<size_t>(GetDlgItemTextA(FHandle, id, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TDialog::SetItemText(int id, const std::string& text) const { SetDlgItemTextA(FHandle, id, text.c_str()); }

INT_PTR TDialog::ShowModal(const char* templateName, HWND owner) {
    FKind = Kind::Modal;
    // Raised before and lowered after the call, so the count covers every handler that runs inside
    // the modal loop.
    ++ModalDialogsShowing();
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), templateName, owner, DialogProc, reinterpret_cast<LPARAM>(this));
    --ModalDialogsShowing();
    return result;
}

bool TDialog::CreateModeless(const char* templateName, HWND owner) {
    FKind = Kind::Modeless;
    CreateDialogParamA(GetModuleHandleA(nullptr), templateName, owner, DialogProc, reinterpret_cast<LPARAM>(this));
    // DialogProc sets FHandle during WM_INITDIALOG inside CreateDialogParamA. If OnInitDialog
    // fails, the window is destroyed, WM_NCDESTROY clears FHandle again, and false is returned.
    if (FHandle) RegisterModelessWindow(*this);
    return FHandle != nullptr;
}

bool TDialog::CreatePage(const char* templateName, HWND parent) {
    // A page is reached through its host's keyboard interface (WS_EX_CONTROLPARENT), so it is
    // not registered as a window of its own.
    FKind = Kind::Page;
    CreateDialogParamA(GetModuleHandleA(nullptr), templateName, parent, DialogProc, reinterpret_cast<LPARAM>(this));
    return FHandle != nullptr;
}

void TDialog::DestroyModeless() {
    // A modal dialog is ended through EndDialog by its loop, not destroyed here.
    if (FKind != Kind::Modal && FHandle) DestroyWindow(FHandle);  // WM_NCDESTROY clears FHandle
}

INT_PTR CALLBACK TDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TDialog*>(lParam);
        // Stored before the first dispatch, so every later message finds the object.
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        self->FHandle = window;
        return self->Dispatch(message, wParam, lParam);
    }
    // Messages before WM_INITDIALOG (WM_SETFONT, ...) find no object yet and get the defaults.
    auto* self = reinterpret_cast<TDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    // Messages with no object get FALSE, which leaves them to the default dialog processing.
    if (!self) return FALSE;
    // WM_NCDESTROY is the window's last message; clearing the pointer keeps later lookups from
    // reaching the object.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, DWLP_USER, 0);
        if (self->FKind == Kind::Modeless) UnregisterModelessWindow(*self);
        self->FHandle = nullptr;
        return FALSE;
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR TDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    const bool ended = RunGuarded(FHandle, [&] {
        // OnMessage sees every message first and can take over any of them, WM_INITDIALOG
        // included.
        if (OnMessage(message, wParam, lParam, result)) return;
        switch (message) {
            case WM_INITDIALOG:
                result = OnInitDialog() ? TRUE : FALSE;
                break;
            case WM_COMMAND:
                result = OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
                break;
            case WM_NOTIFY: {
                auto& header = *reinterpret_cast<NMHDR*>(lParam);
                LRESULT answer = 0;
                if (OnNotify(static_cast<int>(header.idFrom), header, answer)) {
                    // A dialog procedure answers WM_NOTIFY through DWLP_MSGRESULT, not its
                    // return value, which only says "handled".
                    SetWindowLongPtrA(FHandle, DWLP_MSGRESULT, answer);
                    result = TRUE;
                }
                break;
            }
            case WM_TIMER:
                result = OnTimer(wParam) ? TRUE : FALSE;
                break;
            default:
                break;
        }
    });
    // When RunGuarded reports that the handler did not complete during WM_INITDIALOG, the
    // half-built dialog is ended: a modal one with result -1, and a modeless one or a page
    // destroyed.
    if (!ended && message == WM_INITDIALOG) {
        if (FKind == Kind::Modal)
            EndDialog(FHandle, -1);
        else
            DestroyWindow(FHandle);
    }
    // A message whose handler did not complete is answered FALSE, whatever was already stored in
    // result.
    return ended ? result : FALSE;
}

}  // namespace brisora
