// The program's own files wherever it is installed: a folder whose name the 8-bit code page
// can't spell is reached through its short name, and where even that fails the error says so.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/ProgramFolder.h"

namespace brisora {
namespace {

using Bytes = std::vector<uint8_t>;

// The first of these names that the system's code page can't spell (Wine's default is a Western one).
std::wstring UnspellableName() {
    // The candidates are tried in turn. ToAnsiExactly gives nothing when a name cannot be
    // converted to the ANSI code page without loss, and the first such name is returned.
    for (const wchar_t* name : {L"\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b",  // Cyrillic
                                L"\u03a0\u03c1\u03bf\u03b3\u03c1\u03ac\u03bc\u03bc\u03b1\u03c4\u03b1",  // Greek
                                L"\u7a0b\u5e8f"})  // Chinese
        if (!ToAnsiExactly(name)) return name;
    // Empty when every candidate converts; each test then stops at its ASSERT_FALSE.
    return {};
}

TEST(ProgramFolder, SpelledExactlyElseByItsShortNameElseAClearError) {
    // Printed so that the log of a failing run shows which code page was active.
    std::printf("ANSI code page %u\n", GetACP());
    const std::wstring odd = UnspellableName();
    ASSERT_FALSE(odd.empty()) << "the code page spells every candidate name";
    const std::wstring folder = L"C:\\" + odd + L"\\";
    const struct {
        const char* name;
        std::wstring directory;
        std::wstring shortForm;  // what the system answers for it
        std::string expected;    // empty: an error
    } cases[] = {
        {"plain name", L"C:\\Program Files\\Brisora\\", L"C:\\PROGRA~1\\Brisora\\", "C:\\Program Files\\Brisora\\"},
        {"unspellable name with a short name", folder, L"C:\\PROGRA~1\\", "C:\\PROGRA~1\\"},
        {"unspellable name, 8.3 names turned off", folder, folder, ""},
        {"unspellable name, no short form at all", folder, L"", ""},
    };
    // shortFormOf stands for the system's short-name lookup. It checks that it is asked about
    // exactly the row's directory and answers with the row's short form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shortFormOf = [&](const std::wstring& asked) {
            EXPECT_EQ(asked, c.directory);
            return c.shortForm;
        };
        // A plain name comes back as spelled even though it has a short form. An unspellable name
        // takes its short form. A short form equal to the long one, or an empty one, must raise.
        if (!c.expected.empty()) {
            EXPECT_EQ(AnsiProgramFolder(c.directory, shortFormOf), c.expected);
            continue;
        }
        try {
            AnsiProgramFolder(c.directory, shortFormOf);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            // rfind at position 0 tests only for a prefix.
            EXPECT_EQ(text.rfind("The program's folder C:\\", 0), 0u) << text;
            // The message must name the file that cannot be used there.
            EXPECT_NE(text.find("blist.dat can't be read or saved there"), std::string::npos) << text;
        }
    }
}

// The Run value's path is spelled the same way, with an error that says what it costs.
TEST(ProgramFolder, TheProgramsPathForTheRunValueIsSpelledTheSameWay) {
    const std::wstring odd = UnspellableName();
    ASSERT_FALSE(odd.empty());
    const std::wstring exe = L"C:\\" + odd + L"\\brisora.exe";
    const struct {
        const char* name;
        std::wstring path;
        std::wstring shortForm;
        std::string expected;  // empty: an error
    } cases[] = {
        {"plain name", L"C:\\Program Files\\Brisora\\brisora.exe", L"C:\\PROGRA~1\\Brisora\\brisora.exe",
         "C:\\Program Files\\Brisora\\brisora.exe"},
        {"unspellable folder with a short name", exe, L"C:\\PROGRA~2\\brisora.exe", "C:\\PROGRA~2\\brisora.exe"},
        {"unspellable folder, 8.3 names turned off", exe, exe, ""},
        {"unspellable folder, no short form at all", exe, L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shortFormOf = [&](const std::wstring& asked) {
            // Each case asks about the whole program path, not just its folder.
            EXPECT_EQ(asked, c.path);
            return c.shortForm;
        };
        if (!c.expected.empty()) {
            EXPECT_EQ(AnsiProgramPath(c.path, shortFormOf), c.expected);
            continue;
        }
        try {
            AnsiProgramPath(c.path, shortFormOf);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("The program's folder C:\\", 0), 0u) << text;
            // Here the message tells the cost instead: the program won't start with Windows.
            EXPECT_NE(text.find("won't start with Windows"), std::string::npos) << text;
        }
    }
}

