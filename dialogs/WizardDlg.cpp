// TfrmWizard: five pages in a notebook, stepped through by a TPageManager, and the four
// settings they choose.
#include "dialogs/WizardDlg.h"

#include <array>
#include <stdexcept>
#include <string>

#include "dialogs/SecLevelNames.h"
#include "dialogs/restorefrm.h"
#include "resources/resource.h"
#include "store/Options.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/GdiHandle.h"
#include "ui/PageManager.h"

namespace brisora {

namespace {

// One wizard page: the dialog template it is created from, the name it is registered under with
// the page manager, and the title that pgManagerPageChanged puts into the title panel.
struct TPageSpec {
    int TemplateId;
    const char* Name;
    const char* Title;
};

// In index order; the names don't follow it, and only "1" (the start page) is looked up.
constexpr std::array<TPageSpec, 5> Pages = {{
    {IDD_WIZ_PAGE_WELCOME, "1", "Welcome"},
    {IDD_WIZ_PAGE_SECURITY, "3", "Security"},
    {IDD_WIZ_PAGE_SITES, "2", "Sites"},
    {IDD_WIZ_PAGE_AUTOMATION, "4", "Automation"},
    {IDD_WIZ_PAGE_THANKS, "5", "Thank you"},
}};
// Positions in Pages and FPages, and the values ActivePageIndex reports; their order must match
// the array above.
enum PageIndex { pgWelcome, pgSecurity, pgSites, pgAutomation, pgThanks };

// The labels' texts, set by CreatePages onto the welcome, sites, automation and thanks pages; each
// CR LF pair is a line break.
constexpr char Label1Text[] =
    "This software is aimed to protect your privacy by \r\nremoving traces of viewed web-pages.\r\n\r\n"
    "Software uses high quality U.S. Department of Defense compatible \r\ndata wiping method.\r\n\r\n"
    "This wizard will help you set up program quickly and efficiently.";
constexpr char Label2Text[] =
    "Program uses so called 'black' sites list. \r\nYou can add any site into it, setup security level "
    "for removing site's traces.\r\n\r\nOr you can select not to use 'black' list and set up program to "
    "remove all kind of browser's traces found on your computer every time";
constexpr char Label4Text[] =
    "You can set program to work in the auto-mode \r\nand suppres all kind of confirmations and dialogs.";
constexpr char Label5Text[] =
    "Thank you for using Brisora!\r\n\r\nYou can always change entered preferences by pressing "
    "\"Preferences\" button in the main program window.";

// One comment per level list row, indexed by the row that cbxSecLevelChange reads, so the order
// must follow SecLevelNames.
constexpr std::array<const char*, SecLevelCount> SecLevelComments = {
    "Common file delete is used. It is quick, but deleted files can be recovered using special utilities "
    "like unerase and etc.",
    "Files are wiped by zero data with one pass. It is quick method. Files can not be recovered, but method "
    "is not recommended for using on compressed drives.",
    "Files are wiped by random data with one pass. Files can not be recovered, but method is not recommended "
    "for using on compressed drives.",
    "Files are wiped by zero data on the first pass and by random data on the second pass. More slow, but "
    "files can NOT be recovered with special file recovery software tools. Recommended for compressed drives.",
    "Slow but secure method which matches U.S. Department of Defence recommendations DoD 5220.22-M. Special "
    "character rotation sequence is used with 7 wipe passes. It is slow, but it can stop files recovery using "
    "special hardware tools. Recommended for compressed drives.",
};

// A level a stored value outside the levels is wiped with; "Finish" stores it when no row is selected.
constexpr uint8_t LevelWithoutSelection = slDoD;

// One notebook page: its controls' commands and owner-drawing go to the wizard.
class TWizardPage final : public TDialog {
public:
    // Set by CreatePages to the wizard's OnCommand, so the page's buttons and list act as the
    // wizard's own; without it a page reports every command unhandled.
    std::function<bool(int id, int code)> Command;
    // Returns false for a control it doesn't draw, and the page then leaves the message unhandled.
    std::function<bool(UINT message, LPARAM lParam)> Draw;  // WM_MEASUREITEM, WM_DRAWITEM

