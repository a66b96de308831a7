// End to end under Wine: brisora-cli's blacklist commands against the black list beside a private
// copy of it, each case from a file's bytes to the bytes left, the output and the exit code.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_support.h"
#include "list_file_support.h"
#include "urlcache_support.h"

namespace brisora::wintest {
namespace {

constexpr const char* kSettingsKey = "Software\\Halvorn\\Brisora";

const std::string kAlpha = Record("alpha.test", "11011", 2);
const std::string kBeta = Record("beta.test", "00000", 7);

struct BlacklistCase {
    const char* name;
    std::optional<std::string> fileBefore;  // nothing: no blist.dat
    std::optional<DWORD> settingsLevel;     // nothing: no settings key at all
    std::vector<std::string> arguments;     // after "blacklist"
    int exitCode;
    std::optional<std::string> fileAfter;  // nothing: still no blist.dat
    std::string out;
    std::string errPart;  // a part of stderr that says what was wrong; "" when it must be empty
};

void PrintTo(const BlacklistCase& c, std::ostream* out) { *out << c.name; }

// brisora-cli copied into a folder of its own, so its black list is the test's alone.
class BlacklistCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        cli = PrivateCopyOf("brisora-cli.exe", "brisora-blcli");
        ASSERT_FALSE(cli.empty());
        folder = cli.substr(0, cli.rfind('\\') + 1);
        blackList = folder + "blist.dat";
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    }
    void TearDown() override {
        DeleteFileA(blackList.c_str());
        DeleteFileA(cli.c_str());
        RemoveDirectoryA(folder.c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey);
    }

