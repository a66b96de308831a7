// The black list editor driven from inside its modal loops (and the add-site dialog's): Add,
// Edit, Remove and the two modes (the black list, and the keep list in remove-all mode), the exact
// bytes of both files after "Close", the untouched files after the close box, the settings after
// each way of leaving, failed saves of the list and of the settings, and lists that can't be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/restorefrm.h"
#include "editor_support.h"
#include "fakes/FakeRegistry.h"
#include "platform/DataFile.h"
#include "store/KeepList.h"
#include "store/Options.h"
#include "urlcache_support.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Control ids of the templates (resources/resource.h).
constexpr int kSites = 341, kWebPages = 343, kWebImages = 344, kWebOther = 345, kCookies = 346, kHistory = 347;
constexpr int kLevel = 349, kAdd = 350, kEdit = 351, kRemove = 352, kClose = 353, kRemoveAll = 354;
// ModeLook reads these three controls to tell the black-list mode from the remove-all mode.
constexpr int kGroup = 342, kKeepHeading = 355, kHistoryNote = 356;
// The order here is the order of the switch bytes in a record and of the characters Checks builds:
// pages, images, other, cookies, history. So "11101" means every kind but cookies, and the same
// entry is written as {1, 1, 1, 0, 1}.
constexpr int kSwitches[] = {kWebPages, kWebImages, kWebOther, kCookies, kHistory};
// kFrameSites is the site list inside the add-site dialog's embedded child dialog, which the tests
// reach with FindWindowExA on class "#32770". kSiteUrl is the add-site dialog's own URL box.
constexpr int kFrameSites = 305, kSiteUrl = 322;
// kEditor is the editor's window title: TWindowDriver waits for it, and the failure tests use it
// to check that no editor is up.
constexpr char kEditor[] = "Sites Black List";

// A missing file gives an empty vector, because the stream then yields no characters; after a
// failed save, that compares unequal to any written file.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is created or truncated, so it holds exactly these bytes and nothing of an earlier run.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One record of "blist.dat": length, name, the five switches, two reserved bytes, the level.
Bytes Record(const std::string& site, std::initializer_list<uint8_t> switches, uint8_t level) {
    // Only the low byte of the little-endian length is filled, so names up to 255 characters fit.
    // For example, "a.test" starts with 06 00 00 00, and the whole record is 4 + 6 + 5 + 6 = 21
    // bytes.
    Bytes b = {static_cast<uint8_t>(site.size()), 0, 0, 0};
    for (char c : site) b.push_back(static_cast<uint8_t>(c));
    for (uint8_t on : switches) b.push_back(on);
    // Two zero bytes come first, then the level as a 32-bit little-endian number whose low byte
    // alone is set. So level 3 ends the record with 03 00 00 00.
    for (uint8_t byte : {uint8_t{0}, uint8_t{0}, level, uint8_t{0}, uint8_t{0}, uint8_t{0}}) b.push_back(byte);
    return b;
}

Bytes File(std::initializer_list<Bytes> records) {
    // The header is the record count as a 32-bit little-endian number whose low byte alone is set.
    // File({}) is four zero bytes, an empty list.
    Bytes b = {static_cast<uint8_t>(records.size()), 0, 0, 0};
    for (const Bytes& r : records) b.insert(b.end(), r.begin(), r.end());
    return b;
}

std::string Checks(HWND editor) {
    std::string s;
    // Builds one character per switch, in kSwitches order: '1' when checked, '0' otherwise (an
    // indeterminate box also counts as '0').
    for (int id : kSwitches) s += IsDlgButtonChecked(editor, id) == BST_CHECKED ? '1' : '0';
    return s;
}

std::string Enabled(HWND editor) {
    std::string s;
    // Builds twelve characters, one per control in this order: '1' when the control is enabled.
    for (int id : {kSites, kWebPages, kWebImages, kWebOther, kCookies, kHistory, kAdd, kEdit, kRemove, kLevel, kClose, kRemoveAll})
        s += IsWindowEnabled(GetDlgItem(editor, id)) ? '1' : '0';
    return s;
}
// Every control is enabled, even Edit and Remove with no row selected. The first test compares
// this against an editor whose list is still empty.
constexpr char kListMode[] = "111111111111";
constexpr char kRemoveAllMode[] = "111111111111";  // the same controls, working on the keep list

