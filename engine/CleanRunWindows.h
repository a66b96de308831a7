// The windows of a clean run as the portable run logic drives them: the wait window, the
// confirmation and the progress window. Implemented by dialogs/ on Windows and by test fakes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Progress.h"

namespace brisora {

class ICleanRunWindows : public IUserInterfacePump {
public:
    // Wait window with the application's icon and `text`; shown and painted at once.
    virtual void ShowWaitWindow(const std::string& text) = 0;
    virtual void CloseWaitWindow() = 0;  // no-op when none is shown

    // Modal confirmation listing `fileList` (one path per line); true only for "Yes".
    virtual bool ConfirmSecureDelete(const std::string& fileList) = 0;

    // Modeless progress window ("PDLG") titled `caption`; false when it can't be created.
    virtual bool OpenProgressWindow(const std::string& caption) = 0;
    virtual void SetProgressTitle(const std::string& title) = 0;
    virtual void SetProgressText(const std::string& text) = 0;  // control 10
    virtual IProgressBar& FilesBar() = 0;                       // control 11
    virtual IProgressBar& PassBar() = 0;                        // control 22
    // Destroys the window (no-op when none is open), handles all pending events and yields
    // the rest of the time slice.
    virtual void CloseProgressWindow() = 0;

    // The pause before each file (50 ms in the program; injectable so tests stay fast).
    virtual void Wait(unsigned milliseconds) = 0;

    // Told before each file's turn that it is file `c` of `n`, in every run. A silent run opens
    // no progress window, so this is how a front end without one (the console) still shows how
    // far the run got; the program's windows show the counter in the progress window instead.
    virtual void FileTurn(std::size_t /*c*/, std::size_t /*n*/) {}
};

}  // namespace brisora
