// Removes the Run value of the uninstalled copy: a start with Windows of a program that is gone
// would only show an error at every logon. An upgrade keeps it.
#include "Autostart.h"

#include <windows.h>

#include "FolderPath.h"

namespace brisora::package {

namespace {

// Reads, deletes or writes back the value named "Brisora" under the current user's Run key. Each
// public function opens the key through TRunKey, which creates it when missing and closes it when
// the function returns, then reads the command with CommandIn. ForgetAutostartOf deletes the value
// only when its program lies in the given folder. RestoreAutostart writes only when no string
// value exists.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Brisora";

class TRunKey {
public:
    // The status is kept so that the destructor closes only a key that was opened, and so that
    // Opened can report the failure.
    TRunKey() { status_ = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                          nullptr, &key_, nullptr); }
    ~TRunKey() {
        if (status_ == ERROR_SUCCESS) RegCloseKey(key_);
    }
    TRunKey(const TRunKey&) = delete;
    TRunKey& operator=(const TRunKey&) = delete;

    bool Opened() const { return status_ == ERROR_SUCCESS; }
    HKEY Handle() const { return key_; }

private:
    HKEY key_ = nullptr;
    LONG status_ = ERROR_INVALID_HANDLE;
};

std::optional<std::wstring> CommandIn(HKEY key) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The first query only learns the type and byte size. One extra character leaves room for a
    // terminator the stored data may lack: a 10-byte value gives 6 characters.
    std::wstring command(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(command.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(command.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Cuts at the first null, dropping the terminator and any unused room.
    command.resize(wcsnlen(command.c_str(), command.size()));
    return command;
}

}  // namespace

bool ForgetAutostartOf(const std::wstring& folder) {
    const TRunKey key;
    if (!key.Opened()) return false;
    const std::optional<std::wstring> command = CommandIn(key.Handle());
    if (!command) return true;
    // A quoted command loses only its opening quote. The program path then starts with the folder
    // name, which is all LiesIn compares.
    const std::wstring program = !command->empty() && command->front() == L'"' ? command->substr(1) : *command;
    if (!LiesIn(program, folder)) return true;
    const LONG status = RegDeleteValueW(key.Handle(), kValueName);
    // A value deleted between the read and the delete still counts as gone.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::optional<std::wstring> AutostartCommand() {
    const TRunKey key;
    return key.Opened() ? CommandIn(key.Handle()) : std::nullopt;
}

bool RestoreAutostart(const std::wstring& command) {
    const TRunKey key;
    if (!key.Opened()) return false;
    // An existing string value is kept as it is and counts as success.
    if (CommandIn(key.Handle())) return true;
    return RegSetValueExW(key.Handle(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace brisora::package
