// The clean run's windows as a log of calls, with a scripted confirmation answer and a hook
// that lets a test act (press STOP, throw) at any call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/CleanRunWindows.h"

namespace brisora {

class FakeCleanRunWindows : public ICleanRunWindows {
public:
    explicit FakeCleanRunWindows(std::vector<std::string>& log)
        : log_(log), filesBar_(*this, "Files"), passBar_(*this, "Pass") {}

    bool confirmAnswer = true;
    bool progressWindowCanOpen = true;
    std::string confirmedText;  // what the confirmation listed
    // Called with every log line after it is written.
    std::function<void(const std::string&)> onCall;
    // Called with each file's turn (not logged, so the logs of the window calls stay as they are).
    std::function<void(std::size_t c, std::size_t n)> onFileTurn;

    void ShowWaitWindow(const std::string& text) override { Log("ShowWait " + text); }
    void CloseWaitWindow() override { Log("CloseWait"); }
    bool ConfirmSecureDelete(const std::string& fileList) override {
        confirmedText = fileList;
        Log("Confirm");
        return confirmAnswer;
    }
    bool OpenProgressWindow(const std::string& caption) override {
        Log("OpenProgress " + caption);
        return progressWindowCanOpen;
    }
    void SetProgressTitle(const std::string& title) override { Log("Title " + title); }
    void SetProgressText(const std::string& text) override { Log("Text " + text); }
    IProgressBar& FilesBar() override { return filesBar_; }
    IProgressBar& PassBar() override { return passBar_; }
    void CloseProgressWindow() override { Log("CloseProgress"); }
    void Wait(unsigned milliseconds) override { Log("Wait " + std::to_string(milliseconds)); }
    void FileTurn(std::size_t c, std::size_t n) override {
        if (onFileTurn) onFileTurn(c, n);
    }
    void RepaintWindow() override { Log("Repaint"); }
    void HandleOnePendingEvent() override { Log("Event"); }

    void Log(const std::string& line) {
        log_.push_back(line);
        if (onCall) onCall(line);
    }

private:
    class Bar : public IProgressBar {
    public:
        Bar(FakeCleanRunWindows& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
        void SetRange(int maximum) override { owner_.Log(name_ + " range " + std::to_string(maximum)); }
        void SetPosition(int position) override { owner_.Log(name_ + " " + std::to_string(position)); }

    private:
        FakeCleanRunWindows& owner_;
        std::string name_;
    };

    std::vector<std::string>& log_;
    Bar filesBar_;
    Bar passBar_;
};

}  // namespace brisora
