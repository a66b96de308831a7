// The program's general error report, and the boundary that keeps C++ exceptions out of
// window procedures and other Win32 callbacks.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace brisora {

// The text shown for an error: what() of a standard exception, a fixed text otherwise.
std::string ErrorText(const std::exception_ptr& error);

// Shows the error in an error message box owned by `owner` (may be null); returns when the
// user dismissed it. Never throws.
void ShowErrorReport(HWND owner, const std::exception_ptr& error) noexcept;

// Runs `action`; an exception is reported instead of unwinding into the caller (a window
// procedure). True when `action` ended normally.
template <class Action>
bool RunGuarded(HWND owner, Action&& action) noexcept {
    try {
        action();
        return true;
    } catch (...) {
        ShowErrorReport(owner, std::current_exception());
        return false;
    }
}

}  // namespace brisora