// A file in the same folder as the running test executable. GetModuleFileNameW returns the number
// of characters written, which resize trims to. Example: C:\t\tests.exe with "a.exe" gives
// C:\t\a.exe.
std::wstring Beside(const std::wstring& name) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// Exit code of the program with the given arguments, or -1 when it doesn't start.
DWORD RunToEnd(const std::wstring& exe, const std::wstring& arguments) {
    // The program name is quoted so a path with blanks stays one argument. CreateProcessW may
    // write to the command line, hence data() on a non-const string.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return static_cast<DWORD>(-1);
    // Waits at most 60 seconds. A child still running then reports STILL_ACTIVE, which is not 0,
    // so the test fails instead of hanging.
    WaitForSingleObject(process.hProcess, 60000);
    // Stays -1 if GetExitCodeProcess fails.
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Reads at most 4096 bytes in a single ReadFile, and gives an empty result when the file cannot be
// opened.
Bytes ReadWide(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    Bytes bytes(4096);
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

// Creates or overwrites the file, and gives true only when every byte was written.
bool WriteWide(const std::wstring& path, const Bytes& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

// Installed in such a folder, the program loads the black list beside it and saves it there.
TEST(ProgramFolder, TheBlackListBesideAProgramInAnUnspellableFolder) {
    const std::wstring odd = UnspellableName();
    ASSERT_FALSE(odd.empty());
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps parallel runs apart. The unspellable name at the end makes the whole
    // folder path unspellable.
    const std::wstring dir = std::wstring(temp) + L"brisora-" + std::to_wstring(GetCurrentProcessId()) + L"-" + odd;
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring exe = dir + L"\\blacklist_beside_exe.exe";
    const std::wstring list = dir + L"\\blist.dat";
    // The helper program is copied in, so it runs from the unspellable folder and uses the
    // blist.dat beside itself.
    ASSERT_TRUE(CopyFileW(Beside(L"blacklist_beside_exe.exe").c_str(), exe.c_str(), FALSE));

    // The two lists differ only in three bytes, so the file's contents after the save show which
    // list was written.
    const Bytes abc = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,
                       0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    const Bytes xyz = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x78, 0x79, 0x7A,
                       0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    ASSERT_TRUE(WriteWide(list, abc));
    // First the preset list must load, then another list is saved, its bytes on disk are compared,
    // and it must load again.
    EXPECT_EQ(RunToEnd(exe, L"check abc"), 0u) << "the list beside the program was not loaded";
    EXPECT_EQ(RunToEnd(exe, L"save xyz"), 0u) << "the list could not be saved beside the program";
    EXPECT_EQ(ReadWide(list), xyz);
    EXPECT_EQ(RunToEnd(exe, L"check xyz"), 0u);

    DeleteFileW(list.c_str());
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(dir.c_str());
}

// The per-user Run key, under which the program's start-up entry is a value named Brisora.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring RunValue() {
    wchar_t data[2048] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Brisora", RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return L"<none>";
    return data;
}

// Expands short names back into the long path. A path that leads to no existing file gives "<no
// such file>".
std::wstring LongFormOf(const std::wstring& path) {
    wchar_t full[MAX_PATH] = {};
    return GetLongPathNameW(path.c_str(), full, MAX_PATH) ? full : L"<no such file>";
}

// Installed in such a folder, the program's Run value names the program itself, never a path of
// '?' that leads nowhere.
TEST(ProgramFolder, TheRunValueOfAProgramInAnUnspellableFolderNamesThatProgram) {
    const std::wstring odd = UnspellableName();
    ASSERT_FALSE(odd.empty());
    wchar_t temp[MAX_PATH] = {};
    // The temp folder is turned into its long form first, so exe is a long path that can be
    // compared with LongFormOf's result. GetTempPathW's return value serves as the string's
    // length.
    ASSERT_GT(GetLongPathNameW(std::wstring(temp, GetTempPathW(MAX_PATH, temp)).c_str(), temp, MAX_PATH), 0u);
    const std::wstring dir = std::wstring(temp) + L"brisora-run-" + std::to_wstring(GetCurrentProcessId()) + L"-" + odd;
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    const std::wstring exe = dir + L"\\run_value_beside_exe.exe";
    ASSERT_TRUE(CopyFileW(Beside(L"run_value_beside_exe.exe").c_str(), exe.c_str(), FALSE));
    // Removed before the run, so a value left behind by another run cannot make the test pass.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Brisora");

    EXPECT_EQ(RunToEnd(exe, L""), 0u);
    const std::wstring value = RunValue();
    // A lossy conversion to the code page puts '?' where a character cannot be spelled.
    EXPECT_EQ(value.find(L'?'), std::wstring::npos);
    EXPECT_EQ(value.find(L'"'), std::wstring::npos) << "a short path has no blank to quote";
    // Compared ordinally and ignoring case, as Windows file names do.
    EXPECT_EQ(CompareStringOrdinal(LongFormOf(value).c_str(), -1, exe.c_str(), -1, TRUE), CSTR_EQUAL)
        << "the Run value does not lead to the program";

    RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Brisora");
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(dir.c_str());
}

}  // namespace
}  // namespace brisora
