// The black list editor "Sites Black List", shown modally over `owner`.
#pragma once

#include <windows.h>

#include <functional>

#include "engine/TraceOpening.h"
#include "platform/UrlCache.h"
#include "store/BlackList.h"

namespace brisora {

// What the editor reads and writes besides the settings `Options`.
struct BlackListEditorServices {
    IUrlCache& cache;  // read by the add-site dialog's browser
    TraceOpenServices opening;  // opens what the browser's pages show
    std::function<void(TBlackList&)> loadBlackList;        // may raise: the editor then doesn't open
    std::function<void(const TBlackList&)> saveBlackList;  // may raise: the error is shown, the editor stays
};

// With the system's cache, shell, file system and cache folders, and "blist.dat" beside the
// program. Never throws: errors are shown to the user.
void ShowBlackListEditor(HWND owner);
// True when the user left with "Close", which saved the list (the settings' save may have failed:
// its error was shown).
bool ShowBlackListEditor(HWND owner, const BlackListEditorServices& services);

}  // namespace brisora
