// The MSI package under Wine's own msiexec, silent as an administrator would run it: install,
// upgrade in place by a newer package, uninstall (also while the program runs).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrisoraVersion.h"
#include "file_support.h"
#include "package_support.h"

namespace brisora::wintest {
namespace {

constexpr char kSettingsKey[] = "Software\\Halvorn\\Brisora";
const char* const kInstalledFiles[] = {"brisora.exe", "brisora-cli.exe", "README.md"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Lower(std::string text) {
    CharLowerA(text.data());
    return text;
}

DWORD SecLevelSetting() {
    DWORD value = 0xFFFFFFFF, size = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "SecLevel", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

void SetSecLevelSetting(DWORD value) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "SecLevel", REG_DWORD, &value, sizeof value),
              ERROR_SUCCESS);
}

// The file version numbers of an executable's VERSIONINFO, as "major.minor.patch.build".
std::string FileVersionOf(const std::string& path) {
    DWORD ignored = 0;
    std::string data(GetFileVersionInfoSizeA(path.c_str(), &ignored), '\0');
    if (data.empty() || !GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()))
        return "<none>";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &size) || !info) return "<none>";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

// Every test starts and ends with nothing installed, no black list, no Run value, no settings.
class Package : public ::testing::Test {
protected:
    void SetUp() override { RemoveEverything(); }
    void TearDown() override { RemoveEverything(); }

    static void RemoveEverything() {
        for (const std::string& product : InstalledProducts()) RunMsiexec("/x " + product + " /qn");
        DeleteFileA((InstallFolder() + "blist.dat").c_str());
        for (const char* name : kInstalledFiles) DeleteFileA((InstallFolder() + name).c_str());
        RemoveDirectoryA(InstallFolder().c_str());
        DeleteRunValue();
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    }

    static void Install(const std::string& package) {
        ASSERT_EQ(RunMsiexec("/i " + Quoted(package) + " /qn"), 0) << package;
    }

    static std::string OnlyProduct() {
        const auto products = InstalledProducts();
        EXPECT_EQ(products.size(), 1u);
        return products.empty() ? std::string() : products.front();
    }
};

TEST_F(Package, SilentInstallGivesFilesShortcutsEntryAndAProgramThatStarts) {
    Install(PackagePath());

    for (const char* name : kInstalledFiles) EXPECT_TRUE(PathExists(InstallFolder() + name)) << name;
    // Both executables carry the build's one version.
    const std::string version = std::to_string(BRISORA_VERSION_MAJOR) + "." + std::to_string(BRISORA_VERSION_MINOR) +
                                "." + std::to_string(BRISORA_VERSION_PATCH) + ".0";
    EXPECT_EQ(FileVersionOf(InstallFolder() + "brisora.exe"), version);
    EXPECT_EQ(FileVersionOf(InstallFolder() + "brisora-cli.exe"), version);

    const struct {
        const char* file;
        const char* arguments;
    } shortcuts[] = {{"Brisora.lnk", ""}, {"Brisora setup wizard.lnk", "-setup"}};
    for (const auto& shortcut : shortcuts) {
        const ShortcutTarget target = ReadShortcut(MenuFolder() + shortcut.file);
        EXPECT_EQ(Lower(target.path), Lower(InstallFolder() + "brisora.exe")) << shortcut.file;
        EXPECT_EQ(target.arguments, shortcut.arguments) << shortcut.file;
    }

    const std::string product = OnlyProduct();
    const UninstallEntry entry = UninstallEntryOf(product);
    EXPECT_TRUE(entry.exists);
    EXPECT_EQ(entry.displayName, "Brisora");
    EXPECT_EQ(entry.displayVersion, BRISORA_VERSION_TEXT);
    EXPECT_EQ(entry.publisher, "Halvorn");
    // "Apps and features" shows the product's icon, kept by Windows Installer.
    EXPECT_TRUE(PathExists(ProductInfo(product, "ProductIcon"))) << ProductInfo(product, "ProductIcon");

    TStartedProcess program(InstallFolder() + "brisora.exe");
    HWND main = program.MainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_COMMAND, 217, 0);  // Exit
    EXPECT_EQ(program.WaitForExit(10000), 0);
}

