// TfrmAddSite: the modal "Add site" dialog, the cached-sites browser above a site URL box. The
// black list editor creates one per opening and shows it for "Add site" and "Edit site URL".
#pragma once

#include <windows.h>

#include <string>

#include "engine/CachedSitesBrowser.h"
#include "engine/TraceOpening.h"
#include "platform/UrlCache.h"

namespace brisora {

class TfrmAddSite {
public:
    // Reads the cache for the sites that have traces (three walks), once for the dialog's life.
    TfrmAddSite(IUrlCache& cache, const TraceOpenServices& opening);
    ~TfrmAddSite();
    TfrmAddSite(const TfrmAddSite&) = delete;
    TfrmAddSite& operator=(const TfrmAddSite&) = delete;

    // Shows the dialog as its last use left it; true for "Add site" (or a double-click on a
    // site) with a URL that is not blank. The box's text is kept however the dialog closes.
    bool ShowModal(HWND owner);

    // The text of the box edSiteURL, exactly as typed (untrimmed).
    const std::string& SiteURL() const { return FSiteURL; }
    void SetSiteURL(std::string url) { FSiteURL = std::move(url); }

    CachedSitesBrowser& Browser() { return FBrowser; }

private:
    CachedSitesBrowser FBrowser;
    std::string FSiteURL;
    int FActivePage = 0;
};

}  // namespace brisora
