// The MSI package as a user's system sees it: msiexec runs, the install folder, the Start menu,
// the product registration and the "Apps and features" entry, the installed program's process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace brisora::wintest {

// The two packages the build made: this version's and the next one (installer-next).
std::string PackagePath();
std::string NextPackagePath();

bool PathExists(const std::string& path);

// A file beside the test executables (the build's bin folder).
std::string BesideTests(const char* name);

// msiexec with `arguments` (e.g. "/i \"...\" /qn"); its exit code, or -1 when it did not end.
long RunMsiexec(const std::string& arguments);

// %LOCALAPPDATA%\Programs\Brisora\ and the Start-menu folder's Brisora\, with trailing "\".
std::string InstallFolder();
std::string MenuFolder();

// Product codes installed under the package's upgrade code.
std::vector<std::string> InstalledProducts();
// A product's property as Windows Installer reports it ("VersionString", "ProductIcon"...).
std::string ProductInfo(const std::string& productCode, const char* property);

// The "Apps and features" entry of a product (HKCU, or HKLM where Wine keeps even a per-user
// package's); empty values when it has none.
struct UninstallEntry {
    bool exists = false;
    std::string displayName, displayVersion, publisher;
};
UninstallEntry UninstallEntryOf(const std::string& productCode);

// A .lnk file's target and arguments; empty when it can't be read.
struct ShortcutTarget {
    std::string path, arguments;
};
ShortcutTarget ReadShortcut(const std::string& lnkPath);

// The Run value "Brisora" under HKCU; "<none>" when missing.
std::string RunValue();
void SetRunValue(const std::string& command);
void DeleteRunValue();

// A process started from `exePath` in its own folder; terminated at the end if still running.
class TStartedProcess {
public:
    explicit TStartedProcess(const std::string& exePath);
    ~TStartedProcess();
    TStartedProcess(const TStartedProcess&) = delete;
    TStartedProcess& operator=(const TStartedProcess&) = delete;

    bool Started() const { return FProcess != nullptr; }
    // Brisora's main window of this process once it shows (waits up to 10 s); null if never.
    HWND MainWindow() const;
    // The exit code once the process ended within `milliseconds`; -1 when it still runs.
    long WaitForExit(DWORD milliseconds) const;

private:
    HANDLE FProcess = nullptr;
    DWORD FId = 0;
};

}  // namespace brisora::wintest
