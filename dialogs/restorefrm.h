// The black list editor "Sites Black List", shown modally over `owner`. In remove-all mode it
// edits the keep list instead: the sites whose traces a clean in that mode leaves.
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
    std::function<void(TBlackList&)> loadKeepList;         // as loadBlackList, for the keep list
    std::function<void(const TBlackList&)> saveKeepList;   // as saveBlackList, for the keep list
};

// With the system's cache, shell, file system and cache folders, and "blist.dat" and "keep.dat"
// beside the program. Never throws: errors are shown to the user.
void ShowBlackListEditor(HWND owner);
// True when the user left with "Close", which saved both lists (the settings' save may have
// failed: its error was shown).
bool ShowBlackListEditor(HWND owner, const BlackListEditorServices& services);

}  // namespace brisora
