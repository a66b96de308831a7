// TfrmConfirmDelete: the file list in a scrolling text box above "Yes" and "No". What the user
// types into the box is never read back: the run removes what its own list holds.
#include "dialogs/RemoveFilesConfirmDlg.h"

#include "resources/resource.h"
#include "ui/Application.h"
#include "ui/Dialog.h"

namespace brisora {

namespace {

constexpr UINT WM_FORM_SHOW = WM_APP + 1;

// The text box breaks lines only at "\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

class TfrmConfirmDelete final : public TDialog {
public:
    explicit TfrmConfirmDelete(const std::string& text) : FText(WithCrLf(text)) {}

    bool Execute() { return ShowModal(MAKEINTRESOURCEA(IDD_CONFIRM_DELETE), nullptr) == IDOK; }

protected:
    bool OnInitDialog() override {
        HWND lbxFiles = Item(IDC_FILES);
        SetWindowTextA(lbxFiles, FText.c_str());  // the typing limit doesn't apply to this
        SetFocus(lbxFiles);
        // Runs once the window shows, as the form's show handler would.
        PostMessageA(Handle(), WM_FORM_SHOW, 0, 0);
        return false;
    }

    bool OnCommand(int id, int) override {
        if (id != IDOK && id != IDCANCEL) return false;
        EndModal(id);
        return true;
    }

    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) override {
        if (message != WM_FORM_SHOW) return false;
        FormShow();
        result = TRUE;
        return true;
    }

private:
    // The clean handler minimized the application to the tray before the run: come back
    // and take the focus, or the question would wait unseen behind other programs.
    void FormShow() {
        RestoreApplication();
        ActivateWindow(Handle(), true);
        // The dialog manager selects all of a text box that gets the focus; show the list plain.
        SendMessageA(Item(IDC_FILES), EM_SETSEL, 0, 0);
        SendMessageA(Item(IDC_FILES), EM_SCROLLCARET, 0, 0);
    }

    std::string FText;
};

}  // namespace

bool ConfirmSecureDelete(const std::string& text) {
    TfrmConfirmDelete form(text);
    return form.Execute();
}

}  // namespace brisora
