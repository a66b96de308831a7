// Base of the program's dialogs: the template comes from the resources, `this` rides along
// from WM_INITDIALOG on, and messages reach member functions behind the exception boundary.
#pragma once

#include <windows.h>

#include <string>

namespace brisora {

class TDialog {
public:
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;
    virtual ~TDialog();  // destroys a modeless window that is still open

    HWND Handle() const { return FHandle; }
    HWND Item(int id) const { return GetDlgItem(FHandle, id); }
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text) const;

protected:
    TDialog() = default;

    // Runs the dialog's own modal loop; the EndModal result, or -1 when it can't be created.
    INT_PTR ShowModal(const char* templateName, HWND owner);
    void EndModal(INT_PTR result) const { EndDialog(FHandle, result); }

    // Creates the window without showing it (unless the template says so); false on failure.
    bool CreateModeless(const char* templateName, HWND owner);
    void DestroyModeless();

    // WM_INITDIALOG; true lets the system give the focus to the first tab stop. A throw here
    // ends the dialog (a half-built form must not be answered).
    virtual bool OnInitDialog() { return true; }
    // WM_COMMAND; true when handled.
    virtual bool OnCommand(int /*id*/, int /*notifyCode*/) { return false; }
    // Any other message first; true when handled, with `result` as the procedure's result.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    HWND FHandle = nullptr;
    bool FModeless = false;
};

}  // namespace brisora
