// Shows one of the program's windows with sample content for a while, for screenshots:
//   windemo wait|progress|confirm|prefs|wizard1..wizard5|about|editor|editor-removeall|editor-keep|addsite SECONDS RECTFILE
// The editor and the add-site dialog list the sites of the current user's URL cache.
// RECTFILE receives "x y width height" of the window (screen pixels) once it is up.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/OptionsForm.h"
#include "dialogs/About.h"
#include "dialogs/AddSiteForm.h"
#include "dialogs/CleanRunWindowsWin32.h"
#include "dialogs/RemoveFilesConfirmDlg.h"
#include "dialogs/WizardDlg.h"
#include "dialogs/restorefrm.h"
#include "platform/FileSystem.h"
#include "resources/resource.h"
#include "store/Options.h"

namespace {

using namespace brisora;

const char* RectFile = nullptr;
DWORD StartTick = 0;
DWORD ShowMilliseconds = 0;

// Unsigned difference: right also when the tick counter wraps.
bool TimeIsUp() { return GetTickCount() - StartTick >= ShowMilliseconds; }
bool RectWritten = false;

// Writes the rect as left, top, width, height: a window at left 100, top 50, right 500, bottom 350
// gives "100 50 400 300". A missing window or a file that can't be opened leaves the file
// unwritten.
void WriteRect(HWND window) {
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) return;  // no rect file: the script reports it
    if (FILE* f = std::fopen(RectFile, "wb")) {
        std::fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        std::fclose(f);
    }
}

// The wait and progress windows are not modal, so this loop dispatches their messages (painting,
// timers) until the time is up. Sleep(20) keeps the loop from spinning while the queue is empty,
// and only the elapsed time ends it.
void PumpUntilEnd() {
    while (!TimeIsUp()) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(20);
    }
}

// Builds 27 full paths, the 9 names three times over, each followed by "\r\n". This gives the
// confirmation list enough lines to fill it.
std::string SampleFiles() {
    const char* cache = "C:\\users\\demo\\AppData\\Local\\Microsoft\\Windows\\INetCache\\";
    const char* names[] = {"Content.IE5\\K3ZQ8M1D\\product-gallery-large-hero-image[1].jpg",
                           "Content.IE5\\7HX2PLQ0\\analytics-tracking-bundle.min[2].js",
                           "Content.IE5\\K3ZQ8M1D\\stylesheet-responsive-layout[1].css",
                           "Content.IE5\\ZB41WE9N\\newsletter-signup[1].htm",
                           "INetCookies\\demo@shop.example[2].txt",
                           "Content.IE5\\7HX2PLQ0\\banner-spring[1].gif",
                           "INetCookies\\demo@news.example[1].txt",
                           "Content.IE5\\ZB41WE9N\\index[1].htm",
                           "Content.IE5\\K3ZQ8M1D\\logo[1].png"};
    std::string text;
    for (int round = 0; round < 3; ++round)
        for (const char* name : names) text += std::string(cache) + name + "\r\n";
    return text;
}

// The timer is set with no window, so each tick reaches this callback through the confirmation
// dialog's own modal loop while ConfirmSecureDelete blocks. The dialog is found by its class and
// caption; ticks before it exists do nothing. It is ended as Cancel.
void CALLBACK ConfirmTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND form = FindWindowA("#32770", "Are you sure to secure delete these files?");
    if (!form) return;
    if (!RectWritten) {
        WriteRect(form);
        RectWritten = true;
    }
    if (TimeIsUp()) EndDialog(form, IDCANCEL);
}

// The modal window with the caption `ModalCaption`: once up, the wizard is taken to page
// `WizardPage`, its rect written, and at the end it is cancelled (nothing is taken over).
const char* ModalCaption = nullptr;
// Zero-based page to reach: "wizard3" gives 2, that is, two clicks on Next.
int WizardPage = 0;

