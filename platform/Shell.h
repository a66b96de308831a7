// Opening a file or an address with the shell's "open" verb, behind an interface so that the
// windows that open things can be tested by what they would open.
#pragma once

#include <string>

namespace brisora {

class IShell {
public:
    virtual ~IShell() = default;
    // Opens a local file with no owner window, no parameters and `directory` as the working
    // directory, shown normally. The outcome is not reported: nothing is shown on failure.
    virtual void OpenFile(const std::string& file, const std::string& directory) = 0;
    // Opens a document or an address (ShellOpen below). The outcome is not reported.
    virtual void OpenDocument(const std::string& target) = 0;
};

// The system's shell (Windows: ShellExecuteA and ShellExecuteExA).
IShell& SystemShell();

// Opens `target` as the program does everywhere: the "open" verb with the application's main
// window as owner, waiting for a DDE conversation to finish, the process handle released.
void ShellOpen(const std::string& target);

// The owner ShellOpen gives the shell; the main window sets it to itself (null until then).
void SetShellOwnerWindow(void* window);

}  // namespace brisora
