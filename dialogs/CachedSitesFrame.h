// TframeCachedSites: the cached-sites browser as a panel inside a host dialog: the sites with
// cached content on the left, the selected site's cached files, cookies and history entries
// on three pages beside them, with their counts below.
#pragma once

#include <windows.h>

#include <functional>

#include "engine/CachedSitesBrowser.h"
#include "ui/Dialog.h"
#include "ui/GdiHandle.h"

namespace brisora {

class TframeCachedSites final : public TDialog {
public:
    // Shows `browser` (owned by the caller, who has loaded it): the panel is built and rebuilt
    // around it, while the sites and the selection live as long as the browser.
    explicit TframeCachedSites(CachedSitesBrowser& browser) : FBrowser(browser) {}

    // Creates the panel at the top left of `host`; false on failure.
    bool Create(HWND host);

    // The host's handlers of the site list (a selection by mouse or keyboard, a double-click);
    // they run after the panel has shown the selected site.
    std::function<void()> OnSitesClick;
    std::function<void()> OnSitesDblClick;

    TracePage ActivePage() const;
    const CachedSitesBrowser& Browser() const { return FBrowser; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int notifyCode) override;
    bool OnNotify(int id, NMHDR& header, LRESULT& result) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void lbxSitesClick();
    void OpenSelFile();
    void ShowPage(TracePage page);
    void FillSites();
    void FillTraces();
    void FitListsIntoPages();
    void AddHints();
    void ShowPopup(HWND list, LPARAM position);

    CachedSitesBrowser& FBrowser;
    UniqueFont FBoldFont;
    HWND FHints = nullptr;  // destroyed with the panel (owned by it)
};

}  // namespace brisora
