// The package's custom actions, a DLL that Windows Installer loads from the package's Binary
// table (never installed). A failure code fails the package, which then leaves everything as
// it was.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "Autostart.h"
#include "EndProgram.h"
#include "FolderPath.h"

namespace {

// Long enough for the program to save its settings and close its windows; a program that
// takes longer is busy (a clean run) and the uninstall must not go on under it.
constexpr DWORD kEndTimeoutMs = 20000;

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
    DWORD length = 0;
    wchar_t empty[1] = L"";
    if (MsiGetPropertyW(install, name, empty, &length) != ERROR_MORE_DATA) return {};
    std::wstring value(length + 1, L'\0');
    length = static_cast<DWORD>(value.size());
    if (MsiGetPropertyW(install, name, value.data(), &length) != ERROR_SUCCESS) return {};
    value.resize(length);
    return value;
}

// One line in the package's log (msiexec /l*v).
void Log(MSIHANDLE install, const std::wstring& text) {
    PMSIHANDLE record = MsiCreateRecord(0);  // closes the record
    MsiRecordSetStringW(record, 0, text.c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_INFO, record);
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall EndRunningProgram(MSIHANDLE install) {
    const std::wstring folder = brisora::package::NormalizedFolder(Property(install, L"INSTALLDIR"));
    if (folder.empty()) return ERROR_INSTALL_FAILURE;
    if (brisora::package::EndProgramsIn(folder, kEndTimeoutMs)) return ERROR_SUCCESS;
    Log(install, L"Brisora: a program in " + folder + L" still runs; its files stay.");
    return ERROR_INSTALL_FAILURE;
}

extern "C" __declspec(dllexport) UINT __stdcall ForgetAutostart(MSIHANDLE install) {
    const std::wstring folder = brisora::package::NormalizedFolder(Property(install, L"INSTALLDIR"));
    if (folder.empty()) return ERROR_INSTALL_FAILURE;
    if (brisora::package::ForgetAutostartOf(folder)) return ERROR_SUCCESS;
    Log(install, L"Brisora: could not delete the Run value \"Brisora\".");
    return ERROR_INSTALL_FAILURE;
}

// An upgrade keeps the start with Windows. Windows tells the older package's removal that it is
// part of an upgrade (UPGRADINGPRODUCTCODE), but Wine's msiexec does not, so that removal may
// have forgotten it: the newer package notes the command before and writes it back after.
constexpr wchar_t kAutostartProperty[] = L"BRISORA_AUTOSTART";

extern "C" __declspec(dllexport) UINT __stdcall RememberAutostart(MSIHANDLE install) {
    const std::optional<std::wstring> command = brisora::package::AutostartCommand();
    if (command) MsiSetPropertyW(install, kAutostartProperty, command->c_str());
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall RestoreAutostart(MSIHANDLE install) {
    const std::wstring command = Property(install, kAutostartProperty);
    if (command.empty() || brisora::package::RestoreAutostart(command)) return ERROR_SUCCESS;
    Log(install, L"Brisora: could not keep the Run value \"Brisora\".");
    return ERROR_INSTALL_FAILURE;
}
