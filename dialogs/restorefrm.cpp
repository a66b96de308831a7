// TfrmBlackList: the editor works on its own copies of the black list and the keep list, loaded
// when it opens and written back only by "Close"; leaving any other way leaves "blist.dat" and
// "keep.dat" as they were. "Close" leaves only once both lists are saved. The remove-all switch
// says which list the site list, the switches and the site buttons work on; the two never mix.
#include "dialogs/restorefrm.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/AddSiteForm.h"
#include "dialogs/SecLevelNames.h"
#include "dialogs/SplashWindow.h"
#include "engine/MyIECacheList.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "resources/resource.h"
#include "store/KeepList.h"
#include "store/Options.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/ErrorReport.h"

namespace brisora {

namespace {

constexpr char kEditsKept[] =
    "Your changes are still here: press \"Close\" to save them again, or close the window to discard them.";

// The five switches, in the order of an entry's fields.
constexpr int kSwitches[] = {IDC_BL_WEB_PAGES, IDC_BL_WEB_IMAGES, IDC_BL_WEB_OTHER, IDC_BL_COOKIES, IDC_BL_HISTORY};

bool TBlackListItem::*const kSwitchFields[] = {&TBlackListItem::WebPages, &TBlackListItem::WebImages,
                                               &TBlackListItem::WebOther, &TBlackListItem::Cookies,
                                               &TBlackListItem::History};

// Sets the flag while it lives: what the editor shows itself is no user's change to write back.
class Detached {
public:
    explicit Detached(bool& flag) : flag_(flag) { flag_ = true; }
    ~Detached() { flag_ = false; }
    Detached(const Detached&) = delete;
    Detached& operator=(const Detached&) = delete;

private:
    bool& flag_;
};

std::vector<TBlackListItem> Values(const TBlackList& list) {
    std::vector<TBlackListItem> values;
    for (const auto& item : list) values.push_back(*item);
    return values;
}

class TfrmBlackList final : public TDialog {
public:
    explicit TfrmBlackList(const BlackListEditorServices& services) : FServices(services) {}
    ~TfrmBlackList() override {
        ClearBlackList(FList);
        ClearBlackList(FKeep);
    }

    // Opening up to the dialog's first showing, the modal loop, and the destruction's part.
    bool Execute(HWND owner) {
        // Either raises before anything shows: the editor doesn't open. A damaged keep list
        // opened as what could be read would lose the rest at "Close".
        FServices.loadBlackList(FList);
        FServices.loadKeepList(FKeep);
        FKeepAsSaved = Values(FKeep);
        try {
            FSplash = std::make_unique<TSplashWindow>(ApplicationIcon(32), "Analyzing your computer, please wait...");
            FAddSite = std::make_unique<TfrmAddSite>(FServices.cache, FServices.opening);  // the work the wait covers
        } catch (...) {
            FSplash.reset();  // gone before the error is shown
            throw;
        }
        const INT_PTR result = ShowModal(MAKEINTRESOURCEA(IDD_BLACK_LIST), owner);
        FSplash.reset();  // the dialog may have failed before it freed the wait window
        // Destruction: the switch's state reaches the settings in memory however the dialog
        // was left; it is stored by the next Options.Save.
        if (FRemoveAllAtDestruction) Options.RemoveAll = *FRemoveAllAtDestruction;
        return result == IDOK;
    }

protected:
    bool OnInitDialog() override {
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(32)));
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(16)));
        for (std::string_view name : SecLevelShortNames)
            SendDlgItemMessageA(Handle(), IDC_BL_LEVEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(name).c_str()));
        for (const auto& item : FList)
            SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->Site.c_str()));
        if (!FList.empty()) {
            SetListSelection(Handle(), IDC_BL_SITES, 0);
            ShowCurItemState();
        }
        FSelectedRow[1] = FKeep.empty() ? -1 : 0;  // the keep list opens as the black list does
        FSplash.reset();
        ActivateWindow(Handle(), true);
        SetChecked(Handle(), IDC_BL_REMOVE_ALL, Options.RemoveAll);  // a change enters remove-all mode
        return true;
    }

    bool OnCommand(int id, int notifyCode) override {
        switch (id) {
            case IDC_BL_SITES:
                if (notifyCode == LBN_SELCHANGE) ShowCurItemState();
                return true;
            case IDC_BL_WEB_PAGES:
            case IDC_BL_WEB_IMAGES:
            case IDC_BL_WEB_OTHER:
            case IDC_BL_COOKIES:
            case IDC_BL_HISTORY:
                if (notifyCode == BN_CLICKED && !FHandlersDetached) UpdateCurItemState();
                return true;
            case IDC_BL_LEVEL:
                // In remove-all mode the list stands for the default level only: the entry keeps its own.
                if (notifyCode == CBN_SELCHANGE && !FHandlersDetached && !RemoveAllMode()) UpdateCurItemState();
                return true;
            case IDC_BL_ADD: btnAddClick(); return true;
            case IDC_BL_EDIT: btnEditSiteClick(); return true;
            case IDC_BL_REMOVE: RemoveCurItem(); return true;
            case IDC_BL_REMOVE_ALL:
                if (notifyCode == BN_CLICKED) cbxRemoveAllTracesClick();
                return true;
            case IDC_BL_CLOSE: Button3Click(); return true;
            case IDOK: return true;  // Enter reaches "Close" as the default button, nothing else
            case IDCANCEL: EndModal(IDCANCEL); return true;  // the close box and Escape: nothing saved
            default: return false;
        }
    }

    bool OnMessage(UINT message, WPARAM, LPARAM, INT_PTR&) override {
        if (message == WM_DESTROY) FRemoveAllAtDestruction = IsChecked(Handle(), IDC_BL_REMOVE_ALL);
        return false;
    }

