// Base of the program's dialogs: the template comes from the resources, `this` rides along
// from WM_INITDIALOG on, and messages reach member functions behind the exception boundary.
#pragma once

#include <windows.h>

#include <string>

#include "ui/MessageLoop.h"

namespace brisora {

// True while one of the program's modal dialogs shows (their loops may run other handlers).
bool AnyModalDialogShowing();

class TDialog : private IModelessWindow {
public:
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;
    virtual ~TDialog();  // destroys a modeless window or a page that is still open

    HWND Handle() const override { return FHandle; }
    HWND Item(int id) const { return GetDlgItem(FHandle, id); }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text) const;

protected:
    TDialog() = default;

    // Runs the dialog's own modal loop; the EndModal result, or -1 when it can't be created.
    INT_PTR ShowModal(const char* templateName, HWND owner);
    void EndModal(INT_PTR result) const { EndDialog(FHandle, result); }

    // Creates the window without showing it (unless the template says so); false on failure.
    // The program's message loops give it the dialog keyboard interface.
    bool CreateModeless(const char* templateName, HWND owner);
    // Creates a page inside `parent` from a child template (DS_CONTROL | WS_CHILD): its
    // controls join the parent's tab order and keyboard interface; false on failure.
    bool CreatePage(const char* templateName, HWND parent);
    void DestroyModeless();

    // WM_INITDIALOG; true lets the system give the focus to the first tab stop. A throw here
    // ends the dialog (a half-built form must not be answered).
    virtual bool OnInitDialog() { return true; }
    // WM_COMMAND; true when handled.
    virtual bool OnCommand(int /*id*/, int /*notifyCode*/) { return false; }
    // WM_NOTIFY from control `id`; true when handled, with `result` the answer the control
    // reads (the base stores it in DWLP_MSGRESULT).
    virtual bool OnNotify(int /*id*/, NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // WM_TIMER of a timer set on this window; true when handled.
    virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
    // Any other message first. Only for messages a dialog procedure answers by its return
    // value (WM_CTLCOLOR*, WM_INITDIALOG, WM_QUERYDRAGICON, ...) or whose result nobody reads:
    // true when handled, with `result` as the procedure's return value.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }
    // The keyboard interface for a message aimed at this modeless window or its controls.
    bool TranslateDialogMessage(MSG& message) override { return IsDialogMessageA(FHandle, &message) != 0; }

private:
    enum class Kind { Modal, Modeless, Page };
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    Kind FKind = Kind::Modal;
};

}  // namespace brisora
