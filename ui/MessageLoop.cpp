// The message loop: one routing for the main loop and every pump.
#include "ui/MessageLoop.h"

#include <algorithm>
#include <vector>

namespace brisora {

namespace {

// One thread: plain state, no locks. The lists stay short (a few windows).
struct LoopState {
    std::vector<IModelessWindow*> modeless;
    HWND acceleratorWindow = nullptr;
    HACCEL accelerators = nullptr;
};

LoopState& State() {
    static LoopState state;
    return state;
}

bool TranslateForActiveWindow(MSG& message) {
    const LoopState& state = State();
    if (!state.accelerators || !state.acceleratorWindow) return false;
    // Shortcuts work while the window itself is the active one, not while a dialog it owns is.
    if (GetActiveWindow() != state.acceleratorWindow) return false;
    return TranslateAcceleratorA(state.acceleratorWindow, state.accelerators, &message) != 0;
}

bool IsModelessDialogMessage(MSG& message) {
    // Only the window the message is for, found before any handler runs: a handler may
    // register or unregister windows (and destroy objects) while the message is handled.
    for (IModelessWindow* window : State().modeless) {
        const HWND handle = window->Handle();
        if (handle && (message.hwnd == handle || IsChild(handle, message.hwnd)))
            return window->TranslateDialogMessage(message);
    }
    return false;
}

// Takes one message; false when there was none or it was the quit request (put back).
bool TakeMessage(MSG& message) {
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}

}  // namespace

void RegisterModelessWindow(IModelessWindow& window) {
    auto& list = State().modeless;
    if (std::find(list.begin(), list.end(), &window) == list.end()) list.push_back(&window);
}

void UnregisterModelessWindow(IModelessWindow& window) {
    auto& list = State().modeless;
    list.erase(std::remove(list.begin(), list.end(), &window), list.end());
}

void SetWindowAccelerators(HWND window, HACCEL table) {
    State().acceleratorWindow = table ? window : nullptr;
    State().accelerators = table;
}

void DeliverMessage(MSG& message) {
    if (TranslateForActiveWindow(message)) return;
    if (IsModelessDialogMessage(message)) return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 1;
        DeliverMessage(message);
    }
}

bool HandleOnePendingMessage() {
    MSG message;
    if (!TakeMessage(message)) return false;
    DeliverMessage(message);
    return true;
}

void ProcessPendingMessages() {
    // Bounded by what is queued now: a handler that keeps posting can't hold the caller here.
    MSG message;
    for (int handled = 0; handled < 10000 && TakeMessage(message); ++handled) DeliverMessage(message);
}

}  // namespace brisora
