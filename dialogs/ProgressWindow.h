// The clean run's progress window from the template "PDLG": a text, the files bar, the passes
// bar and STOP. Modeless and owned by no window; the run drives it between files.
#pragma once

#include <string>

#include "platform/Progress.h"
#include "ui/Dialog.h"

namespace brisora {

class TProgressWindow final : public TDialog {
public:
    TProgressWindow();
    ~TProgressWindow() override;

    // Creates and shows the window titled `caption` with the focus on STOP; false when it
    // can't be created.
    bool Open(const std::string& caption);

    void SetTitle(const std::string& title) const { SetWindowTextA(Handle(), title.c_str()); }
    void SetText(const std::string& text) const;  // control 10
    IProgressBar& FilesBar() { return FFilesBar; }  // control 11
    IProgressBar& PassBar() { return FPassBar; }    // control 22
    void Repaint() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    // Escape aimed at the window or its controls hides it; other keys get the dialog keyboard
    // interface.
    bool TranslateDialogMessage(MSG& message) override;

private:
    class TBar final : public IProgressBar {
    public:
        TBar(const TDialog& owner, int id) : FOwner(owner), FId(id) {}
        void SetRange(int maximum) override;
        void SetPosition(int position) override;

    private:
        const TDialog& FOwner;
        int FId;
    };

    std::string FCaption;
    TBar FFilesBar;
    TBar FPassBar;
};

}  // namespace brisora