// The Next clicks are sent synchronously before the rect is written, so the rect is taken on the
// requested page. With WizardPage 0, as for the preferences and about boxes, no button is clicked.
void CALLBACK ModalTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND form = FindWindowA("#32770", ModalCaption);
    if (!form) return;
    if (!RectWritten) {
        for (int page = 0; page < WizardPage; ++page) SendMessageA(GetDlgItem(form, IDC_WIZ_NEXT), BM_CLICK, 0, 0);
        WriteRect(form);
        RectWritten = true;
    }
    if (TimeIsUp()) EndDialog(form, IDCANCEL);
}

// Writes the rect of the dialog titled `title` once it shows, and ends it when the time is up.
const char* ShownTitle = nullptr;
// Waits for visibility as well as existence, because a dialog can already be found by its title
// before it shows.
void CALLBACK ShownDialogTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND form = FindWindowA("#32770", ShownTitle);
    if (!form || !IsWindowVisible(form)) return;
    if (!RectWritten) {
        WriteRect(form);
        RectWritten = true;
    }
    if (TimeIsUp()) EndDialog(form, IDCANCEL);
}

// The timer must be set before `show`, which blocks in the dialog's modal loop; that loop
// dispatches the thread timer's ticks to ModalTimer.
void ShowModalDemo(const char* caption, void (*show)(HWND)) {
    ModalCaption = caption;
    SetTimer(nullptr, 0, 100, ModalTimer);
    show(nullptr);
}

// Given to the setup wizard as its editor callback, so nothing opens from the wizard.
void NoEditor(HWND) {}

// Selects the first site in the add-site dialog as a click would, once it shows.
void CALLBACK SelectSiteTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND form = FindWindowA("#32770", "Add site");
    if (!form || !IsWindowVisible(form)) return;
    // Kills itself on the first tick that finds the dialog visible, so the selection happens only
    // once.
    KillTimer(nullptr, timer);
    // The site list is a control of the first child dialog inside the form, not of the form
    // itself.
    HWND frame = FindWindowExA(form, nullptr, "#32770", nullptr);
    HWND sites = GetDlgItem(frame, IDC_CS_SITES);
    const auto count = SendMessageA(sites, LB_GETCOUNT, 0, 0);
    // Picks the second site when there are at least two (5 sites: index 1), otherwise the first.
    SendMessageA(sites, LB_SETCURSEL, count > 1 ? 1 : 0, 0);
    // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand to make the dialog
    // react as it would to a click.
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDC_CS_SITES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(sites));
}

// Its actions do nothing, and its queries answer "unknown" or false, so the demo windows open no
// files or folders.
class TNoShell final : public IShell {
public:
    void OpenFile(const std::string&, const std::string&) override {}
    void OpenDocument(const std::string&) override {}
    void ShowInFolder(const std::string&) override {}
    std::optional<bool> SystemFlagsDangerous(const std::string&) override { return std::nullopt; }
    bool HasOpenAssociation(const std::string&) override { return false; }
};

// The list owns the new item; the returned pointer stays valid only while the list keeps that
// element.
TBlackListItem* SampleItem(TBlackList& list, const char* site, bool pages, bool images, bool other, bool cookies,
                           bool history, int32_t level) {
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{site, pages, images, other, cookies, history, 0, 0, level}));
    return list.back().get();
}

