// TfrmBlackList: the editor works on its own copy of the black list, loaded when it opens and
// written back only by "Close"; leaving any other way leaves "blist.dat" as it was. "Close" leaves
// only once the list is saved.
#include "dialogs/restorefrm.h"

#include <memory>
#include <optional>
#include <string>

#include "dialogs/AddSiteForm.h"
#include "dialogs/SecLevelNames.h"
#include "dialogs/SplashWindow.h"
#include "engine/MyIECacheList.h"
#include "platform/CacheFolders.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "resources/resource.h"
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

class TfrmBlackList final : public TDialog {
public:
    explicit TfrmBlackList(const BlackListEditorServices& services) : FServices(services) {}
    ~TfrmBlackList() override { ClearBlackList(FList); }

    // Opening up to the dialog's first showing, the modal loop, and the destruction's part.
    bool Execute(HWND owner) {
        FServices.loadBlackList(FList);  // raises before anything shows: the editor doesn't open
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
    // The selected entry, or null when no row is selected.
    TBlackListItem* Selected() const {
        const auto index = SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_GETCURSEL, 0, 0);
        return index >= 0 && static_cast<size_t>(index) < FList.size() ? FList[static_cast<size_t>(index)].get() : nullptr;
    }
    int SelectedIndex() const { return static_cast<int>(SendDlgItemMessageA(Handle(), IDC_BL_SITES, LB_GETCURSEL, 0, 0)); }
    bool RemoveAllMode() const { return IsChecked(Handle(), IDC_BL_REMOVE_ALL); }
    int LevelIndex() const { return static_cast<int>(SendDlgItemMessageA(Handle(), IDC_BL_LEVEL, CB_GETCURSEL, 0, 0)); }

    // Shows the selected entry without writing anything back into it.
    void ShowCurItemState() {
        struct Detach {
            bool& flag;
            explicit Detach(bool& f) : flag(f) { flag = true; }
            ~Detach() { flag = false; }
        } detach(FHandlersDetached);
        const TBlackListItem* item = Selected();
        if (!item) return;  // the controls keep what they showed
        for (size_t i = 0; i < std::size(kSwitches); ++i) SetChecked(Handle(), kSwitches[i], item->*kSwitchFields[i]);
        SetComboSelection(Handle(), IDC_BL_LEVEL, item->SecLevel);
    }

    void UpdateCurItemState() {
        TBlackListItem* item = Selected();
        if (!item) return;
        for (size_t i = 0; i < std::size(kSwitches); ++i) item->*kSwitchFields[i] = IsChecked(Handle(), kSwitches[i]);
        // A level outside the list (a hand-edited file) shows no selection; it is kept as it is
        // until the user picks one.
        if (const int level = LevelIndex(); level >= 0) item->SecLevel = level;
    }

    void btnAddClick() {
        if (!FAddSite->ShowModal(Handle())) return;
        AddSite(SiteNameFromUrl(FAddSite->SiteURL()));
    }

    void AddSite(const std::string& site) {
        FList.push_back(std::make_unique<TBlackListItem>(
            TBlackListItem{site, true, true, true, true, true, 0, 0, static_cast<int32_t>(Options.SecLevel)}));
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
        FList.erase(FList.begin() + row);
        SetListSelection(Handle(), IDC_BL_SITES, -1);
    }

    void cbxRemoveAllTracesClick() {
        const bool on = RemoveAllMode();
        const bool listEnabled = IsWindowEnabled(Item(IDC_BL_SITES)) != FALSE;
        if (on && listEnabled) SetComboSelection(Handle(), IDC_BL_LEVEL, Options.SecLevel);
        if (!on && !listEnabled) ShowCurItemState();
        for (int id : {IDC_BL_SITES, IDC_BL_WEB_PAGES, IDC_BL_WEB_IMAGES, IDC_BL_WEB_OTHER, IDC_BL_COOKIES, IDC_BL_HISTORY,
                       IDC_BL_ADD, IDC_BL_EDIT, IDC_BL_REMOVE})
            EnableWindow(Item(id), !on);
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
        if (!listSaved) errors += "\n\n" + std::string(kEditsKept);
        if (!errors.empty()) MessageBoxA(Handle(), errors.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
        if (listSaved) EndModal(IDOK);
    }

    const BlackListEditorServices& FServices;
    TBlackList FList;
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
                                           [](const TBlackList& list) { SaveBlackList(list); }};
    ShowBlackListEditor(owner, services);
}

}  // namespace brisora