    // False when the page can't be made; CreatePages turns that into an exception.
    bool Create(int templateId, HWND parent) { return CreatePage(MAKEINTRESOURCEA(templateId), parent); }

protected:
    bool OnCommand(int id, int code) override { return Command && Command(id, code); }
    // Result TRUE is reported only when Draw handled the item; any other message falls through to
    // the default handling.
    bool OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
        if ((message != WM_MEASUREITEM && message != WM_DRAWITEM) || !Draw || !Draw(message, lParam)) return false;
        result = TRUE;
        return true;
    }
};

class TfrmWizard final : public TDialog {
public:
    // The editor is called by btnSetListClick with the wizard's window as its owner.
    explicit TfrmWizard(std::function<void(HWND)> blackListEditor) : FBlackListEditor(std::move(blackListEditor)) {}

    void Execute(HWND owner) { ShowModal(MAKEINTRESOURCEA(IDD_WIZARD), owner); }

protected:
    // Order matters: CreatePages registers the pages before Load looks up "1", and the handlers
    // are assigned before SetNextState and Load give the manager its buttons and start page.
    // FormCreate runs last, once the level list holds its rows.
    bool OnInitDialog() override {
        CreatePages();
        FTitleFont = BoldFont(14);
        pgManager.OnGetNextPage = [this](int current, int& page) { pgManagerGetNextPage(current, page); };
        pgManager.OnGetPriorPage = [this](int current, int& page) { pgManagerGetPriorPage(current, page); };
        pgManager.OnCheckButtons = [this] { pgManagerCheckButtons(); };
        pgManager.OnPageChanged = [this] { pgManagerPageChanged(); };
        SetNextState();
        pgManager.SetPriorBtn(Handle(), IDC_WIZ_PREV);
        pgManager.Load("1");
        FormCreate();
        return true;
    }

    bool OnCommand(int id, int code) override {
        // Only button clicks pass, except from the level list, whose notifications are all let
        // through so LBN_SELCHANGE can be picked out below.
        if (code != BN_CLICKED && id != IDC_WIZ_SECLEVEL) return false;
        // The manager claims its own buttons (Prior, and Next while it holds it); a step may
        // disable the focused button, hence the focus check.
        if (pgManager.Click(id)) {
            KeepFocusOnAButton();
            return true;
        }
        switch (id) {
            case IDC_WIZ_NEXT:
                btnNextClick();
                return true;
            case IDCANCEL:  // "&Cancel", Esc and the close box
                EndModal(IDCANCEL);
                return true;
            case IDC_WIZ_SETLIST:
                btnSetListClick();
                return true;
            // The check box's state is read only when the choices are taken over.
            case IDC_WIZ_REMOVEALL:  // "Set up 'black' list..." serves both modes
                return true;
            case IDC_WIZ_SECLEVEL:
                if (code == LBN_SELCHANGE) cbxSecLevelChange();
                return true;
            default:
                return false;
        }
    }

    // Only the title panel is drawn here; owner-drawing on the pages arrives through
    // TWizardPage::Draw.
    bool OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR& result) override {
        if (message != WM_DRAWITEM) return false;
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID != IDC_WIZ_TITLE) return false;
        DrawTitlePanel(item);
        result = TRUE;
        return true;
    }

