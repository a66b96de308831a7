// A progress bar and user-interface pump that only record their calls, in one shared log.
#pragma once

#include <string>
#include <vector>

#include "platform/Progress.h"

namespace brisora {

class RecordingProgress : public IProgressBar, public IUserInterfacePump {
public:
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    void SetRange(int maximum) override { log_.push_back("Range " + std::to_string(maximum)); }
    void SetPosition(int position) override { log_.push_back("Position " + std::to_string(position)); }
    void RepaintWindow() override { log_.push_back("Repaint"); }
    void HandleOnePendingEvent() override { log_.push_back("Event"); }

private:
    std::vector<std::string>& log_;
};

}  // namespace brisora