// What tells the two modes apart: the heading over the list, the group's title, the history note.
std::string ModeLook(HWND editor) {
    // Yields, for example, "heading, Traces to keep, note" in remove-all mode and "Traces to
    // remove" in black-list mode, as the tests below expect.
    return std::string(IsWindowVisible(GetDlgItem(editor, kKeepHeading)) ? "heading, " : "") +
           test::WindowText(GetDlgItem(editor, kGroup)) +
           (IsWindowVisible(GetDlgItem(editor, kHistoryNote)) ? ", note" : "");
}

// SendMessage returns only after the editor's handler has run, so the next reading of the controls
// already sees the click's effect.
void Click(HWND editor, int id) { SendMessageA(GetDlgItem(editor, id), BM_CLICK, 0, 0); }

// Clicks a button that opens the add-site dialog, lets `fill` work on it, then answers OK.
// Returns the box's text as the dialog showed it.
std::string ThroughAddSite(HWND editor, int button, const std::function<void(HWND)>& fill) {
    // This must be a post: the button opens a modal dialog, and SendMessage would not return until
    // that dialog's loop had ended.
    PostMessageA(GetDlgItem(editor, button), BM_CLICK, 0, 0);
    HWND form = wintest::WaitForDialog("Add site");
    // Returns a marker that no expected box text equals, so a missing dialog fails the comparison
    // instead of blocking.
    if (!form) return "(no add-site dialog)";
    // Read before `fill` changes it. For Edit the box opens with the selected entry's site, for
    // Add it opens empty.
    const std::string shown = test::WindowText(GetDlgItem(form, kSiteUrl));
    fill(form);
    PostMessageA(GetDlgItem(form, IDOK), BM_CLICK, 0, 0);
    wintest::WaitGone(form);
    Sleep(50);  // the editor's handler goes on after the dialog's loop
    return shown;
}

class BlackListEditor : public testing::Test {
protected:
    // Runs once for the whole suite: the URL cache is emptied and then seeded with two entries,
    // which the add-site dialog's browser lists. The tests pick row 1 of that list as shop.test.
    static void SetUpTestSuite() {
        wintest::ClearUrlCache();
        wintest::Seed("content http://www.shop.test/index.htm index.htm 100\n"
                      "content http://news.test/b.html b.html 60\n");
    }
    void SetUp() override {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        FPath = std::string(folder) + "editor-test-blist.dat";
        FKeepPath = std::string(folder) + "editor-test-keep.dat";
        // Both lists and their save's temporary siblings are removed, so a file left by an earlier
        // run can neither be loaded nor mistaken for a result.
        for (const std::string& path : {FPath, FKeepPath}) {
            DeleteFileA(path.c_str());
            DeleteFileA(TempPathFor(path).c_str());
        }
        // The settings object is shared with the editor and read after it closes, so each run
        // starts from the defaults.
        Options = TOptions();
    }
    void TearDown() override {
        DeleteFileA(FPath.c_str());
        DeleteFileA(FKeepPath.c_str());
    }