private:
    // index is a PageIndex value.
    HWND Page(int index) const { return FPages[static_cast<size_t>(index)].Handle(); }
    HWND PageItem(int index, int id) const { return GetDlgItem(Page(index), id); }

    void CreatePages() {
        // The pages take the notebook's place and follow it in the tab order (before the buttons).
        HWND notebook = Item(IDC_WIZ_NOTEBOOK);
        RECT area{};
        GetWindowRect(notebook, &area);
        // Screen coordinates to the dialog's client coordinates; the RECT is passed as its two
        // corner points.
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
        ShowWindow(notebook, SW_HIDE);
        for (size_t i = 0; i < Pages.size(); ++i) {
            TWizardPage& page = FPages[i];
            page.Command = [this](int id, int code) { return OnCommand(id, code); };
            // The exception leaves OnInitDialog, so the wizard doesn't open.
            if (!page.Create(Pages[i].TemplateId, Handle())) throw std::runtime_error("The wizard's pages can't be created");
            // Inserting after the notebook in the Z order places the page at the notebook's place
            // in the tab order.
            SetWindowPos(page.Handle(), notebook, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOACTIVATE);
            pgManager.AddPage(page.Handle(), Pages[i].Name);
        }
        // Only the security page has owner-drawn items.
        FPages[pgSecurity].Draw = [this](UINT message, LPARAM lParam) { return DrawLevelList(message, lParam); };
        SetDlgItemTextA(Page(pgWelcome), IDC_WIZ_LABEL1, Label1Text);
        SetDlgItemTextA(Page(pgSites), IDC_WIZ_LABEL2, Label2Text);
        SetDlgItemTextA(Page(pgAutomation), IDC_WIZ_LABEL4, Label4Text);
        SetDlgItemTextA(Page(pgThanks), IDC_WIZ_LABEL5, Label5Text);
        // One row per level in SecLevelNames order, so a row index is the level value stored in
        // Options.SecLevel.
        for (std::string_view name : SecLevelNames)
            SendMessageA(PageItem(pgSecurity, IDC_WIZ_SECLEVEL), LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(std::string(name).c_str()));
        FitLevelListToItsRows();
    }

    // The rows are sized in pixels and the list in dialog units, which grow apart with the DPI
    // (the dialog font's metrics don't scale evenly): the list is made tall enough to show all
    // five rows without a scroll bar.
    void FitLevelListToItsRows() const {
        HWND list = PageItem(pgSecurity, IDC_WIZ_SECLEVEL);
        // LB_ERR or a zero height leaves the list as the template made it.
        const auto row = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
        if (row <= 0) return;
        RECT outer{}, inner{};
        GetWindowRect(list, &outer);
        GetClientRect(list, &inner);
        // With 16-pixel rows and five levels, needed is 80; a client area at least that tall is
        // left alone.
        const int needed = static_cast<int>(row) * SecLevelCount;
        if (inner.bottom >= needed) return;
        // The border thickness, top plus bottom, so that the new outer height gives the client
        // area exactly needed pixels.
        const int frame = (outer.bottom - outer.top) - inner.bottom;
        SetWindowPos(list, nullptr, 0, 0, outer.right - outer.left, needed + frame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // --- The page manager's events.
    void pgManagerGetNextPage(int current, int& /*page*/) {
        // Asked for the page after the thanks page, the button turns into Finish; from any other
        // page it is set to Next. page is left as the manager chose it.
        if (current == pgThanks)
            SetFinishState();
        else
            SetNextState();
    }
    void pgManagerGetPriorPage(int /*current*/, int& page) {
        // Every page index from 0 to 4 is below 5, so going back from any page restores the Next
        // state.
        if (page < 5) SetNextState();
    }
    void pgManagerCheckButtons() {
        // The manager has just disabled the released button: the last page has no next page.
        if (pgManager.ActivePageIndex() == pgThanks) EnableWindow(Item(IDC_WIZ_NEXT), TRUE);
    }
    void pgManagerPageChanged() {
        const int index = pgManager.ActivePageIndex();
        // A negative index (no active page) leaves the title as it was.
        if (index >= 0 && index < static_cast<int>(Pages.size())) SetItemText(IDC_WIZ_TITLE, Pages[static_cast<size_t>(index)].Title);
    }

    // btnNext's tag: 0 while it reads "Next >>" (held by the manager), 1 while it reads "Finish".
    void SetNextState() {
        // Tag 0 first, so a click that btnNextClick sees while the manager holds the button is
        // ignored.
        SetWindowLongPtrA(Item(IDC_WIZ_NEXT), GWLP_USERDATA, 0);
        pgManager.SetNextBtn(Handle(), IDC_WIZ_NEXT, [this] { btnNextClick(); });
        SetItemText(IDC_WIZ_NEXT, "Next >>");
    }
    void SetFinishState() {
        SetWindowLongPtrA(Item(IDC_WIZ_NEXT), GWLP_USERDATA, 1);
        // With no button id the manager's Click no longer claims IDC_WIZ_NEXT, so OnCommand's
        // switch reaches btnNextClick.
        pgManager.SetNextBtn(Handle(), 0);  // a click now runs btnNextClick directly
        SetItemText(IDC_WIZ_NEXT, "Finish");
    }

    // A disabled button drops the focus; the keyboard keeps a place to start from.
    void KeepFocusOnAButton() {
        HWND focus = GetFocus();
        // With lParam TRUE, wParam is the control to focus; Next is always the button chosen.
        if (!focus || !IsWindowEnabled(focus) || !IsWindowVisible(focus))
            SendMessageA(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_WIZ_NEXT)), TRUE);
    }

    // --- The form's own handlers.
    void FormCreate() {
        // A stored level outside the rows selects no row (-1), and cbxSecLevelChange then leaves
        // the comment text as it is.
        SetListSelection(Page(pgSecurity), IDC_WIZ_SECLEVEL, Options.SecLevel < SecLevelCount ? Options.SecLevel : -1);
        cbxSecLevelChange();
        SetChecked(Page(pgSites), IDC_WIZ_REMOVEALL, Options.RemoveAll);
        SetChecked(Page(pgAutomation), IDC_WIZ_DETECTIE, Options.IEAutoDetection);
        // The box means "no confirmations", the inverse of ShowConfirms; TakeOverChoices inverts
        // it back.
        SetChecked(Page(pgAutomation), IDC_WIZ_CONFIRM, !Options.ShowConfirms);
    }

    void btnNextClick() {
        // Tag 0 means the click was a page step already handled by the manager; only tag 1,
        // Finish, ends the wizard.
        if (GetWindowLongPtrA(Item(IDC_WIZ_NEXT), GWLP_USERDATA) != 1) return;  // the manager moved the page
        TakeOverChoices();
        EndModal(IDOK);
    }

    void btnSetListClick() {
        TakeOverChoices();
        // The black list editor sets Options.RemoveAll when it closes, so the box is read back
        // from it afterwards.
        Options.Save();  // the editor starts from these choices: with "remove all traces", over the keep list
        FBlackListEditor(Handle());
        SetChecked(Page(pgSites), IDC_WIZ_REMOVEALL, Options.RemoveAll);
    }

    void cbxSecLevelChange() {
        const auto level = SendMessageA(PageItem(pgSecurity, IDC_WIZ_SECLEVEL), LB_GETCURSEL, 0, 0);
        // No selection (LB_ERR) leaves the comment text unchanged.
        if (level >= 0 && level < SecLevelCount)
            SetDlgItemTextA(Page(pgSecurity), IDC_WIZ_SECLEVEL_COMMENTS, SecLevelComments[static_cast<size_t>(level)]);
    }

    void TakeOverChoices() {
        const auto level = SendMessageA(PageItem(pgSecurity, IDC_WIZ_SECLEVEL), LB_GETCURSEL, 0, 0);
        // No row selected gives LB_GETCURSEL -1, which stores LevelWithoutSelection.
        Options.SecLevel = level >= 0 && level < SecLevelCount ? static_cast<uint8_t>(level) : LevelWithoutSelection;
        Options.RemoveAll = IsChecked(Page(pgSites), IDC_WIZ_REMOVEALL);
        Options.IEAutoDetection = IsChecked(Page(pgAutomation), IDC_WIZ_DETECTIE);
        Options.ShowConfirms = !IsChecked(Page(pgAutomation), IDC_WIZ_CONFIRM);
    }

    // --- Drawing.
    UniqueFont BoldFont(int points) const {
        LOGFONTA font{};
        // Starts from the dialog font's LOGFONT, so the face and character set match and only the
        // height and weight change.
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)), sizeof font, &font);
        HDC screen = GetDC(Handle());
        // Points to pixels: 14 points at 96 pixels per inch is MulDiv(14, 96, 72) = 19, negated to
        // ask for the character height.
        font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(Handle(), screen);
        font.lfWeight = FW_BOLD;
        return UniqueFont(CreateFontIndirectA(&font));
    }

    // The title panel: the window background colour, no bevel, the title at a small indent.
    void DrawTitlePanel(const DRAWITEMSTRUCT& item) const {
        RECT r = item.rcItem;
        FillRect(item.hDC, &r, GetSysColorBrush(COLOR_WINDOW));
        char title[64] = {};
        // Titles longer than 63 characters are cut; those in Pages are short.
        GetWindowTextA(item.hwndItem, title, sizeof title);
        const HGDIOBJ old = SelectObject(item.hDC, FTitleFont.get());
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
        // The indent grows with the panel: a 40-pixel panel gets 12 pixels, a 60-pixel one 18.
        r.left += MulDiv(12, r.bottom - r.top, 40);
        DrawTextA(item.hDC, title, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(item.hDC, old);
    }

    // The level list is owner-drawn with variable rows, yet drawn the standard way at the fixed
    // row height (16 pixels at 120 pixels per inch).
    bool DrawLevelList(UINT message, LPARAM lParam) const {
        if (message == WM_MEASUREITEM) {
            auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item.CtlID != IDC_WIZ_SECLEVEL) return false;
            HDC screen = GetDC(Handle());
            // At 96 pixels per inch, MulDiv(16, 96, 120) rounds 12.8 to 13 pixels.
            item.itemHeight = static_cast<UINT>(MulDiv(16, GetDeviceCaps(screen, LOGPIXELSY), 120));
            ReleaseDC(Handle(), screen);
            return true;
        }
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID != IDC_WIZ_SECLEVEL) return false;
        RECT r = item.rcItem;
        // itemID is -1 when the list is empty and has the focus; then only the focus rectangle is
        // drawn.
        if (item.itemID != static_cast<UINT>(-1)) {
            const bool selected = (item.itemState & ODS_SELECTED) != 0;
            FillRect(item.hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            char text[96] = {};
            // A row whose text doesn't fit the 96-byte buffer is drawn blank.
            if (SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0) < static_cast<LRESULT>(sizeof text))
                SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
            SetBkMode(item.hDC, TRANSPARENT);
            SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            r.left += 2;
            DrawTextA(item.hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // Restored so the focus rectangle covers the whole row.
            r.left -= 2;
        }
        if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &r);
        return true;
    }

    std::function<void(HWND)> FBlackListEditor;
    // One per Pages entry, indexed by PageIndex.
    std::array<TWizardPage, Pages.size()> FPages;
    TPageManager pgManager;
    UniqueFont FTitleFont;
};

}  // namespace

// The black list editor with the system's services, as restorefrm builds them.
void ShowSetupWizard(HWND owner) {
    ShowSetupWizard(owner, [](HWND editorOwner) { ShowBlackListEditor(editorOwner); });
}

void ShowSetupWizard(HWND owner, const std::function<void(HWND)>& blackListEditor) {
    // Execute returns once the modal loop ends; only Finish has put the choices into Options.
    TfrmWizard form(blackListEditor);
    form.Execute(owner);
}

}  // namespace brisora
