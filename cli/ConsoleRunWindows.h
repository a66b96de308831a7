// The clean run's windows for the console: no window is shown and nothing pauses; at most a
// progress line counts the files.
#pragma once

#include "cli/ConsoleProgressLine.h"
#include "engine/CleanRunWindows.h"

namespace brisora::cli {

// The console commands run the clean silently or only analyse, so no window is ever asked
// for; if one were, the answer is the safe one (no confirmation, no progress window).
class ConsoleRunWindows final : public ICleanRunWindows {
public:
    // With a progress line (owned by the caller), each file's turn is shown on it.
    explicit ConsoleRunWindows(ConsoleProgressLine* progress = nullptr) : progress_(progress) {}

    void ShowWaitWindow(const std::string&) override {}
    void CloseWaitWindow() override {}
    bool ConfirmSecureDelete(const std::string&) override { return false; }
    bool OpenProgressWindow(const std::string&) override { return false; }
    void SetProgressTitle(const std::string&) override {}
    void SetProgressText(const std::string&) override {}
    IProgressBar& FilesBar() override { return noBar_; }
    IProgressBar& PassBar() override { return noBar_; }
    void CloseProgressWindow() override {}
    void RepaintWindow() override {}
    void HandleOnePendingEvent() override {}
    // The program pauses before each file to keep its windows responsive during a clean; the
    // console has no window, and 50 ms per file made most of a long clean's time.
    void Wait(unsigned) override {}
    void FileTurn(std::size_t c, std::size_t n) override {
        if (progress_) progress_->Show(c, n);
    }

private:
    class NoBar final : public IProgressBar {
    public:
        void SetRange(int) override {}
        void SetPosition(int) override {}
    };
    NoBar noBar_;
    ConsoleProgressLine* progress_;
};

}  // namespace brisora::cli