    void SetDefaultLevel(DWORD level) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "SecLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), sizeof(level));
        RegCloseKey(key);
    }
    static bool SettingsKeyExists() {
        HKEY key = nullptr;
        const LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key);
        if (key) RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }
    std::optional<std::string> FileNow() const {
        if (GetFileAttributesA(blackList.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        return ReadWholeFile(blackList);
    }
    ToolRun Blacklist(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all{"blacklist"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProgram(cli, all);
    }

    std::string folder, cli, blackList;
};

class BlacklistCliTableTest : public BlacklistCliTest, public ::testing::WithParamInterface<BlacklistCase> {};

TEST_P(BlacklistCliTableTest, GivesTheFileOutputAndExitCodeOfTheTable) {
    const BlacklistCase& c = GetParam();
    if (c.fileBefore) WriteWholeFile(blackList, *c.fileBefore);
    if (c.settingsLevel) SetDefaultLevel(*c.settingsLevel);

    const ToolRun run = Blacklist(c.arguments);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(FileNow(), c.fileAfter);
    EXPECT_EQ(run.out, c.out);
    if (c.errPart.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    // The console reads the settings and never writes them, not even their defaults.
    EXPECT_EQ(SettingsKeyExists(), c.settingsLevel.has_value());
    // No temporary file of the save is left beside the list.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*.tmp").c_str(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

const std::string kAlphaLine = "alpha.test\tpages,images,cookies,history\t2\tWipe by random data\n";

INSTANTIATE_TEST_SUITE_P(
    Commands, BlacklistCliTableTest,
    ::testing::Values(
        BlacklistCase{"ListWithoutAFileIsEmpty", {}, {}, {"list"}, 0, {}, "", ""},
        BlacklistCase{"ListShowsKindsAndWhatALevelOutsideTheRangeDoes", ListFile({kAlpha, kBeta}), {}, {"list"}, 0,
                      ListFile({kAlpha, kBeta}),
                      kAlphaLine + "beta.test\tnone\t7\toutside 0-4, wiped as Stop hardware recovery (DoD)\n", ""},
        BlacklistCase{"ListTakesNoArguments", ListFile({kAlpha}), {}, {"list", "alpha.test"}, 2, ListFile({kAlpha}), "",
                      "unexpected argument 'alpha.test'"},

        // add: the editor's conversion, all kinds, the settings' level; appended after the others.
        BlacklistCase{"AddConvertsTheUrlWithTheDefaultsOfTheSettings", ListFile({kAlpha}), 3u,
                      {"add", "HTTP://WWW.Example.COM/page.htm"}, 0,
                      ListFile({kAlpha, Record("example.com", "11111", 3)}),
                      "example.com\tpages,images,other,cookies,history\t3\tStop software recovery (2 passes)\n", ""},
        BlacklistCase{"AddWithoutSettingsTakesTheDefaultLevelAndWritesNoSettings", {}, {}, {"add", "gamma.test"}, 0,
                      ListFile({Record("gamma.test", "11111", 2)}),
                      "gamma.test\tpages,images,other,cookies,history\t2\tWipe by random data\n", ""},
        BlacklistCase{"AddStoresADefaultLevelOutsideTheRangeAsTheLevelItIsWipedAt", {}, 9u, {"add", "gamma.test"}, 0,
                      ListFile({Record("gamma.test", "11111", 4)}),
                      "gamma.test\tpages,images,other,cookies,history\t4\tStop hardware recovery (DoD)\n", ""},
        BlacklistCase{"AddTakesKindsAndLevelBeforeOrAfterTheUrl", {}, 3u,
                      {"add", "--level", "0", "http://gamma.test/x", "--kinds", "history,cookies"}, 0,
                      ListFile({Record("gamma.test", "00011", 0)}), "gamma.test\tcookies,history\t0\tDelete\n", ""},

        // Bad arguments: exit code 2 and the file as it was (or still none).
        BlacklistCase{"AddRejectsALevelAboveFour", ListFile({kAlpha}), {}, {"add", "gamma.test", "--level", "5"}, 2,
                      ListFile({kAlpha}), "", "bad level '5'"},
        BlacklistCase{"AddRejectsANegativeLevel", ListFile({kAlpha}), {}, {"add", "gamma.test", "--level", "-1"}, 2,
                      ListFile({kAlpha}), "", "bad level '-1'"},
        BlacklistCase{"AddRejectsALevelThatIsNotANumber", {}, {}, {"add", "gamma.test", "--level", "2x"}, 2, {}, "",
                      "bad level '2x' (use one of 0 Delete, 1 Wipe by zero data"},
        BlacklistCase{"AddRejectsAnUnknownKind", ListFile({kAlpha}), {}, {"add", "gamma.test", "--kinds", "pages,video"},
                      2, ListFile({kAlpha}), "", "unknown trace kind 'video'"},
        BlacklistCase{"AddRejectsAnEmptyKind", ListFile({kAlpha}), {}, {"add", "gamma.test", "--kinds", "pages,"}, 2,
                      ListFile({kAlpha}), "", "unknown trace kind ''"},
        BlacklistCase{"AddRejectsAUrlWithoutASiteName", ListFile({kAlpha}), {}, {"add", "http:///index.htm"}, 2,
                      ListFile({kAlpha}), "", "gives an empty site name"},
        // What a site may not be: it would split the list's lines, drive the console, hold a '?'
        // the console made of a letter, or match nearly every URL.
        BlacklistCase{"AddRefusesCarriageReturnAndLineFeed", ListFile({kAlpha}), {},
                      {"add", "http://evil.test\r\nother.test/"}, 2, ListFile({kAlpha}), "",
                      "the URL holds a control character (U+000D, character 17)"},
        BlacklistCase{"AddRefusesEscape", ListFile({kAlpha}), {}, {"add", "\x1b[2Jred.test"}, 2, ListFile({kAlpha}), "",
                      "control character (U+001B, character 1)"},
        BlacklistCase{"AddRefusesTab", {}, {}, {"add", "a\tb.test"}, 2, {}, "", "control character (U+0009"},
        BlacklistCase{"AddRefusesASiteWithoutALetterOrDigit", ListFile({kAlpha}), {}, {"add", "."}, 2,
                      ListFile({kAlpha}), "", "the site '.' has no letter or digit"},
        BlacklistCase{"AddRefusesASiteOfDotsAndDashes", {}, {}, {"add", "http://www.-.-/x"}, 2, {}, "",
                      "the site '-.-' has no letter or digit"},
        BlacklistCase{"AddRefusesAQuestionMarkInTheSite", ListFile({kAlpha}), {}, {"add", "http://www.??????.test/"}, 2,
                      ListFile({kAlpha}), "", "the site '??????.test' holds a '?'"},
        BlacklistCase{"AddNeedsAUrl", ListFile({kAlpha}), {}, {"add", "--level", "2"}, 2, ListFile({kAlpha}), "",
                      "'add' needs a URL"},
        BlacklistCase{"AddTakesOneUrl", {}, {}, {"add", "a.test", "b.test"}, 2, {}, "", "unexpected argument 'b.test'"},
        BlacklistCase{"AnUnknownActionIsRejected", ListFile({kAlpha}), {}, {"show"}, 2, ListFile({kAlpha}), "",
                      "unknown action 'show'"},
        BlacklistCase{"AnActionIsNeeded", {}, {}, {}, 2, {}, "", "give list, add URL or remove SITE"},

        // The list's state refuses the change: exit code 1 and the file as it was.
        BlacklistCase{"AddRefusesASiteAlreadyListed", ListFile({kAlpha}), {}, {"add", "http://www.alpha.test/"}, 1,
                      ListFile({kAlpha}), "", "alpha.test is already in the black list"},
        BlacklistCase{"RemoveOfASiteNotListedChangesNothing", ListFile({kAlpha}), {}, {"remove", "ALPHA.test"}, 1,
                      ListFile({kAlpha}), "", "'ALPHA.test' is not in the black list"},
        BlacklistCase{"RemoveWithoutAFileCreatesNone", {}, {}, {"remove", "alpha.test"}, 1, {}, "",
                      "'alpha.test' is not in the black list"},

        // remove: the exact text, every entry of it, the others in their order.
        BlacklistCase{"RemoveTakesTheSiteAsListed", ListFile({kBeta, kAlpha, Record("gamma.test", "10000", 1)}), {},
                      {"remove", "alpha.test"}, 0, ListFile({kBeta, Record("gamma.test", "10000", 1)}), kAlphaLine, ""},
        BlacklistCase{"RemoveTakesEveryEntryOfTheSite", ListFile({kAlpha, kBeta, Record("alpha.test", "00001", 4)}), {},
                      {"remove", "alpha.test"}, 0, ListFile({kBeta}),
                      kAlphaLine + "alpha.test\thistory\t4\tStop hardware recovery (DoD)\n", ""},
        // A hand-edited file may hold control characters: shown escaped, removed as shown.
        BlacklistCase{"ListShowsControlCharactersEscaped",
                      ListFile({Record("a\r\nb.test", "11111", 2), Record("\x1b[2Jc.test", "00001", 0)}), {}, {"list"}, 0,
                      ListFile({Record("a\r\nb.test", "11111", 2), Record("\x1b[2Jc.test", "00001", 0)}),
                      "a\\x0D\\x0Ab.test\tpages,images,other,cookies,history\t2\tWipe by random data\n"
                      "\\x1B[2Jc.test\thistory\t0\tDelete\n",
                      ""},
        BlacklistCase{"RemoveTakesASiteWithControlCharactersAsListed",
                      ListFile({Record("a\r\nb.test", "11111", 2), kAlpha}), {}, {"remove", "a\\x0D\\x0Ab.test"}, 0,
                      ListFile({kAlpha}), "a\\x0D\\x0Ab.test\tpages,images,other,cookies,history\t2\tWipe by random data\n",
                      ""},
        BlacklistCase{"RemoveOfTheLastEntryLeavesAnEmptyList", ListFile({kAlpha}), {}, {"remove", "alpha.test"}, 0,
                      ListFile({}), kAlphaLine, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A host typed with letters beyond the code page (which would reach the program as '?') or
// beyond ASCII is kept in the ASCII form in which the URL cache holds it.
TEST_F(BlacklistCliTest, AddKeepsAHostBeyondAsciiInItsAsciiForm) {
    const struct {
        const wchar_t* url;
        std::string site;
    } rows[] = {
        {L"http://www.\u043f\u0440\u0438\u043c\u0435\u0440.test/", "xn--e1afmkfd.test"},              // пример
        {L"HTTP://WWW.\u041f\u0420\u0418\u041c\u0415\u0420.TEST/\u043f\u0443\u0442\u044c", "xn--e1afmkfd.test"},  // ПРИМЕР/путь
        {L"caf\u00e9.test", "xn--caf-dma.test"},  // in the code page, but not as the cache holds it
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.site);
        DeleteFileA(blackList.c_str());
        const ToolRun run = RunProgramWide(cli, {L"blacklist", L"add", row.url, L"--level", L"1"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, row.site + "\tpages,images,other,cookies,history\t1\tWipe by zero data\n");
        EXPECT_EQ(FileNow(), ListFile({Record(row.site, "11111", 1)}));
    }

    // Control characters are found in the typed text too.
    const ToolRun run = RunProgramWide(cli, {L"blacklist", L"add", L"\u043f\u0440\u0438\u043c\u0435\u0440\u0085.test"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("control character (U+0085, character 7)"), std::string::npos) << run.err;
}

// Adds that run at the same time, with a 'list' among them that holds the file while it reads:
// every add lands, or says that it failed; none reports success and is missing.
TEST_F(BlacklistCliTest, AddsAtTheSameTimeAllLandOrSaySo) {
    constexpr int kAdds = 96;
    std::vector<std::vector<std::string>> runs;
    for (int i = 0; i < kAdds; ++i) {
        runs.push_back({"blacklist", "add", "site" + std::to_string(i) + ".test"});
        if (i % 8 == 0) runs.push_back({"blacklist", "list"});
    }
    const std::vector<ToolRun> results = RunProgramMany(cli, runs, 4);

    const ToolRun list = Blacklist({"list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::vector<std::string> lines = Lines(list.out);
    const std::set<std::string> listed(lines.begin(), lines.end());
    int added = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i][1] != "add") continue;
        const std::string line = runs[i][2] + "\tpages,images,other,cookies,history\t2\tWipe by random data";
        SCOPED_TRACE(runs[i][2]);
        EXPECT_EQ(results[i].exitCode, 0) << results[i].err;
        if (results[i].exitCode == 0) {
            ++added;
            EXPECT_EQ(listed.count(line), 1u) << "reported as added, but not in the list";
        } else {
            EXPECT_NE(results[i].err, "") << "failed without saying so";
        }
    }
    EXPECT_EQ(lines.size(), static_cast<size_t>(added));
}

// A list another program holds open can't be read: nothing is changed, and the reason is named.
TEST_F(BlacklistCliTest, AListHeldByAnotherProgramFailsWithoutChangingIt) {
    WriteWholeFile(blackList, ListFile({kAlpha}));
    HANDLE held = CreateFileA(blackList.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const ToolRun add = Blacklist({"add", "gamma.test", "--level", "1"});
    const ToolRun list = Blacklist({"list"});
    CloseHandle(held);

    EXPECT_EQ(add.exitCode, 1);
    EXPECT_NE(add.err.find("Cannot open file"), std::string::npos) << add.err;
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(FileNow(), ListFile({kAlpha}));
}

}  // namespace
}  // namespace brisora::wintest
