// What every window of the program shares about the application: its title, how it is
// restored from the tray, and how a window is brought to the front.
#pragma once

#include <windows.h>

#include <functional>

namespace brisora {

inline constexpr char kApplicationTitle[] = "Brisora";

// The main window installs how the application comes back from its minimized state in the
// tray; until then restoring does nothing (tests, tools).
void SetApplicationRestore(std::function<void()> restore);
void RestoreApplication();

// The application's icon from the resources at `size` pixels (shared: not to be destroyed).
HICON ApplicationIcon(int size = 32);

// Makes `window` the foreground window when it is enabled; with `restore`, a visible window
// that is not maximized gets a restore command, and then the keyboard focus.
void ActivateWindow(HWND window, bool restore);

}  // namespace brisora
