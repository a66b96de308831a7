// The program's general error report: an error message box with the error's text.
#include "ui/ErrorReport.h"

#include "ui/Application.h"

namespace brisora {

std::string ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void ShowErrorReport(HWND owner, const std::exception_ptr& error) noexcept {
    try {
        const std::string text = ErrorText(error);
        MessageBoxA(owner, text.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
    } catch (...) {
        // Not even the text could be built (out of memory): a fixed text still gets through.
        MessageBoxA(owner, "Unknown error", kApplicationTitle, MB_OK | MB_ICONERROR);
    }
}

}  // namespace brisora
