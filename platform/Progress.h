// The progress window as long work on the user-interface thread sees it: a bar, a repaint,
// and a chance for the user interface to handle one pending event (so STOP can be pressed).
#pragma once

namespace brisora {

class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetRange(int maximum) = 0;  // 0..maximum
    virtual void SetPosition(int position) = 0;
};

class IUserInterfacePump {
public:
    virtual ~IUserInterfacePump() = default;
    virtual void RepaintWindow() = 0;          // the progress window, at once
    virtual void HandleOnePendingEvent() = 0;  // at most one; input included; returns at once when none
};

}  // namespace brisora
