// The shell's "open" for files (ShellExecuteA) and for documents and addresses (ShellExecuteExA).
#include "platform/win32/ShellWin32.h"

#include <shellapi.h>

#include "platform/Shell.h"

namespace brisora {

namespace {

HWND& OwnerWindow() {
    static HWND owner = nullptr;  // set once by the main window, read on the same thread
    return owner;
}

class TSystemShell final : public IShell {
public:
    void OpenFile(const std::string& file, const std::string& directory) override {
        ShellExecuteA(nullptr, "open", file.c_str(), "", directory.c_str(), SW_SHOWNORMAL);
    }
    void OpenDocument(const std::string& target) override {
        SHELLEXECUTEINFOA request = ShellOpenRequest(target, OwnerWindow());
        // With SEE_MASK_NOCLOSEPROCESS the shell hands us the started process (if any): ours to close.
        if (ShellExecuteExA(&request) && request.hProcess) CloseHandle(request.hProcess);
    }
};

}  // namespace

SHELLEXECUTEINFOA ShellOpenRequest(const std::string& target, HWND owner) {
    SHELLEXECUTEINFOA request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
    request.hwnd = owner;
    request.lpVerb = "open";
    request.lpFile = target.c_str();
    request.lpParameters = nullptr;
    request.lpDirectory = nullptr;
    request.nShow = 0;
    return request;
}

HWND ShellOwnerWindow() { return OwnerWindow(); }

void SetShellOwnerWindow(void* window) { OwnerWindow() = static_cast<HWND>(window); }

IShell& SystemShell() {
    static TSystemShell shell;
    return shell;
}

void ShellOpen(const std::string& target) { SystemShell().OpenDocument(target); }

}  // namespace brisora
