// Removes the Run value of the uninstalled copy: a start with Windows of a program that is gone
// would only show an error at every logon.
#include "Autostart.h"

#include <windows.h>

#include "FolderPath.h"

namespace brisora::package {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Brisora";

struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

}  // namespace

bool ForgetAutostartOf(const std::wstring& folder) {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) return false;
    const KeyCloser closer{key};

    DWORD type = 0, size = 0;
    status = RegQueryValueExW(key, kValueName, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return true;  // not ours
    std::wstring command(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(command.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(command.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    command.resize(wcsnlen(command.c_str(), command.size()));

    const std::wstring program = !command.empty() && command.front() == L'"' ? command.substr(1) : command;
    if (!LiesIn(program, folder)) return true;
    status = RegDeleteValueW(key, kValueName);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace brisora::package