TEST_F(Package, NewerPackageUpgradesInPlaceKeepingBlackListSettingsAndAutostart) {
    Install(PackagePath());
    const std::string older = OnlyProduct();
    WriteWholeFile(InstallFolder() + "blist.dat", "the user's black list\r\n");
    SetSecLevelSetting(4);
    const std::string autostart = Quoted(InstallFolder() + "brisora.exe");
    SetRunValue(autostart);

    Install(NextPackagePath());

    const std::string newer = OnlyProduct();  // the older one is gone, not installed beside
    EXPECT_NE(newer, older);
    EXPECT_EQ(ProductInfo(newer, "VersionString"), BRISORA_NEXT_VERSION);
    EXPECT_EQ(UninstallEntryOf(newer).displayVersion, BRISORA_NEXT_VERSION);
    EXPECT_FALSE(UninstallEntryOf(older).exists);
    for (const char* name : kInstalledFiles) EXPECT_TRUE(PathExists(InstallFolder() + name)) << name;
    EXPECT_EQ(ReadWholeFile(InstallFolder() + "blist.dat"), "the user's black list\r\n");
    EXPECT_EQ(SecLevelSetting(), 4u);
    EXPECT_EQ(RunValue(), autostart);
}

TEST_F(Package, SilentUninstallEndsTheRunningProgramAndRemovesWhatThePackageMade) {
    Install(PackagePath());
    const std::string product = OnlyProduct();
    WriteWholeFile(InstallFolder() + "blist.dat", "the user's black list\r\n");
    SetRunValue(Quoted(InstallFolder() + "brisora.exe"));
    TStartedProcess program(InstallFolder() + "brisora.exe");
    ASSERT_NE(program.MainWindow(), nullptr);

    ASSERT_EQ(RunMsiexec("/x " + Quoted(PackagePath()) + " /qn"), 0);

    // Ended through its own Exit (exit code 0, settings saved), before its files went.
    EXPECT_EQ(program.WaitForExit(0), 0);
    EXPECT_NE(SecLevelSetting(), 0xFFFFFFFFu) << "settings saved at the exit and kept";
    for (const char* name : kInstalledFiles) EXPECT_FALSE(PathExists(InstallFolder() + name)) << name;
    EXPECT_FALSE(PathExists(MenuFolder() + "Brisora.lnk"));
    EXPECT_FALSE(PathExists(MenuFolder() + "Brisora setup wizard.lnk"));
    EXPECT_FALSE(PathExists(MenuFolder()));
    EXPECT_TRUE(InstalledProducts().empty());
    EXPECT_FALSE(UninstallEntryOf(product).exists);
    EXPECT_EQ(RunValue(), "<none>");
    EXPECT_EQ(ReadWholeFile(InstallFolder() + "blist.dat"), "the user's black list\r\n");
}

TEST_F(Package, UninstallKeepsTheRunValueOfAnotherCopy) {
    Install(PackagePath());
    SetRunValue("\"C:\\Tools\\Brisora\\brisora.exe\"");

    ASSERT_EQ(RunMsiexec("/x " + Quoted(PackagePath()) + " /qn"), 0);

    EXPECT_TRUE(InstalledProducts().empty());
    EXPECT_EQ(RunValue(), "\"C:\\Tools\\Brisora\\brisora.exe\"");
}

// A program of the folder that does not answer "Exit" (here: one with no window at all) must
// not lose its files under it: the package refuses and leaves everything installed.
TEST_F(Package, UninstallRefusedWhileAProgramOfTheFolderDoesNotEnd) {
    Install(PackagePath());
    const std::string product = OnlyProduct();
    const std::string stuck = InstallFolder() + "stuck.exe";
    ASSERT_TRUE(CopyFileA(BesideTests("browser_stand_in.exe").c_str(), stuck.c_str(), FALSE));
    {
        TStartedProcess program(stuck);
        ASSERT_TRUE(program.Started());

        // ERROR_INSTALL_FAILURE, the code administrators' tools know for a failed package. (A Unix
        // shell that runs "wine msiexec" sees only its low byte, 67.)
        EXPECT_EQ(RunMsiexec("/x " + Quoted(PackagePath()) + " /qn"), ERROR_INSTALL_FAILURE);

        EXPECT_EQ(program.WaitForExit(0), -1) << "never ended by force";
        for (const char* name : kInstalledFiles) EXPECT_TRUE(PathExists(InstallFolder() + name)) << name;
        EXPECT_TRUE(PathExists(MenuFolder() + "Brisora.lnk"));
        EXPECT_EQ(InstalledProducts(), std::vector<std::string>{product});
    }  // ends the stand-in
    DeleteFileA(stuck.c_str());
}

}  // namespace
}  // namespace brisora::wintest
