// The shell's "open" for files (ShellExecuteA) and for documents and addresses (ShellExecuteExA),
// Explorer for showing a file in its folder, and shlwapi for the verdict on a file type.
#include "platform/win32/ShellWin32.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>

#include "platform/Shell.h"

namespace brisora {

namespace {

HWND& OwnerWindow() {
    static HWND owner = nullptr;  // set once by the main window, read on the same thread
    return owner;
}

// AssocIsDangerous is bound at run time: older systems' shlwapi lacks it.
using AssocIsDangerousFn = BOOL(WINAPI*)(LPCWSTR);

AssocIsDangerousFn BindAssocIsDangerous() {
    HMODULE shlwapi = GetModuleHandleA("shlwapi.dll");  // loaded with this program (AssocQueryStringA)
    const FARPROC address = shlwapi ? GetProcAddress(shlwapi, "AssocIsDangerous") : nullptr;
    AssocIsDangerousFn function = nullptr;
    static_assert(sizeof(function) == sizeof(address));
    std::memcpy(&function, &address, sizeof(function));
    return function;
}

std::wstring Widened(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// True when the type's association answers `what` for the "open" verb. "Unknown", the class of
// every type without one (the "Open with" list), does not count.
bool AssociationAnswers(ASSOCSTR what, const std::string& type) {
    char answer[1024] = {};
    DWORD size = sizeof answer;
    const HRESULT result = AssocQueryStringA(ASSOCF_INIT_IGNOREUNKNOWN, what, type.c_str(), "open", answer, &size);
    // Only whether there is an answer matters: one too long for the buffer counts too.
    return result == E_POINTER || (result == S_OK && answer[0] != '\0');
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
    void ShowInFolder(const std::string& file) override {
        std::string commandLine = ShowInFolderCommandLine(file);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
            return;
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    std::optional<bool> SystemFlagsDangerous(const std::string& type) override {
        static const AssocIsDangerousFn isDangerous = BindAssocIsDangerous();
        if (!isDangerous) return std::nullopt;
        return isDangerous(Widened(type).c_str()) != FALSE;
    }
    bool HasOpenAssociation(const std::string& type) override {
        // A type opened by a handler object (DelegateExecute) has no command line of its own.
        return AssociationAnswers(ASSOCSTR_COMMAND, type) || AssociationAnswers(ASSOCSTR_DELEGATEEXECUTE, type);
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

std::string ShowInFolderCommandLine(const std::string& file) {
    // Explorer by its full path: a bare name would be searched for in the program's own folder
    // and the current folder first. A file name never holds a quote, so quoting it is enough.
    char windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string folder = length > 0 && length < MAX_PATH ? std::string(windows, length) : "C:\\Windows";
    return "\"" + folder + "\\explorer.exe\" /select,\"" + file + "\"";
}

HWND ShellOwnerWindow() { return OwnerWindow(); }

void SetShellOwnerWindow(void* window) { OwnerWindow() = static_cast<HWND>(window); }

IShell& SystemShell() {
    static TSystemShell shell;
    return shell;
}

void ShellOpen(const std::string& target) { SystemShell().OpenDocument(target); }

}  // namespace brisora
