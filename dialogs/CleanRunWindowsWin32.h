// The clean run's windows on Windows: the wait window, the confirmation and the progress
// window, as the portable run logic drives them.
#pragma once

#include <memory>

#include "dialogs/ProgressWindow.h"
#include "dialogs/SplashWindow.h"
#include "engine/CleanRunWindows.h"

namespace brisora {

class TCleanRunWindowsWin32 final : public ICleanRunWindows {
public:
    TCleanRunWindowsWin32();
    ~TCleanRunWindowsWin32() override;

    void ShowWaitWindow(const std::string& text) override;
    void CloseWaitWindow() override;
    bool ConfirmSecureDelete(const std::string& fileList) override;
    bool OpenProgressWindow(const std::string& caption) override;
    void SetProgressTitle(const std::string& title) override;
    void SetProgressText(const std::string& text) override;
    IProgressBar& FilesBar() override;
    IProgressBar& PassBar() override;
    void CloseProgressWindow() override;
    void RepaintWindow() override;
    void HandleOnePendingEvent() override;
    void Wait(unsigned milliseconds) override;

    // The open progress window, or null (tests and the demo look at it).
    TProgressWindow* ProgressWindow() const { return FProgress.get(); }
    // True once the run has shown its progress window: the run had a window of its own.
    bool ProgressShown() const { return FProgressShown; }

private:
    class TNoBar final : public IProgressBar {
    public:
        void SetRange(int) override {}
        void SetPosition(int) override {}
    };

    std::unique_ptr<TSplashWindow> FWait;
    std::unique_ptr<TProgressWindow> FProgress;
    TNoBar FNoBar;
    bool FProgressShown = false;
};

}  // namespace brisora
