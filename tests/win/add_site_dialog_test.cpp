// The add-site dialog and its cached-sites browser against a cache filled by cacheseed, driven
// from inside the modal loop: the sites, the three pages and their counts, what each page
// opens, the refused blank URL, and what one showing leaves for the next.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dialogs/AddSiteForm.h"
#include "editor_support.h"
#include "program_support.h"
#include "platform/win32/ShellWin32.h"
#include "urlcache_support.h"
#include "win/WindowDriver.h"

namespace brisora {
namespace {

using Strings = std::vector<std::string>;

// Control ids of the templates (resources/resource.h).
constexpr int kSites = 305, kPages = 306, kFiles = 307, kCookies = 308, kHistory = 309, kOpenSelected = 310;
constexpr int kTotal = 303, kCurrent = 304, kSiteUrl = 322;

const char kFixture[] =
    "content http://www.shop.test/index.htm index.htm 100\n"
    "content https://SHOP.test/logo.gif logo.gif 200\n"  // another scheme and case: the same site
    "content http://news.test:8080/a.html a.html 50\n"    // another port: a site of its own
    "content http://news.test/b.html b.html 60\n"
    "cookie http://www.shop.test/ id=1\n"
    "history http://www.shop.test/index.htm\n"
    "history http://news.test/b.html\n";

std::string NamePart(const std::string& path) { return path.substr(path.find_last_of("\\:") + 1); }

Strings Sorted(Strings rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The frame is the dialog's one child dialog.
HWND FrameOf(HWND form) { return FindWindowExA(form, nullptr, "#32770", nullptr); }

void ShowPage(HWND frame, int page) {
    HWND pages = GetDlgItem(frame, kPages);
    SendMessageA(pages, TCM_SETCURSEL, page, 0);
    NMHDR changed{pages, static_cast<UINT_PTR>(kPages), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(frame, WM_NOTIFY, kPages, reinterpret_cast<LPARAM>(&changed));
}

class AddSiteDialog : public testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::ClearUrlCache();
        Seeded = new std::map<std::string, std::string>(wintest::Seed(kFixture));
    }
    static void TearDownTestSuite() {
        delete Seeded;
        Seeded = nullptr;
    }
    static std::string PathOf(const std::string& url) { return Seeded->at(url); }
    static std::map<std::string, std::string>* Seeded;
};
std::map<std::string, std::string>* AddSiteDialog::Seeded = nullptr;

TEST_F(AddSiteDialog, ShowsTheSitesAndTheSelectedSitesTracesAndOpensTheActivePagesRow) {
    wintest::WalkNotingCache cache;
    wintest::RecordingShell shell;
    TfrmAddSite form(cache, wintest::SystemOpening(shell));
    EXPECT_EQ(cache.walks, (Strings{"Cookie:", "Visited:", ""}));

    Strings sites, firstFiles, files, cookies, history, opened;
    std::string total, firstCurrent, current, box, cookieFile;
    test::TWindowDriver driver("Add site", [&](HWND window) {
        HWND frame = FrameOf(window);
        sites = wintest::ListRows(GetDlgItem(frame, kSites));
        firstFiles = wintest::ListRows(GetDlgItem(frame, kFiles));
        firstCurrent = test::WindowText(GetDlgItem(frame, kCurrent));

        wintest::UserSelectsRow(GetDlgItem(frame, kSites), 2);
        box = test::WindowText(GetDlgItem(window, kSiteUrl));
        files = wintest::ListRows(GetDlgItem(frame, kFiles));
        cookies = wintest::ListRows(GetDlgItem(frame, kCookies));
        history = wintest::ListRows(GetDlgItem(frame, kHistory));
        total = test::WindowText(GetDlgItem(frame, kTotal));
        current = test::WindowText(GetDlgItem(frame, kCurrent));
        if (!cookies.empty()) cookieFile = cookies[0];

        // Files page: the double-click opens the row's file in its folder.
        SendMessageA(GetDlgItem(frame, kFiles), LB_SETCURSEL, 0, 0);
        wintest::UserDoubleClicks(GetDlgItem(frame, kFiles));
        // Cookies page: the visible page decides, even for a double-click that reached another list.
        ShowPage(frame, 1);
        SendMessageA(GetDlgItem(frame, kCookies), LB_SETCURSEL, 0, 0);
        wintest::UserDoubleClicks(GetDlgItem(frame, kFiles));
        // History page through the popup item; then nothing selected opens nothing.
        ShowPage(frame, 2);
        SendMessageA(GetDlgItem(frame, kHistory), LB_SETCURSEL, 0, 0);
        SendMessageA(frame, WM_COMMAND, kOpenSelected, 0);
        SendMessageA(GetDlgItem(frame, kHistory), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        wintest::UserDoubleClicks(GetDlgItem(frame, kHistory));
        opened = shell.opened;
        PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_FALSE(form.ShowModal(nullptr));
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());

    EXPECT_EQ(sites, (Strings{"news.test", "news.test:8080", "shop.test"}));
    // news.test is selected first; its name is part of the other port's URLs, so they match too.
    EXPECT_EQ(Sorted(firstFiles), Sorted({NamePart(PathOf("http://news.test/b.html")),
                                          NamePart(PathOf("http://news.test:8080/a.html"))}));
    EXPECT_EQ(firstCurrent, "Selected site: 2 cached files, 0 cookies, 1 history entires");

    EXPECT_EQ(box, "shop.test");
    EXPECT_EQ(Sorted(files), Sorted({NamePart(PathOf("http://www.shop.test/index.htm")),
                                     NamePart(PathOf("https://SHOP.test/logo.gif"))}));
    ASSERT_EQ(cookies.size(), 1u);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_NE(history[0].find("@http://www.shop.test/index.htm"), std::string::npos) << history[0];
    EXPECT_EQ(total, "Total: 4 cached files, 1 cookies, 2 history entires");
    EXPECT_EQ(current, "Selected site: 2 cached files, 1 cookies, 1 history entires");

    ASSERT_EQ(opened.size(), 3u) << "nothing selected must open nothing";
    std::string firstFile;
    for (const auto& [url, path] : *Seeded)
        if (!path.empty() && NamePart(path) == files[0]) firstFile = path;
    EXPECT_EQ(opened[0], "file " + firstFile + " in " + firstFile.substr(0, firstFile.find_last_of('\\') + 1));
    EXPECT_EQ(opened[1].substr(0, 5), "file ");
    EXPECT_NE(opened[1].find("\\" + cookieFile + " in "), std::string::npos) << opened[1];
    EXPECT_EQ(opened[2], "document http://www.shop.test/index.htm");
}

TEST_F(AddSiteDialog, RefusesABlankUrlAndKeepsWhatWasTypedAndSelectedForTheNextShowing) {
    wintest::WalkNotingCache cache;
    wintest::RecordingShell shell;
    TfrmAddSite form(cache, wintest::SystemOpening(shell));

    std::string warning, warningCaption;
    bool stayed = false;
    test::TWindowDriver first("Add site", [&](HWND window) {
        wintest::SetText(GetDlgItem(window, kSiteUrl), " \t ");
        PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
        if (HWND box = wintest::WaitForDialog("Enter site URL")) {
            warningCaption = test::WindowText(box);
            warning = test::MessageBoxText(box);
            PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            wintest::WaitGone(box);
        }
        Sleep(100);
        stayed = IsWindowVisible(window) != FALSE;
        wintest::UserSelectsRow(GetDlgItem(FrameOf(window), kSites), 2);  // fills the box: shop.test
        wintest::SetText(GetDlgItem(window, kSiteUrl), "  http://Typed.test/x  ");  // then edited
        PostMessageA(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_TRUE(form.ShowModal(nullptr));
    ASSERT_TRUE(first.Found());
    EXPECT_EQ(warningCaption, "Enter site URL");
    EXPECT_EQ(warning, "Please, enter site URL");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(form.SiteURL(), "  http://Typed.test/x  ") << "the box is read as typed, untrimmed";

    // Shown again: the box, the selection and the page as left; the cache is not read again.
    const size_t walks = cache.walks.size();
    std::string box;
    int selected = -1;
    test::TWindowDriver second("Add site", [&](HWND window) {
        box = test::WindowText(GetDlgItem(window, kSiteUrl));
        selected = wintest::ListSelection(GetDlgItem(FrameOf(window), kSites));
        wintest::SetText(GetDlgItem(window, kSiteUrl), "kept though cancelled");
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_FALSE(form.ShowModal(nullptr));
    ASSERT_TRUE(second.Found());
    EXPECT_EQ(box, "  http://Typed.test/x  ");
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(cache.walks.size(), walks);
    EXPECT_EQ(form.SiteURL(), "kept though cancelled");

    // A double-click on a site selects it, fills the box and closes with OK.
    test::TWindowDriver third("Add site", [&](HWND window) {
        HWND sites = GetDlgItem(FrameOf(window), kSites);
        wintest::UserSelectsRow(sites, 1);
        wintest::UserDoubleClicks(sites);
    });
    EXPECT_TRUE(form.ShowModal(nullptr));
    ASSERT_TRUE(third.Found());
    EXPECT_FALSE(third.Stuck());
    EXPECT_EQ(form.SiteURL(), "news.test:8080");
}

// A site's cache holding a program, a batch file, a text file, and history entries that lead to
// a program and to a web page. The program and the batch file leave a marker file if they ever
// run. ".txt" is given the association every Windows has: a Wine 8 prefix maps no ".txt" (nor
// ".htm", ".gif", ".exe" or ".bat") to a class.
class AddSiteDialogHostileCache : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        Temp = new std::string(temp);
        const std::string toolFolder = *Temp + "evil.test";
        CreateDirectoryA(toolFolder.c_str(), nullptr);
        Tool = new std::string(toolFolder + "\\tool.exe");
        CopyFileA((wintest::Directory() + "start_marker.exe").c_str(), Tool->c_str(), FALSE);
        ToolUrl = new std::string("file:///" + *Tool);
        std::replace(ToolUrl->begin(), ToolUrl->end(), '\\', '/');

        wintest::ClearUrlCache();
        const auto seeded = wintest::Seed("content http://evil.test/setup.exe setup.exe 16\n"
                                          "content http://evil.test/run.bat run.bat 16\n"
                                          "content http://evil.test/notes.txt notes.txt 16\n"
                                          "history " + *ToolUrl + "\n"
                                          "history http://evil.test/page.htm\n");
        Program = new std::string(seeded.at("http://evil.test/setup.exe"));
        Batch = new std::string(seeded.at("http://evil.test/run.bat"));
        Text = new std::string(seeded.at("http://evil.test/notes.txt"));
        CopyFileA(Tool->c_str(), Program->c_str(), FALSE);
        std::ofstream(*Batch, std::ios::binary) << "@echo started> \"" << MarkerOf(*Batch) << "\"\r\n";
        // Wine 8 reads no per-user classes: the machine's, in this test group's own prefix. An
        // association that is there already stays as it is.
        HKEY existing = nullptr;
        AddedTextAssociation = RegOpenKeyExA(HKEY_CLASSES_ROOT, ".txt", 0, KEY_READ, &existing) != ERROR_SUCCESS;
        if (existing) RegCloseKey(existing);
        if (AddedTextAssociation) RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 7);
    }
    static void TearDownTestSuite() {
        if (AddedTextAssociation) RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt");
        DeleteFileA(Tool->c_str());
        RemoveDirectoryA((*Temp + "evil.test").c_str());
        for (std::string* text : {Temp, Tool, ToolUrl, Program, Batch, Text}) delete text;
    }
    void SetUp() override {
        for (const std::string* started : {Tool, Program, Batch}) DeleteFileA(MarkerOf(*started).c_str());
    }
    // The file start_marker (or the batch file) leaves when it runs.
    static std::string MarkerOf(const std::string& program) {
        return *Temp + program.substr(program.find_last_of('\\') + 1) + ".started";
    }
    // The names of the programs that ran.
    static Strings Started() {
        Strings names;
        for (const std::string* started : {Tool, Program, Batch})
            if (GetFileAttributesA(MarkerOf(*started).c_str()) != INVALID_FILE_ATTRIBUTES) names.push_back(NamePart(*started));
        return names;
    }
    static std::string* Temp;
    static std::string* Tool;
    static std::string* ToolUrl;
    static std::string* Program;
    static std::string* Batch;
    static std::string* Text;
    static bool AddedTextAssociation;
};
std::string* AddSiteDialogHostileCache::Temp = nullptr;
std::string* AddSiteDialogHostileCache::Tool = nullptr;
std::string* AddSiteDialogHostileCache::ToolUrl = nullptr;
std::string* AddSiteDialogHostileCache::Program = nullptr;
std::string* AddSiteDialogHostileCache::Batch = nullptr;
std::string* AddSiteDialogHostileCache::Text = nullptr;
bool AddSiteDialogHostileCache::AddedTextAssociation = false;

// One "open" as the user asks for it: the row whose text ends with `row` on `page`, by a double
// click or by the popup's "Open selected file" (opened from the keyboard).
struct OpenRequest {
    int page;
    std::string row;
    bool popup;
};

int RowEndingWith(HWND list, const std::string& end) {
    const Strings rows = wintest::ListRows(list);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].size() >= end.size() && rows[i].compare(rows[i].size() - end.size(), end.size(), end) == 0)
            return static_cast<int>(i);
    return -1;
}

void UserOpensThroughThePopup(HWND frame, HWND list) {
    PostMessageA(frame, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
    HWND menu = nullptr;
    for (int i = 0; i < 300 && !menu; ++i) {
        menu = FindWindowA("#32768", nullptr);
        if (!menu || !IsWindowVisible(menu)) menu = nullptr, Sleep(10);
    }
    if (!menu) return;
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    wintest::WaitGone(menu);
}

// The text of the program's message box if one shows within `milliseconds` (answered with OK);
// "" when none did.
std::string AnswerMessageIfShown(DWORD milliseconds) {
    for (DWORD waited = 0; waited < milliseconds; waited += 10) {
        if (HWND box = FindWindowA("#32770", "Brisora"); box && IsWindowVisible(box)) {
            const std::string text = test::MessageBoxText(box);
            PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            wintest::WaitGone(box);
            return text;
        }
        Sleep(10);
    }
    return {};
}

constexpr char kNotAWebPage[] = "This history entry does not point to a web page.";

// Carries out `requests` in the add-site dialog; the message each one showed ("" for none).
Strings OpenInTheDialog(TfrmAddSite& form, const std::vector<OpenRequest>& requests) {
    Strings messages;
    test::TWindowDriver driver("Add site", [&](HWND window) {
        HWND frame = FrameOf(window);
        for (const OpenRequest& request : requests) {
            ShowPage(frame, request.page);
            const int listId = request.page == 2 ? kHistory : kFiles;
            HWND list = GetDlgItem(frame, listId);
            const int row = RowEndingWith(list, request.row);
            if (row < 0) {
                messages.push_back("(no row " + request.row + ")");
                continue;
            }
            SendMessageA(list, LB_SETCURSEL, row, 0);
            if (request.popup)
                UserOpensThroughThePopup(frame, list);
            else
                PostMessageA(frame, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
            // A refusal shows its message at once; only a history row of another scheme has one.
            const bool refused = request.page == 2 && request.row.compare(0, 5, "file:") == 0;
            messages.push_back(AnswerMessageIfShown(refused ? 5000 : 300));
        }
        PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    });
    form.ShowModal(nullptr);
    EXPECT_TRUE(driver.Found());
    EXPECT_FALSE(driver.Stuck());
    return messages;
}

// Explorer's folder windows (the ones "show in folder" opens).
std::vector<HWND> FolderWindows() {
    std::vector<HWND> windows;
    for (HWND w = FindWindowExA(nullptr, nullptr, "ExplorerWClass", nullptr); w;
         w = FindWindowExA(nullptr, w, "ExplorerWClass", nullptr))
        windows.push_back(w);
    return windows;
}

Strings FolderTitles() {
    Strings titles;
    for (HWND window : FolderWindows()) titles.push_back(test::WindowText(window));
    return titles;
}

// With the system's own shell: nothing a site put into the cache runs, by either way of opening,
// while a text file still opens.
TEST_F(AddSiteDialogHostileCache, OpeningACachedProgramABatchFileOrAFileUrlStartsNothing) {
    wintest::WalkNotingCache cache;
    TfrmAddSite form(cache, wintest::SystemOpening(SystemShell()));
    const Strings messages = OpenInTheDialog(form, {{0, NamePart(*Program), false},
                                                    {0, NamePart(*Batch), false},
                                                    {0, NamePart(*Program), true},
                                                    {0, NamePart(*Batch), true},
                                                    {2, *ToolUrl, false},
                                                    {2, *ToolUrl, true},
                                                    {0, NamePart(*Text), false}});
    EXPECT_EQ(messages, (Strings{"", "", "", "", kNotAWebPage, kNotAWebPage, ""}));
    // The text file is opened: its program shows it.
    HWND editor = nullptr;
    EXPECT_TRUE(wintest::WaitFor([&] { return (editor = FindWindowA("Notepad", nullptr)) != nullptr; }, 15000));
    if (editor) {
        EXPECT_NE(test::WindowText(editor).find(NamePart(*Text)), std::string::npos) << test::WindowText(editor);
        PostMessageA(editor, WM_CLOSE, 0, 0);
    }
    // Explorer shows each file's folder instead; Wine's shows each folder in one window, titled
    // with the folder's name, however often it is asked.
    const auto folderName = [](const std::string& path) { return NamePart(path.substr(0, path.find_last_of('\\'))); };
    const Strings folders = Sorted({folderName(*Program), folderName(*Batch)});
    EXPECT_TRUE(wintest::WaitFor([&] { return Sorted(FolderTitles()) == folders; }, 15000))
        << testing::PrintToString(FolderTitles());
    // A program the shell starts leaves its marker within a second or two under Wine.
    wintest::WaitFor([] { return !Started().empty(); }, 5000);
    EXPECT_EQ(Started(), Strings{});
    for (HWND window : FolderWindows()) PostMessageA(window, WM_CLOSE, 0, 0);
}

// With the system's verdicts on the types: a text file and a web page reach the shell's "open",
// the program and the batch file are shown in their folder, by either way of opening.
TEST_F(AddSiteDialogHostileCache, OpensATextFileAndAWebPageAndShowsProgramsInTheirFolder) {
    wintest::WalkNotingCache cache;
    wintest::SystemJudgedShell shell;
    TfrmAddSite form(cache, wintest::SystemOpening(shell));
    std::vector<OpenRequest> requests;
    for (bool popup : {false, true})
        for (const OpenRequest& request : std::vector<OpenRequest>{{0, NamePart(*Text), popup},
                                                                   {0, NamePart(*Program), popup},
                                                                   {0, NamePart(*Batch), popup},
                                                                   {2, *ToolUrl, popup},
                                                                   {2, "@http://evil.test/page.htm", popup}})
            requests.push_back(request);
    const Strings messages = OpenInTheDialog(form, requests);

    const std::string folder = Text->substr(0, Text->find_last_of('\\') + 1);
    const Strings once = {"file " + *Text + " in " + folder, "show " + *Program, "show " + *Batch,
                          "document http://evil.test/page.htm"};
    Strings twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(shell.opened, twice);
    EXPECT_EQ(messages, (Strings{"", "", "", kNotAWebPage, "", "", "", "", kNotAWebPage, ""}));
}

TEST(ShellOpen, AsksTheShellToOpenWithTheOwnerAndTheDdeWait) {
    const std::string target = "http://www.shop.test/index.htm";
    HWND owner = reinterpret_cast<HWND>(0x1234);
    const SHELLEXECUTEINFOA request = ShellOpenRequest(target, owner);
    EXPECT_EQ(request.cbSize, sizeof(SHELLEXECUTEINFOA));
    EXPECT_EQ(request.fMask, 0x140u);  // no-close-process and DDE wait
    EXPECT_EQ(request.hwnd, owner);
    EXPECT_STREQ(request.lpVerb, "open");
    EXPECT_EQ(request.lpFile, target.c_str());
    EXPECT_EQ(request.lpParameters, nullptr);
    EXPECT_EQ(request.lpDirectory, nullptr);
    EXPECT_EQ(request.nShow, 0);
}

TEST(ShellShowInFolder, StartsExplorerByItsFullPathWithTheFileQuoted) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    EXPECT_EQ(ShowInFolderCommandLine("C:\\a, b\\setup.exe"),
              "\"" + std::string(windows) + "\\explorer.exe\" /select,\"C:\\a, b\\setup.exe\"");
}

}  // namespace
}  // namespace brisora
