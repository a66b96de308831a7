// The application's restore hook and the shared way to bring a window to the front.
#include "ui/Application.h"

#include <utility>

#include "resources/resource.h"

namespace brisora {

namespace {
std::function<void()>& ApplicationRestore() {
    static std::function<void()> restore;
    return restore;
}
}  // namespace

void SetApplicationRestore(std::function<void()> restore) { ApplicationRestore() = std::move(restore); }

void RestoreApplication() {
    if (ApplicationRestore()) ApplicationRestore()();
}

HICON ApplicationIcon(int size) {
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_BRISORA), IMAGE_ICON, size, size, LR_SHARED));
}

void ActivateWindow(HWND window, bool restore) {
    if (IsWindowEnabled(window)) SetForegroundWindow(window);
    if (restore && IsWindowVisible(window)) {
        if (!IsZoomed(window)) SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
        SetFocus(window);
    }
}

}  // namespace brisora
