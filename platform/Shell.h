// The shell's services for what the program shows to the user: opening a file or an address,
// showing a file in its folder, and the system's judgement of a file type. Behind an interface
// so that the decision what may be opened stays portable and the windows can be tested by what
// they would open.
#pragma once

#include <optional>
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
    // Shows `file` selected in its folder (Explorer's "/select"); opens and starts nothing else.
    virtual void ShowInFolder(const std::string& file) = 0;
    // The system's own verdict on a file type (".exe"): true when it holds the type dangerous to
    // open; nothing when the system gives no verdict at all.
    virtual std::optional<bool> SystemFlagsDangerous(const std::string& type) = 0;
    // True when the type (".txt") names a program that "open" starts with the file.
    virtual bool HasOpenAssociation(const std::string& type) = 0;
};

// The system's shell (Windows: ShellExecuteA and ShellExecuteExA, Explorer, shlwapi).
IShell& SystemShell();

// Opens `target` as the program does everywhere: the "open" verb with the application's main
// window as owner, waiting for a DDE conversation to finish, the process handle released.
void ShellOpen(const std::string& target);

// The owner ShellOpen gives the shell; the main window sets it to itself (null until then).
void SetShellOwnerWindow(void* window);

}  // namespace brisora
