// TfrmAddSite: the window is built for each showing around the browser, which keeps the sites,
// the selection and the box's text from one showing to the next.
#include "dialogs/AddSiteForm.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "dialogs/CachedSitesFrame.h"
#include "resources/resource.h"
#include "ui/Application.h"
#include "ui/Dialog.h"

namespace brisora {

namespace {

// Only bytes up to the space character count as blank, so an empty string is blank too; the cast
// keeps bytes above 127 from reading as negative and being taken for blank.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Holds references to the TfrmAddSite's own fields, so what Leave writes outlives this window,
// which exists only for one showing.
class TAddSiteWindow final : public TDialog {
public:
    TAddSiteWindow(CachedSitesBrowser& browser, std::string& siteURL, int& activePage)
        : FFrame(browser), FSiteURL(siteURL), FActivePage(activePage) {}

    bool Execute(HWND owner) { return TDialog::ShowModal(MAKEINTRESOURCEA(IDD_ADD_SITE), owner) == IDOK; }

protected:
    bool OnInitDialog() override {
        SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(ApplicationIcon(32)));
        SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ApplicationIcon(16)));
        if (!FFrame.Create(Handle())) throw std::runtime_error("Cannot create the cached sites list");
        // First in the tab order, as the frame is the form's first component.
        SetWindowPos(FFrame.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        FFrame.OnSitesClick = [this] { frameCachedSites1lbxSitesClick(); };
        FFrame.OnSitesDblClick = [this] { Button1Click(); };
        // TCM_SETCURSEL raises no TCN_SELCHANGE of its own, so a made-up notification goes to the
        // frame, whose OnNotify then shows the list of the restored page; page 0 skips this.
        if (FActivePage != 0) {
            HWND pages = FFrame.Item(IDC_CS_PAGES);
            SendMessageA(pages, TCM_SETCURSEL, FActivePage, 0);
            NMHDR changed{pages, IDC_CS_PAGES, static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageA(FFrame.Handle(), WM_NOTIFY, IDC_CS_PAGES, reinterpret_cast<LPARAM>(&changed));
        }
        SetItemText(IDC_AS_SITE_URL, FSiteURL);
        return true;
    }

    bool OnCommand(int id, int) override {
        if (id == IDOK) {
            Button1Click();
            return true;
        }
        if (id == IDCANCEL) {
            Leave(IDCANCEL);
            return true;
        }
        return false;
    }

private:
    // Copies the chosen site's name into the URL box; with no selection (a negative index) the box
    // keeps its text.
    void frameCachedSites1lbxSitesClick() {
        const CachedSitesBrowser& browser = FFrame.Browser();
        if (browser.SelectedSite() >= 0)
            SetItemText(IDC_AS_SITE_URL, browser.Sites()[static_cast<size_t>(browser.SelectedSite())]);
    }

    // A blank URL keeps the dialog open with a warning, and this check covers a double-click on a
    // site as well as OK.
    void Button1Click() {
        if (IsBlank(ItemText(IDC_AS_SITE_URL))) {
            MessageBoxA(Handle(), "Please, enter site URL", "Enter site URL", MB_OK | MB_ICONWARNING);
            return;
        }
        Leave(IDOK);
    }

    // The box and the page stay as they were for the next showing, whatever the answer.
    void Leave(int result) {
        // Read before EndModal, while the controls still exist.
        FSiteURL = ItemText(IDC_AS_SITE_URL);
        FActivePage = static_cast<int>(FFrame.ActivePage());
        EndModal(result);
    }

    TframeCachedSites FFrame;
    std::string& FSiteURL;
    int& FActivePage;
};

}  // namespace

// Prepare runs before LoadSites, and the destructor pairs it with Release; the sites stay loaded
// across every showing.
TfrmAddSite::TfrmAddSite(IUrlCache& cache, const TraceOpenServices& opening) : FBrowser(cache, opening) {
    FBrowser.Prepare();
    FBrowser.LoadSites();
}

TfrmAddSite::~TfrmAddSite() { FBrowser.Release(); }

// Builds a new window each time around the same browser and fields.
bool TfrmAddSite::ShowModal(HWND owner) {
    TAddSiteWindow window(FBrowser, FSiteURL, FActivePage);
    return window.Execute(owner);
}

}  // namespace brisora
