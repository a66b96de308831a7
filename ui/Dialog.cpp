// The dialog base: template loading, `this` per window, and the exception boundary.
#include "ui/Dialog.h"

#include "ui/ErrorReport.h"

namespace brisora {

TDialog::~TDialog() { DestroyModeless(); }

std::string TDialog::ItemText(int id) const {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(Item(id))) + 1, '\0');
    text.resize(static_cast<size_t>(GetDlgItemTextA(FHandle, id, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TDialog::SetItemText(int id, const std::string& text) const { SetDlgItemTextA(FHandle, id, text.c_str()); }

INT_PTR TDialog::ShowModal(const char* templateName, HWND owner) {
    FModeless = false;
    return DialogBoxParamA(GetModuleHandleA(nullptr), templateName, owner, DialogProc, reinterpret_cast<LPARAM>(this));
}

bool TDialog::CreateModeless(const char* templateName, HWND owner) {
    FModeless = true;
    CreateDialogParamA(GetModuleHandleA(nullptr), templateName, owner, DialogProc, reinterpret_cast<LPARAM>(this));
    return FHandle != nullptr;
}

void TDialog::DestroyModeless() {
    if (FModeless && FHandle) DestroyWindow(FHandle);  // WM_NCDESTROY clears FHandle
}

INT_PTR CALLBACK TDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<TDialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        self->FHandle = window;
        return self->Dispatch(message, wParam, lParam);
    }
    // Messages before WM_INITDIALOG (WM_SETFONT, ...) find no object yet and get the defaults.
    auto* self = reinterpret_cast<TDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, DWLP_USER, 0);
        self->FHandle = nullptr;
        return FALSE;
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR TDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    const bool ended = RunGuarded(FHandle, [&] {
        if (OnMessage(message, wParam, lParam, result)) return;
        if (message == WM_INITDIALOG)
            result = OnInitDialog() ? TRUE : FALSE;
        else if (message == WM_COMMAND)
            result = OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    });
    if (!ended && message == WM_INITDIALOG) {
        if (FModeless)
            DestroyWindow(FHandle);
        else
            EndDialog(FHandle, -1);
    }
    return ended ? result : FALSE;
}

}  // namespace brisora
