// End to end under Wine: brisora-cli's keep commands against the keep list beside a private copy
// of it, each case from a file's bytes to the bytes left, the output and the exit code. The black
// list beside it is never touched.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "file_support.h"
#include "list_file_support.h"
#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

// Deleted before and after each case, so no saved setting carries into a run, for example a level.
constexpr const char* kSettingsKey = "Software\\Halvorn\\Brisora";

// By Record's switch order, "00010" keeps only cookies and "11100" keeps pages, images and other.
// That is what the list cases expect in the output.
const std::string kMail = Record("mail.test", "00010", 0);
const std::string kBank = Record("bank.test", "11100", 0);
// A one-record black list written beside the copy; each case checks that its bytes are unchanged.
const std::string kBlackList = ListFile({Record("alpha.test", "11011", 2)});
// Count 2, one record: the black list would load the one; the keep list refuses it.
const std::string kDamaged = std::string{2, 0, 0, 0} + kMail;

struct KeepCase {
    const char* name;
    std::optional<std::string> fileBefore;  // nothing: no keep.dat
    std::vector<std::string> arguments;     // after "keep"
    int exitCode;
    std::optional<std::string> fileAfter;  // nothing: still no keep.dat
    std::string out;
    std::string errPart;  // a part of stderr that says what was wrong; "" when it must be empty
};

// Makes gtest print a case as its name rather than as the raw bytes of its fields.
void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class KeepCliTest : public ::testing::TestWithParam<KeepCase> {
protected:
    void SetUp() override {
        // The program is copied into a folder of its own. keep.dat and blist.dat are then named
        // beside that copy, so each case works on files it controls.
        cli = PrivateCopyOf("brisora-cli.exe", "brisora-keepcli");
        ASSERT_FALSE(cli.empty());
        // Everything up to and including the last backslash, so the file names can be appended
        // directly.
        folder = cli.substr(0, cli.rfind('\\') + 1);
        keepList = folder + "keep.dat";
        blackList = folder + "blist.dat";
        WriteWholeFile(blackList, kBlackList);
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    }
    void TearDown() override {
        DeleteFileA(keepList.c_str());
        DeleteFileA(blackList.c_str());
        DeleteFileA(cli.c_str());
        RemoveDirectoryA(folder.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    }
    // nullopt when keep.dat does not exist. This is compared with fileAfter, where nullopt means
    // the command must not have created the file.
    std::optional<std::string> FileNow() const {
        if (GetFileAttributesA(keepList.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        return ReadWholeFile(keepList);
    }

    std::string folder, cli, keepList, blackList;
};

TEST_P(KeepCliTest, GivesTheFileOutputAndExitCodeOfTheTable) {
    const KeepCase& c = GetParam();
    if (c.fileBefore) WriteWholeFile(keepList, *c.fileBefore);

    // The command line is "keep" followed by the case's own arguments, so an empty list tests the
    // missing action.
    std::vector<std::string> arguments{"keep"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun run = RunProgram(cli, arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(FileNow(), c.fileAfter);
    EXPECT_EQ(run.out, c.out);
    // An empty errPart demands an empty stderr; otherwise stderr only has to contain the part.
    if (c.errPart.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(blackList), kBlackList);
    // No ".tmp" file may remain in the folder after the command, whether it succeeded or failed.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KeepCliTest,
    ::testing::Values(
        KeepCase{"ListWithoutAFileIsEmpty", {}, {"list"}, 0, {}, "", ""},
        KeepCase{"ListShowsTheKeptKindsWithoutALevel", ListFile({kMail, kBank}), {"list"}, 0,
                 ListFile({kMail, kBank}), "mail.test\tcookies\nbank.test\tpages,images,other\n", ""},
        KeepCase{"ListOfADamagedFileFailsNamingIt", kDamaged, {"list"}, 1, kDamaged, "", "keep.dat: the file is damaged"},

        // add: the editor's conversion, all kinds by default, level 0 whatever the settings say.
        KeepCase{"AddConvertsTheUrlAndKeepsTheKindsGiven", ListFile({kBank}),
                 {"add", "HTTP://WWW.Mail.Example/inbox.htm", "--kinds", "cookies"}, 0,
                 ListFile({kBank, Record("mail.example", "00010", 0)}), "mail.example\tcookies\n", ""},
        KeepCase{"AddKeepsAllFiveKindsByDefault", {}, {"add", "bank.test"}, 0, ListFile({Record("bank.test", "11111", 0)}),
                 "bank.test\tpages,images,other,cookies,history\n", ""},
        KeepCase{"AddTakesNoLevel", ListFile({kBank}), {"add", "mail.test", "--level", "2"}, 2, ListFile({kBank}), "",
                 "unknown option '--level'"},
        KeepCase{"AddRejectsAnUnknownKind", {}, {"add", "mail.test", "--kinds", "mail"}, 2, {}, "",
                 "unknown trace kind 'mail'"},
        KeepCase{"AddRefusesAControlCharacter", ListFile({kBank}), {"add", "http://a.test\r\nb.test/"}, 2,
                 ListFile({kBank}), "", "control character (U+000D"},
        KeepCase{"AddRefusesASiteWithoutALetterOrDigit", {}, {"add", "."}, 2, {}, "", "has no letter or digit"},
        KeepCase{"AddRefusesASiteAlreadyListed", ListFile({kMail}), {"add", "http://www.mail.test/"}, 1,
                 ListFile({kMail}), "", "mail.test is already in the keep list"},
        KeepCase{"AddToADamagedFileChangesNothing", kDamaged, {"add", "bank.test"}, 1, kDamaged, "",
                 "the file is damaged"},

        // remove: the exact text, every entry of it.
        KeepCase{"RemoveTakesTheSiteAsListed", ListFile({kMail, kBank}), {"remove", "mail.test"}, 0, ListFile({kBank}),
                 "mail.test\tcookies\n", ""},
        KeepCase{"RemoveOfASiteNotListedChangesNothing", ListFile({kMail}), {"remove", "MAIL.test"}, 1,
                 ListFile({kMail}), "", "'MAIL.test' is not in the keep list"},
        KeepCase{"RemoveWithoutAFileCreatesNone", {}, {"remove", "mail.test"}, 1, {}, "",
                 "'mail.test' is not in the keep list"},
        KeepCase{"AnUnknownActionIsRejected", {}, {"show"}, 2, {}, "", "unknown action 'show'"},
        KeepCase{"AnActionIsNeeded", {}, {}, 2, {}, "", "give list, add URL or remove SITE"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace brisora::wintest