    bool Show(wintest::WalkNotingCache& cache) {
        const auto save = [&](const TBlackList& list) { SaveBlackList(list, SystemDataFiles(), FPath); };
        // Wires all four loads and saves to the two temporary paths through the real data-file
        // layer, while the cache and the shell opener come from the test's recorders.
        const BlackListEditorServices services{
            cache, wintest::SystemOpening(FShell), [&](TBlackList& list) { LoadBlackList(list, SystemDataFiles(), FPath); }, save,
            [&](TBlackList& list) { LoadKeepList(list, SystemDataFiles(), FKeepPath); },
            [&](const TBlackList& list) { SaveKeepList(list, SystemDataFiles(), FKeepPath); }};
        // The result is true when the editor is left by "Close", and false after the close box,
        // Escape, or a list that can't be read.
        return ShowBlackListEditor(nullptr, services);
    }
    bool KeepFileExists() const { return GetFileAttributesA(FKeepPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string FPath, FKeepPath;
    wintest::RecordingShell FShell;
};

TEST_F(BlackListEditor, AddEditAndRemoveInListModeThenCloseWritesTheList) {
    Options.RemoveAll = false;
    // New entries take this default level, which is why the first added entry shows level 3.
    Options.SecLevel = 3;
    wintest::WalkNotingCache cache;
    std::string emptyChecks, emptyEnabled, addedChecks, editShown, afterEditChecks, removedChecks, firstBox;
    Strings rowsAfterAdd, rowsAfterEdit, rowsAfterRemove;
    int emptySelection = 0, emptyLevel = 0, addedSelection = -1, addedLevel = -1, afterEditLevel = -1, removedSelection = 0;
    bool splashGone = false;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        // The wait window shown while the cache is read must be gone before the editor's loop
        // runs.
        splashGone = FindWindowA("TSplashWindow", nullptr) == nullptr;
        HWND sites = GetDlgItem(editor, kSites);
        emptySelection = wintest::ListSelection(sites);
        emptyChecks = Checks(editor);
        emptyLevel = wintest::ComboSelection(GetDlgItem(editor, kLevel));
        emptyEnabled = Enabled(editor);
        Click(editor, kCookies);  // no entry: nothing to change
        // The second click undoes the first, so these clicks leave no trace in the file either
        // way.
        Click(editor, kCookies);

        // Add the site picked in the browser, then a typed URL, then one to remove.
        firstBox = ThroughAddSite(editor, kAdd, [](HWND form) {
            // The add-site dialog embeds its browser as a child dialog; the site list lives inside
            // it.
            HWND frame = FindWindowExA(form, nullptr, "#32770", nullptr);
            wintest::UserSelectsRow(GetDlgItem(frame, kFrameSites), 1);  // shop.test
        });
        addedChecks = Checks(editor);
        addedLevel = wintest::ComboSelection(GetDlgItem(editor, kLevel));
        addedSelection = wintest::ListSelection(sites);
        Click(editor, kCookies);  // shop.test without cookies, wiped by zero data
        // Item 1 is level 1, "Wipe by zero data", and it goes into the selected shop.test entry;
        // the file at the end holds shop.test at level 1.
        wintest::UserSelectsComboItem(GetDlgItem(editor, kLevel), 1);
        ThroughAddSite(editor, kAdd, [](HWND form) { wintest::SetText(GetDlgItem(form, kSiteUrl), "http://www.Typed.test/page"); });
        // No level is chosen here, so typed.test keeps the default 3 and is written as {1, 1, 0,
        // 1, 1} at level 3.
        Click(editor, kWebOther);  // typed.test without other files, at the default level 3
        ThroughAddSite(editor, kAdd, [](HWND form) { wintest::SetText(GetDlgItem(form, kSiteUrl), "gone.test"); });
        rowsAfterAdd = wintest::ListRows(sites);

        // Rename typed.test: only the name changes.
        wintest::UserSelectsRow(sites, 1);
        // The URL goes through the same conversion as Add: the scheme and the slash are dropped
        // and the port is kept, giving "renamed.test:81". The switches and level stay as they
        // were.
        editShown = ThroughAddSite(editor, kEdit, [](HWND form) { wintest::SetText(GetDlgItem(form, kSiteUrl), "https://renamed.test:81/"); });
        rowsAfterEdit = wintest::ListRows(sites);
        afterEditChecks = Checks(editor);
        afterEditLevel = wintest::ComboSelection(GetDlgItem(editor, kLevel));

        // Remove gone.test: no question, no row selected after, and the switches change nothing.
        wintest::UserSelectsRow(sites, 2);
        // The entry goes at once, with no confirmation box to answer.
        Click(editor, kRemove);
        rowsAfterRemove = wintest::ListRows(sites);
        removedSelection = wintest::ListSelection(sites);
        removedChecks = Checks(editor);
        // With no row selected, these three clicks must change no entry; the file at the end shows
        // both remaining entries untouched.
        Click(editor, kWebPages);
        Click(editor, kEdit);  // nothing selected: no dialog
        Click(editor, kRemove);

        // Posted, so the callback returns first and the editor's loop can end the dialog.
        PostMessageA(GetDlgItem(editor, kClose), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(Show(cache));
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());

    EXPECT_TRUE(splashGone);
    // The three prefixes are read once for the whole session, though the add-site dialog opens
    // four times.
    EXPECT_EQ(cache.walks, (Strings{"Cookie:", "Visited:", ""})) << "one read of the cache per opening";
    EXPECT_TRUE(cache.waitWindowUpAtEveryWalk);
    EXPECT_EQ(emptySelection, -1);
    EXPECT_EQ(emptyChecks, "00000");
    // With no entry selected, the level list shows no item at all.
    EXPECT_EQ(emptyLevel, -1);
    EXPECT_EQ(emptyEnabled, kListMode);
    EXPECT_EQ(firstBox, "");
    EXPECT_EQ(addedChecks, "11111");
    EXPECT_EQ(addedLevel, 3);
    EXPECT_EQ(addedSelection, 0);
    EXPECT_EQ(rowsAfterAdd, (Strings{"shop.test", "typed.test", "gone.test"}));
    EXPECT_EQ(editShown, "typed.test");
    EXPECT_EQ(rowsAfterEdit, (Strings{"shop.test", "renamed.test:81", "gone.test"}));
    EXPECT_EQ(afterEditChecks, "11011");
    EXPECT_EQ(afterEditLevel, 3);
    EXPECT_EQ(rowsAfterRemove, (Strings{"shop.test", "renamed.test:81"}));
    EXPECT_EQ(removedSelection, -1);
    EXPECT_EQ(removedChecks, "11111") << "the removed entry's switches stay shown";

    // shop.test is all but cookies at level 1; renamed.test:81 carries typed.test's switches and
    // level; gone.test is absent.
    EXPECT_EQ(ReadBytes(FPath), File({Record("shop.test", {1, 1, 1, 0, 1}, 1), Record("renamed.test:81", {1, 1, 0, 1, 1}, 3)}));
    EXPECT_FALSE(Options.RemoveAll);
    EXPECT_EQ(Options.SecLevel, 3);
    // No page of a site was opened through the shell during the whole session.
    EXPECT_TRUE(FShell.opened.empty());
}

TEST_F(BlackListEditor, OpensInRemoveAllModeAndCloseTakesTheDefaultLevelButNotIntoTheEntry) {
    const Bytes original = File({Record("a.test", {1, 0, 1, 0, 1}, 0)});
    WriteBytes(FPath, original);
    Options.RemoveAll = true;
    Options.SecLevel = 2;
    wintest::WalkNotingCache cache;
    std::string openedEnabled, leftEnabled, leftChecks, reenteredEnabled;
    int openedLevel = -1, leftLevel = -1, reenteredLevel = -1, selection = -1, leftSelection = -1;
    Strings openedRows, leftRows;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        HWND level = GetDlgItem(editor, kLevel);
        openedEnabled = Enabled(editor);
        openedRows = wintest::ListRows(GetDlgItem(editor, kSites));
        openedLevel = wintest::ComboSelection(level);
        // In remove-all mode the level list edits the default level only, never the selected
        // entry.
        wintest::UserSelectsComboItem(level, 4);  // the default level only
        Click(editor, kRemoveAll);  // leave: the entry shows again, with its own level
        leftEnabled = Enabled(editor);
        leftChecks = Checks(editor);
        leftLevel = wintest::ComboSelection(level);
        leftRows = wintest::ListRows(GetDlgItem(editor, kSites));
        leftSelection = wintest::ListSelection(GetDlgItem(editor, kSites));
        // Re-entering shows the stored default 2; the unsaved choice of 4 was dropped on leaving.
        Click(editor, kRemoveAll);  // enter again: the stored default, not the unsaved choice
        reenteredEnabled = Enabled(editor);
        reenteredLevel = wintest::ComboSelection(level);
        selection = wintest::ListSelection(GetDlgItem(editor, kSites));
        // Chosen again just before "Close", so this time 4 is stored as the default.
        wintest::UserSelectsComboItem(level, 4);
        PostMessageA(GetDlgItem(editor, kClose), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(Show(cache));
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(openedEnabled, kRemoveAllMode);
    EXPECT_EQ(openedLevel, 2);
    EXPECT_EQ(leftEnabled, kListMode);
    EXPECT_EQ(leftChecks, "10101");
    EXPECT_EQ(leftLevel, 0) << "choosing the default level wrote into the entry";
    EXPECT_EQ(reenteredEnabled, kRemoveAllMode);
    EXPECT_EQ(reenteredLevel, 2);
    EXPECT_EQ(openedRows, Strings{}) << "remove-all mode shows the keep list, empty here";
    EXPECT_EQ(leftRows, Strings{"a.test"});
    EXPECT_EQ(leftSelection, 0) << "the black list's row is selected again";
    EXPECT_EQ(selection, -1);
    // The black list was not edited here, so its bytes come out as they went in.
    EXPECT_EQ(ReadBytes(FPath), original);
    // An empty keep list that was never edited leaves no keep file behind.
    EXPECT_FALSE(KeepFileExists()) << "an untouched empty keep list was written";
    EXPECT_TRUE(Options.RemoveAll);
    EXPECT_EQ(Options.SecLevel, 4);
}

// Remove-all mode edits the keep list: Add (through the add-site dialog's browser and typed),
// Edit, Remove and the switches work on it, the level list stays the default level, and a trip
// to black-list mode shows and changes the black list alone. "Close" writes both files.
TEST_F(BlackListEditor, RemoveAllModeEditsTheKeepListAndCloseWritesBothFiles) {
    WriteBytes(FPath, File({Record("a.test", {1, 0, 1, 0, 1}, 0)}));
    WriteBytes(FKeepPath, File({Record("mail.test", {0, 0, 0, 1, 0}, 0)}));
    Options.RemoveAll = true;
    Options.SecLevel = 2;
    wintest::WalkNotingCache cache;
    std::string openedLook, openedChecks, addedChecks, editShown, blackLook, blackChecks, backLook, backChecks;
    Strings openedRows, addedRows, editedRows, blackRows, backRows;
    int openedSelection = -1, openedLevel = -1, addedLevel = -1, blackLevel = -1, backLevel = -1;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        HWND sites = GetDlgItem(editor, kSites);
        HWND level = GetDlgItem(editor, kLevel);
        openedLook = ModeLook(editor);
        openedRows = wintest::ListRows(sites);
        openedSelection = wintest::ListSelection(sites);
        openedChecks = Checks(editor);
        openedLevel = wintest::ComboSelection(level);

        ThroughAddSite(editor, kAdd, [](HWND form) {
            HWND frame = FindWindowExA(form, nullptr, "#32770", nullptr);
            wintest::UserSelectsRow(GetDlgItem(frame, kFrameSites), 1);  // shop.test
        });
        addedChecks = Checks(editor);
        addedLevel = wintest::ComboSelection(level);
        Click(editor, kWebImages);  // shop.test keeps all but its images
        ThroughAddSite(editor, kAdd, [](HWND form) { wintest::SetText(GetDlgItem(form, kSiteUrl), "http://www.gone.test/"); });
        addedRows = wintest::ListRows(sites);
        // Remove acts on gone.test because an added entry is left selected.
        Click(editor, kRemove);  // gone.test, selected as added

        wintest::UserSelectsRow(sites, 0);
        editShown = ThroughAddSite(editor, kEdit, [](HWND form) { wintest::SetText(GetDlgItem(form, kSiteUrl), "http://webmail.test/"); });
        // The keep entry stores history as on, making webmail.test {0, 0, 0, 1, 1}.
        Click(editor, kHistory);  // stored, though remove-all mode leaves the history anyway
        editedRows = wintest::ListRows(sites);

        Click(editor, kRemoveAll);  // the black list, as it was
        blackLook = ModeLook(editor);
        blackRows = wintest::ListRows(sites);
        blackChecks = Checks(editor);
        blackLevel = wintest::ComboSelection(level);
        // a.test becomes {1, 0, 1, 1, 1}, and the keep list is not touched by this click.
        Click(editor, kCookies);  // a.test's cookies too

        Click(editor, kRemoveAll);  // the keep list, as it was left
        backLook = ModeLook(editor);
        backRows = wintest::ListRows(sites);
        backChecks = Checks(editor);
        backLevel = wintest::ComboSelection(level);
        PostMessageA(GetDlgItem(editor, kClose), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(Show(cache));
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());

    EXPECT_EQ(openedLook, "heading, Traces to keep, note");
    EXPECT_EQ(openedRows, Strings{"mail.test"});
    EXPECT_EQ(openedSelection, 0);
    EXPECT_EQ(openedChecks, "00010");
    // The level list shows the default 2, not mail.test's own level 0.
    EXPECT_EQ(openedLevel, 2);
    EXPECT_EQ(addedChecks, "11111");
    EXPECT_EQ(addedLevel, 2) << "the level list shows the default level, not the entry's";
    EXPECT_EQ(addedRows, (Strings{"mail.test", "shop.test", "gone.test"}));
    EXPECT_EQ(editShown, "mail.test");
    EXPECT_EQ(editedRows, (Strings{"webmail.test", "shop.test"}));
    EXPECT_EQ(blackLook, "Traces to remove");
    EXPECT_EQ(blackRows, Strings{"a.test"});
    EXPECT_EQ(blackChecks, "10101");
    EXPECT_EQ(blackLevel, 0);
    EXPECT_EQ(backLook, "heading, Traces to keep, note");
    EXPECT_EQ(backRows, (Strings{"webmail.test", "shop.test"}));
    // Coming back selects webmail.test again, the row that was selected when the mode was left.
    EXPECT_EQ(backChecks, "00011");
    EXPECT_EQ(backLevel, 2);

    EXPECT_EQ(ReadBytes(FPath), File({Record("a.test", {1, 0, 1, 1, 1}, 0)}));
    // Keep entries are written at level 0, whatever the default level shown while editing them.
    EXPECT_EQ(ReadBytes(FKeepPath),
              File({Record("webmail.test", {0, 0, 0, 1, 1}, 0), Record("shop.test", {1, 0, 1, 1, 1}, 0)}));
    EXPECT_TRUE(Options.RemoveAll);
    EXPECT_EQ(Options.SecLevel, 2);
}

// A keep list that loaded in part would lose the rest at "Close": a damaged one keeps the editor
// from opening, as an unreadable black list does, and both files stay as they are.
TEST_F(BlackListEditor, DoesNotOpenOverADamagedKeepList) {
    const Bytes original = File({Record("a.test", {1, 1, 1, 1, 1}, 2)});
    WriteBytes(FPath, original);
    Bytes damaged = File({Record("mail.test", {0, 0, 0, 1, 0}, 0), Record("bank.test", {1, 1, 1, 1, 1}, 0)});
    // Cutting two bytes leaves mail.test whole and bank.test short, so a load would get only part
    // of the list.
    damaged.resize(damaged.size() - 2);
    WriteBytes(FKeepPath, damaged);
    wintest::WalkNotingCache cache;
    std::string error;
    bool editorShown = true;
    // The driver waits for the error box, titled "Brisora", not for the editor.
    test::TWindowDriver driver("Brisora", [&](HWND box) {
        error = test::MessageBoxText(box);
        // Checked while the box is up: the editor must not be open behind it.
        editorShown = FindWindowA("#32770", kEditor) != nullptr;
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(Show(cache));
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(error, "Cannot read file " + FKeepPath + ": the file is damaged");
    EXPECT_FALSE(editorShown);
    EXPECT_EQ(ReadBytes(FPath), original);
    EXPECT_EQ(ReadBytes(FKeepPath), damaged);
}

struct LeaveCase {
    const char* name;
    void (*leave)(HWND editor);
};

// These are the two ways of leaving other than "Close".
const LeaveCase kWithoutClose[] = {
    {"close box", [](HWND editor) { PostMessageA(editor, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"Escape", [](HWND editor) { PostMessageA(GetDlgItem(editor, kSites), WM_KEYDOWN, VK_ESCAPE, 0); }},
};

class BlackListEditorLeft : public BlackListEditor, public testing::WithParamInterface<LeaveCase> {};

TEST_P(BlackListEditorLeft, LeavesTheFileAndTheDefaultLevelButTakesTheSwitch) {
    const Bytes original = File({Record("a.test", {1, 1, 1, 1, 1}, 2), Record("b.test", {0, 0, 0, 0, 1}, 4)});
    WriteBytes(FPath, original);
    const Bytes keepOriginal = File({Record("mail.test", {0, 0, 0, 1, 0}, 0), Record("bank.test", {1, 1, 1, 1, 1}, 0)});
    WriteBytes(FKeepPath, keepOriginal);
    Options.RemoveAll = false;
    Options.SecLevel = 1;
    wintest::WalkNotingCache cache;
    Strings rows;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        rows = wintest::ListRows(GetDlgItem(editor, kSites));
        Click(editor, kHistory);
        Click(editor, kRemove);
        Click(editor, kRemoveAll);
        // On entering remove-all mode the first keep entry, mail.test, is selected, and this click
        // changes it.
        Click(editor, kWebPages);  // mail.test keeps its pages too
        wintest::UserSelectsRow(GetDlgItem(editor, kSites), 1);
        Click(editor, kRemove);  // bank.test kept no more
        wintest::UserSelectsComboItem(GetDlgItem(editor, kLevel), 4);
        GetParam().leave(editor);
    });
    // Every edit to both lists and the level choice are dropped when the editor is left this way.
    EXPECT_FALSE(Show(cache));
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());
    EXPECT_EQ(rows, (Strings{"a.test", "b.test"}));
    EXPECT_EQ(ReadBytes(FPath), original);
    EXPECT_EQ(ReadBytes(FKeepPath), keepOriginal);
    EXPECT_EQ(Options.SecLevel, 1);
    // The switch into remove-all mode is stored even though nothing else is.
    EXPECT_TRUE(Options.RemoveAll);
}

INSTANTIATE_TEST_SUITE_P(Ways, BlackListEditorLeft, testing::ValuesIn(kWithoutClose),
                         [](const testing::TestParamInfo<LeaveCase>& p) { return test::CaseName(p.param.name); });

// This is the tail the error box adds after a failed list save.
constexpr char kEditsKept[] =
    "Your changes are still here: press \"Close\" to save them again, or close the window to discard them.";

// Holds a file as another program may: open, sharing nothing, so that it can't be replaced.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
        : FHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldFile() { Release(); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return FHandle != INVALID_HANDLE_VALUE; }
    // Release can be called more than once: after the first call the handle is invalid, so the
    // destructor closes nothing twice.
    void Release() {
        if (Held()) CloseHandle(FHandle);
        FHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE FHandle;
};

// Presses "Close" and answers the error box it shows; the box's text ("" when none showed).
std::string CloseAndAnswerTheError(HWND editor) {
    PostMessageA(GetDlgItem(editor, kClose), BM_CLICK, 0, 0);
    HWND box = wintest::WaitForDialog("Brisora");
    // If no box appears, the result is an empty string; a "Close" that succeeds shows no box.
    if (!box) return {};
    const std::string error = test::MessageBoxText(box);
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    wintest::WaitGone(box);
    Sleep(100);  // the editor's handler goes on after the box
    return error;
}

TEST_F(BlackListEditor, AFailedListSaveKeepsTheEditorOpenWithItsEditsUntilCloseSaves) {
    const Bytes original = File({Record("a.test", {1, 1, 1, 1, 1}, 2), Record("b.test", {0, 0, 0, 0, 1}, 4)});
    WriteBytes(FPath, original);
    wintest::WalkNotingCache cache;
    std::string error, secondError;
    Strings rows;
    std::string checks;
    bool held = false, stayed = false, closed = false;
    Bytes whileHeld;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        Click(editor, kCookies);  // a.test without cookies
        wintest::UserSelectsRow(GetDlgItem(editor, kSites), 1);
        Click(editor, kRemove);  // b.test gone
        wintest::UserSelectsRow(GetDlgItem(editor, kSites), 0);
        // The file is held only for the first "Close", which makes that save fail.
        HeldFile file(FPath);
        held = file.Held();
        error = CloseAndAnswerTheError(editor);
        stayed = IsWindowVisible(editor) != FALSE;
        rows = wintest::ListRows(GetDlgItem(editor, kSites));
        checks = Checks(editor);
        file.Release();  // the user frees the file
        // Read after the file is released but before the second "Close": the failed save left the
        // original bytes in place.
        whileHeld = ReadBytes(FPath);
        secondError = CloseAndAnswerTheError(editor);
        // The second "Close" saves and shows no box, so the editor goes away.
        closed = wintest::WaitGone(editor);
    });
    EXPECT_TRUE(Show(cache));
    ASSERT_TRUE(driver.Found());
    ASSERT_TRUE(held);
    EXPECT_EQ(error, "Cannot write file " + FPath + "; the previous black list is kept\n\n" + kEditsKept);
    EXPECT_TRUE(stayed) << "a failed save closed the editor and dropped the edits";
    EXPECT_EQ(rows, Strings{"a.test"});
    // The unsaved edit, a.test without cookies, is still shown after the failure.
    EXPECT_EQ(checks, "11101");
    EXPECT_EQ(whileHeld, original);
    EXPECT_EQ(secondError, "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(ReadBytes(FPath), File({Record("a.test", {1, 1, 1, 0, 1}, 2)}));
}

// "Close" while the settings can't be stored: the list is saved all the same, and every error
// is shown in one box.
class BlackListEditorSettingsFail : public BlackListEditor, public testing::WithParamInterface<bool> {};

TEST_P(BlackListEditorSettingsFail, SavesTheListAllTheSameAndReportsBothErrors) {
    const bool listFails = GetParam();
    const Bytes original = File({Record("a.test", {1, 1, 1, 1, 1}, 2)});
    WriteBytes(FPath, original);
    FakeRegistry registry;
    // Every integer write to the fake registry fails, so storing SecLevel at "Close" fails.
    registry.FailOn(RegistryOp::WriteInteger);
    Options = TOptions(registry, "Software\\Halvorn\\Brisora");
    wintest::WalkNotingCache cache;
    std::string error;
    bool stayed = false;
    test::TWindowDriver driver(kEditor, [&](HWND editor) {
        Click(editor, kHistory);  // a.test without history
        // Only when the list save is to fail is the list file held; an empty path holds nothing.
        HeldFile file(listFails ? FPath : std::string());
        error = CloseAndAnswerTheError(editor);
        stayed = IsWindow(editor) && IsWindowVisible(editor);
        // After a failed "Close" the editor stays open, so the close box ends its loop instead.
        if (stayed) PostMessageA(editor, WM_SYSCOMMAND, SC_CLOSE, 0);  // leaves on purpose
    });
    const bool closedByClose = Show(cache);
    // The settings are reset at once, so nothing after this point uses the failing registry.
    Options = TOptions();
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());
    const std::string settingsError = "Failed to set data for 'SecLevel'";
    if (listFails) {
        // The box lists the settings error first, then the list's error with the note that the
        // edits are kept.
        EXPECT_EQ(error, settingsError + "\n\nCannot write file " + FPath + "; the previous black list is kept\n\n" + kEditsKept);
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(closedByClose);
        EXPECT_EQ(ReadBytes(FPath), original);
    } else {
        EXPECT_EQ(error, settingsError);
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(closedByClose);
        // The list is saved even though storing the settings failed.
        EXPECT_EQ(ReadBytes(FPath), File({Record("a.test", {1, 1, 1, 1, 0}, 2)})) << "the list's save was skipped";
    }
}

INSTANTIATE_TEST_SUITE_P(ListSave, BlackListEditorSettingsFail, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "AlsoFails" : "Works"; });

TEST_F(BlackListEditor, DoesNotOpenOverAListThatCannotBeRead) {
    const Bytes original = File({Record("a.test", {1, 1, 1, 1, 1}, 2)});
    WriteBytes(FPath, original);
    // Held sharing nothing, so the editor can't even open the list to read it.
    HANDLE held = CreateFileA(FPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    wintest::WalkNotingCache cache;
    std::string error;
    bool editorShown = true, waitWindowShown = true;
    test::TWindowDriver driver("Brisora", [&](HWND box) {
        error = test::MessageBoxText(box);
        editorShown = FindWindowA("#32770", kEditor) != nullptr;
        waitWindowShown = FindWindowA("TSplashWindow", nullptr) != nullptr;
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(Show(cache));
    // Released only after Show returns, so the list stays unreadable for the whole attempt.
    CloseHandle(held);
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(error, "Cannot open file " + FPath);
    EXPECT_FALSE(editorShown);
    // The error comes before the cache is read, so the wait window never appears.
    EXPECT_FALSE(waitWindowShown);
    EXPECT_TRUE(cache.walks.empty()) << "the cache was read for an editor that does not open";
    EXPECT_EQ(ReadBytes(FPath), original);
}

}  // namespace
}  // namespace brisora