private:
    // The list the site list shows: the keep list in remove-all mode, else the black list.
    TBlackList& Shown() { return FShowsKeepList ? FKeep : FList; }
    const TBlackList& Shown() const { return FShowsKeepList ? FKeep : FList; }

    // The selected entry, or null when no row is selected.
    TBlackListItem* Selected() const {
        const auto index = SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_GETCURSEL, 0, 0);
        const TBlackList& list = Shown();
        return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
    }
    int SelectedIndex() const { return static_cast<int>(SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_GETCURSEL, 0, 0)); }
    bool RemoveAllMode() const { return IsChecked(Handle(), IDC_BL_REMOVE_ALL); }
    int LevelIndex() const { return static_cast<int>(SendDlgItemMessageA(Handle(), IDC_BL_LEVEL, CB_GETCURSEL, 0, 0)); }

    // Shows the selected entry without writing anything back into it.
    void ShowCurItemState() {
        const Detached detached(FHandlersDetached);
        const TBlackListItem* item = Selected();
        if (!item) return;  // the controls keep what they showed
        for (size_t i = 0; i < std::size(kSwitches); ++i) SetChecked(Handle(), kSwitches[i], item->*kSwitchFields[i]);
        // The keep list has no levels: there the level list stands for the default level.
        if (!FShowsKeepList) SetComboSelection(Handle(), IDC_BL_LEVEL, item->SecLevel);
    }

    void UpdateCurItemState() {
        TBlackListItem* item = Selected();
        if (!item) return;
        for (size_t i = 0; i < std::size(kSwitches); ++i) item->*kSwitchFields[i] = IsChecked(Handle(), kSwitches[i]);
        // A level outside the list (a hand-edited file) shows no selection; it is kept as it is
        // until the user picks one.
        if (FShowsKeepList) return;
        if (const int level = LevelIndex(); level >= 0) item->SecLevel = level;
    }

    void btnAddClick() {
        if (!FAddSite->ShowModal(Handle())) return;
        AddSite(SiteNameFromUrl(FAddSite->SiteURL()));
    }

    void AddSite(const std::string& site) {
        // Every kind: a black-listed site is removed whole, a kept one kept whole, until the
        // user unchecks kinds. A kept entry's level is unused and stays 0.
        const int32_t level = FShowsKeepList ? 0 : static_cast<int32_t>(Options.SecLevel);
        Shown().push_back(std::make_unique<TBlackListItem>(TBlackListItem{site, true, true, true, true, true, 0, 0, level}));
        const auto row = SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site.c_str()));
        SetListSelection(Handle(), IDC_BL_SITES, static_cast<int>(row));
        ShowCurItemState();
    }

    void btnEditSiteClick() {
        TBlackListItem* item = Selected();
        if (!item || item->Site.empty()) return;
        const int row = SelectedIndex();
        FAddSite->SetSiteURL(item->Site);
        if (!FAddSite->ShowModal(Handle())) return;
        item->Site = SiteNameFromUrl(FAddSite->SiteURL());
        SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_DELETESTRING, row, 0);
        SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(item->Site.c_str()));
        SetListSelection(Handle(), IDC_BL_SITES, row);
        UpdateCurItemState();
    }

    void RemoveCurItem() {
        if (!Selected()) return;
        const int row = SelectedIndex();
        SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_DELETESTRING, row, 0);
        Shown().erase(Shown().begin() + row);
        SetListSelection(Handle(), IDC_BL_SITES, -1);
    }

    // Shows the other list: its sites, the row selected when it was last shown, its entry's
    // switches (none checked without a selection: the other list's are not this one's), and in
    // remove-all mode the heading over the list, the group's title, the history note and the
    // default level.
    void cbxRemoveAllTracesClick() {
        const bool on = RemoveAllMode();
        if (on == FShowsKeepList) return;
        FSelectedRow[FShowsKeepList] = SelectedIndex();
        FShowsKeepList = on;

        ShowWindow(Item(IDC_BL_KEEP_HEADING), on ? SW_SHOW : SW_HIDE);
        ShowWindow(Item(IDC_BL_HISTORY_NOTE), on ? SW_SHOW : SW_HIDE);
        SetWindowTextA(Item(IDC_BL_GROUP), on ? "Traces to keep" : "Traces to remove");
        PlaceSiteList(on);

        HWND sites = Item(IDC_BL_SITES);
        SendMessageA(sites, LB_RESETCONTENT, 0, 0);
        for (const auto& item : Shown())
            SendMessageA(sites, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item->Site.c_str()));
        SetListSelection(Handle(), IDC_BL_SITES, FSelectedRow[on]);
        if (on) SetComboSelection(Handle(), IDC_BL_LEVEL, Options.SecLevel);
        if (Selected()) {
            ShowCurItemState();
        } else {
            const Detached detached(FHandlersDetached);
            for (int id : kSwitches) SetChecked(Handle(), id, false);
        }
    }

    // The template's place for the list in black-list mode; in remove-all mode it starts below
    // its heading and ends where it did. Dialog units, so that it fits at every DPI.
    void PlaceSiteList(bool belowHeading) {
        RECT place = {7, belowHeading ? 14 : 7, 7 + 122, 7 + 148};
        MapDialogRect(Handle(), &place);
        SetWindowPos(Item(IDC_BL_SITES), nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Both saves are tried, whatever the other did, and their errors are shown together. A list
    // that could not be saved keeps the editor open with the user's edits: the user can free the
    // file and press "Close" again, or leave by the close box on purpose. The settings stay in
    // memory and are stored by the next save that works.
    void Button3Click() {
        std::string errors;
        const auto noteError = [&errors] {
            errors += (errors.empty() ? "" : "\n\n") + ErrorText(std::current_exception());
        };
        try {
            if (RemoveAllMode()) {
                // Nothing selected (a stored level outside the list): the default stays as it was.
                if (const int level = LevelIndex(); level >= 0) Options.SecLevel = static_cast<uint8_t>(level);
            }
            Options.Save();
        } catch (...) {
            noteError();
        }
        bool listSaved = true;
        try {
            FServices.saveBlackList(FList);
        } catch (...) {
            noteError();
            listSaved = false;
        }
        // The keep list is written only when it changed: one the user never touched stays as
        // it is (no file appears where there was none, and a change made meanwhile by
        // "brisora-cli keep" is not overwritten).
        try {
            if (Values(FKeep) != FKeepAsSaved) {
                FServices.saveKeepList(FKeep);
                FKeepAsSaved = Values(FKeep);
            }
        } catch (...) {
            noteError();
            listSaved = false;
        }
        if (!listSaved) errors += "\n\n" + std::string(kEditsKept);
        if (!errors.empty()) MessageBoxA(Handle(), errors.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
        if (listSaved) EndModal(IDOK);
    }

    const BlackListEditorServices& FServices;
    TBlackList FList;
    TBlackList FKeep;
    std::vector<TBlackListItem> FKeepAsSaved;  // the keep list as the file holds it
    bool FShowsKeepList = false;               // follows the remove-all switch
    int FSelectedRow[2] = {-1, -1};  // of each list when it was last left: [0] black, [1] keep
    std::unique_ptr<TSplashWindow> FSplash;
    std::unique_ptr<TfrmAddSite> FAddSite;
    bool FHandlersDetached = false;
    std::optional<bool> FRemoveAllAtDestruction;
};

}  // namespace

bool ShowBlackListEditor(HWND owner, const BlackListEditorServices& services) {
    bool closed = false;
    RunGuarded(owner, [&] {
        TfrmBlackList form(services);
        closed = form.Execute(owner);
    });
    return closed;
}

void ShowBlackListEditor(HWND owner) {
    const BlackListEditorServices services{SystemUrlCache(),
                                           {SystemShell(), SystemFileSystem(), UrlCacheFolders()},
                                           [](TBlackList& list) { LoadBlackList(list); },
                                           [](const TBlackList& list) { SaveBlackList(list); },
                                           [](TBlackList& list) { LoadKeepList(list); },
                                           [](const TBlackList& list) { SaveKeepList(list); }};
    ShowBlackListEditor(owner, services);
}

}  // namespace brisora