// `keepSamples`: the keep list holds a mail site kept by its cookies and a bank kept whole.
void ShowEditor(bool removeAll, bool keepSamples) {
    // Global options the editor reads; only "editor-removeall" and "editor-keep" set RemoveAll.
    Options.RemoveAll = removeAll;
    Options.SecLevel = slTwoPass;
    TNoShell shell;
    // The two callbacks that fill a list supply the sample sites. The two that take a const list
    // do nothing, so whatever the editor hands back is dropped.
    const BlackListEditorServices services{SystemUrlCache(), {shell, SystemFileSystem(), {}},
                                           [](TBlackList& list) {
                                               SampleItem(list, "northwind-shop.test", true, true, false, true, true, slRandomWipe);
                                               SampleItem(list, "tracker-ads.test", true, true, true, true, false, slDoD);
                                               SampleItem(list, "example-daily.test", false, false, false, true, true, slZeroWipe);
                                           },
                                           [](const TBlackList&) {},
                                           [keepSamples](TBlackList& list) {
                                               if (!keepSamples) return;
                                               SampleItem(list, "mail.example-daily.test", false, false, false, true, false, 0);
                                               SampleItem(list, "bank-online.test", true, true, true, true, true, 0);
                                           },
                                           [](const TBlackList&) {}};
    ShownTitle = "Sites Black List";
    // The thread timer's ticks are dispatched by the editor's modal loop, started by the next
    // call.
    SetTimer(nullptr, 0, 100, ShownDialogTimer);
    ShowBlackListEditor(nullptr, services);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: windemo wait|progress|confirm|prefs|wizard1..wizard5|about|editor|editor-removeall|editor-keep|addsite SECONDS RECTFILE\n");
        return 2;
    }
    const std::string which = argv[1];
    StartTick = GetTickCount();
    // "8" gives 8000 ms. Text that is not a number gives 0, so the time is up at once.
    ShowMilliseconds = static_cast<DWORD>(std::atoi(argv[2]) * 1000);
    RectFile = argv[3];
    SetCursorPos(0, 0);  // a pointer resting on a list would show its hint in the picture
    TCleanRunWindowsWin32 windows;
    if (which == "wait") {
        windows.ShowWaitWindow("Analyzing your computer, please wait...");
        // The wait window is already up when ShowWaitWindow returns, so its rect can be written at
        // once; it is looked up by its class.
        WriteRect(FindWindowA("TSplashWindow", nullptr));
        PumpUntilEnd();
        windows.CloseWaitWindow();
    } else if (which == "progress") {
        // The sample state: file 3 of 12 and pass 4 of 7, repainted before the rect is taken.
        if (!windows.OpenProgressWindow("Removing traces...")) return 1;
        windows.SetProgressTitle("[3 of 12] Removing traces...");
        windows.SetProgressText("Removing 3 of 12 files");
        windows.FilesBar().SetRange(12);
        windows.FilesBar().SetPosition(3);
        windows.PassBar().SetRange(7);
        windows.PassBar().SetPosition(4);
        windows.RepaintWindow();
        WriteRect(windows.ProgressWindow()->Handle());
        PumpUntilEnd();
        windows.CloseProgressWindow();
    } else if (which == "confirm") {
        SetTimer(nullptr, 0, 100, ConfirmTimer);
        ConfirmSecureDelete(SampleFiles());
    } else if (which == "prefs") {
        ShowModalDemo("Preferences", [](HWND owner) { ShowPreferences(owner); });
    } else if (which.size() == 7 && which.rfind("wizard", 0) == 0 && which[6] >= '1' && which[6] <= '5') {
        WizardPage = which[6] - '1';
        ShowModalDemo("Brisora", [](HWND owner) { ShowSetupWizard(owner, NoEditor); });
    } else if (which == "about") {
        ShowModalDemo("About", ShowAboutBox);
    } else if (which == "editor" || which == "editor-removeall" || which == "editor-keep") {
        // "editor" gives (false, false), "editor-removeall" gives (true, false), and "editor-keep"
        // gives (true, true).
        ShowEditor(which != "editor", which == "editor-keep");
    } else if (which == "addsite") {
        TNoShell shell;
        TfrmAddSite form(SystemUrlCache(), {shell, SystemFileSystem(), {}});
        ShownTitle = "Add site";
        // Two timers run under the dialog's modal loop: one selects a site once, and the other
        // writes the rect and ends the dialog.
        SetTimer(nullptr, 0, 100, SelectSiteTimer);
        SetTimer(nullptr, 0, 100, ShownDialogTimer);
        form.ShowModal(nullptr);
    } else {
        // An unknown window name exits with the same code as a wrong argument count.
        return 2;
    }
    return 0;
}
