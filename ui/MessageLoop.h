// The program's one message loop and the pumps that long work on the user-interface thread
// uses: every message, whoever takes it, is routed the same way (the main window's shortcuts,
// the keyboard interface of every modeless dialog).
#pragma once

#include <windows.h>

namespace brisora {

// A modeless window that gets the dialog keyboard interface (Tab, Enter, Esc, mnemonics) from
// every loop. TDialog registers its modeless windows itself.
class IModelessWindow {
public:
    virtual HWND Handle() const = 0;
    // True when the message was for this window and has been handled.
    virtual bool TranslateDialogMessage(MSG& message) = 0;

protected:
    ~IModelessWindow() = default;
};

void RegisterModelessWindow(IModelessWindow& window);
void UnregisterModelessWindow(IModelessWindow& window);

// The accelerator table of `window`, used while it (or one of its children) is active.
// Null `table` removes it. The table is not owned.
void SetWindowAccelerators(HWND window, HACCEL table);

// Runs the loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Handles at most one pending message of this thread. A quit request stays queued for the
// main loop. True when a message was handled.
bool HandleOnePendingMessage();

// Handles every message pending now (not those that handling them posts later).
void ProcessPendingMessages();

// Routes one message as the loop does.
void DeliverMessage(MSG& message);

}  // namespace brisora
