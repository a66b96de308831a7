// TframeCachedSites: the browser's controls over CachedSitesBrowser.
#include "dialogs/CachedSitesFrame.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "ui/Application.h"

namespace brisora {

namespace {

constexpr int kTraceLists[] = {IDC_CS_FILES, IDC_CS_COOKIES, IDC_CS_HISTORY};
constexpr const char* kPageNames[] = {"Cached files", "Cookies", "History entires"};

void EnsurePageControlClasses() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_TAB_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

// Long lists fill without a repaint per row: redraw is off while the rows go in, and the list
// reserves room for them at once.
void FillList(HWND list, const std::vector<std::string>& rows) {
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    size_t bytes = 0;
    for (const std::string& row : rows) bytes += row.size() + 1;
    SendMessageA(list, LB_INITSTORAGE, rows.size(), static_cast<LPARAM>(bytes));
    for (const std::string& row : rows) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

int Selection(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)); }

// Why "open" opened nothing, for the outcomes the user would otherwise not see at all.
const char* RefusalText(OpenOutcome outcome) {
    switch (outcome) {
        case OpenOutcome::NotAWebPage: return "This history entry does not point to a web page.";
        case OpenOutcome::NotInCache:
            return "This file is not opened: it is no longer in the browser's cache, or it lies outside the "
                   "cache's folders.";
        default: return nullptr;
    }
}

}  // namespace

bool TframeCachedSites::Create(HWND host) {
    EnsurePageControlClasses();
    return CreatePage(MAKEINTRESOURCEA(IDD_CACHED_SITES_FRAME), host);
}

TracePage TframeCachedSites::ActivePage() const {
    const auto index = SendMessageA(Item(IDC_CS_PAGES), TCM_GETCURSEL, 0, 0);
    return index == 1 ? TracePage::Cookies : index == 2 ? TracePage::History : TracePage::CachedFiles;
}

bool TframeCachedSites::OnInitDialog() {
    // The two headings in the dialog's font, bold.
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    FBoldFont.reset(CreateFontIndirectA(&font));
    for (int id : {IDC_CS_SELECT_LABEL, IDC_CS_TRACES_LABEL})
        SendMessageA(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(FBoldFont.get()), FALSE);

    HWND pages = Item(IDC_CS_PAGES);
    // Narrow padding keeps the three page buttons on one row of the panel's width.
    SendMessageA(pages, TCM_SETPADDING, 0, MAKELPARAM(4, 3));
    for (int i = 0; i < 3; ++i) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(kPageNames[i]);
        SendMessageA(pages, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&tab));
    }
    FitListsIntoPages();
    AddHints();
    FillSites();
    FillTraces();
    return false;  // the host decides the focus
}

void TframeCachedSites::FitListsIntoPages() {
    HWND pages = Item(IDC_CS_PAGES);
    RECT area{};
    GetWindowRect(pages, &area);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
    const RECT whole = area;
    SendMessageA(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The page buttons draw no frame around the page, so the tab control keeps only its row of
    // buttons and the lists lie below it, not on it: then the tab control needs no place above
    // them in the z-order to keep from painting over them, and the z-order, which is the Tab
    // order, can follow the layout (sites, page buttons, the page's list).
    SetWindowPos(pages, nullptr, 0, 0, whole.right - whole.left, area.top - whole.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HWND after = pages;
    for (int id : kTraceLists) {
        SetWindowPos(Item(id), after, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_NOACTIVATE);
        after = Item(id);
    }
}

void TframeCachedSites::AddHints() {
    FHints = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!FHints) return;  // hints are a help, not a must
    const auto addHint = [&](int id, const char* text) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Item(id));
        tool.lpszText = const_cast<char*>(text);
        SendMessageA(FHints, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    };
    addHint(IDC_CS_SITES, "Select site to view traces from it");
    for (int id : kTraceLists) addHint(id, "Double-click to view file");
}

void TframeCachedSites::FillSites() {
    HWND sites = Item(IDC_CS_SITES);
    FillList(sites, FBrowser.Sites());
    SendMessageA(sites, LB_SETCURSEL, FBrowser.SelectedSite(), 0);
}

void TframeCachedSites::FillTraces() {
    FillList(Item(IDC_CS_FILES), FBrowser.Rows(TracePage::CachedFiles));
    FillList(Item(IDC_CS_COOKIES), FBrowser.Rows(TracePage::Cookies));
    FillList(Item(IDC_CS_HISTORY), FBrowser.Rows(TracePage::History));
    SetItemText(IDC_CS_TOTAL, FBrowser.TotalLabel());
    SetItemText(IDC_CS_CURRENT, FBrowser.CurrentLabel());
}

void TframeCachedSites::ShowPage(TracePage page) {
    for (int i = 0; i < 3; ++i) ShowWindow(Item(kTraceLists[i]), i == static_cast<int>(page) ? SW_SHOW : SW_HIDE);
}

void TframeCachedSites::lbxSitesClick() {
    FBrowser.SelectSite(Selection(Item(IDC_CS_SITES)));
    FillTraces();
}

void TframeCachedSites::OpenSelFile() {
    // The visible page decides, not the list that was clicked.
    const TracePage page = ActivePage();
    const OpenOutcome outcome = FBrowser.OpenSelFile(page, Selection(Item(kTraceLists[static_cast<int>(page)])));
    // Owned by the host dialog: the panel is a child window.
    if (const char* text = RefusalText(outcome))
        MessageBoxA(GetAncestor(Handle(), GA_ROOT), text, kApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

bool TframeCachedSites::OnCommand(int id, int notifyCode) {
    if (id == IDC_CS_SITES && notifyCode == LBN_SELCHANGE) {
        lbxSitesClick();
        if (OnSitesClick) OnSitesClick();
        return true;
    }
    if (id == IDC_CS_SITES && notifyCode == LBN_DBLCLK) {
        if (OnSitesDblClick) OnSitesDblClick();
        return true;
    }
    const bool traceList = std::find(std::begin(kTraceLists), std::end(kTraceLists), id) != std::end(kTraceLists);
    if ((traceList && notifyCode == LBN_DBLCLK) || id == IDM_CS_OPEN_SELECTED) {
        OpenSelFile();
        return true;
    }
    return false;
}

bool TframeCachedSites::OnNotify(int id, NMHDR& header, LRESULT&) {
    if (id != IDC_CS_PAGES || header.code != TCN_SELCHANGE) return false;
    ShowPage(ActivePage());
    return true;
}

bool TframeCachedSites::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR&) {
    if (message != WM_CONTEXTMENU) return false;
    const HWND list = reinterpret_cast<HWND>(wParam);
    for (int id : kTraceLists)
        if (list == Item(id)) {
            ShowPopup(list, lParam);
            return true;
        }
    return false;
}

void TframeCachedSites::ShowPopup(HWND list, LPARAM position) {
    // Signed coordinates (a second monitor left of the first); -1,-1 comes from the keyboard.
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    if (at.x == -1 && at.y == -1) {
        RECT r{};
        GetWindowRect(list, &r);
        at = {r.left + 8, r.top + 8};
    }
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuA(menu, MF_STRING, IDM_CS_OPEN_SELECTED, "Open selected file");
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
    DestroyMenu(menu);
    if (chosen == IDM_CS_OPEN_SELECTED) OpenSelFile();
}

}  // namespace brisora
