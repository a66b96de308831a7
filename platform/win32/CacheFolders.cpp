// The URL cache's folders from the system's shell folder settings.
#include "platform/CacheFolders.h"

#include <windows.h>
#include <shlobj.h>

namespace brisora {

std::vector<std::string> UrlCacheFolders() {
    std::vector<std::string> folders;
    // Content lies below the internet cache folder (in Content.IE5), cookies and history in
    // their own folders; all three are the user's current settings, not defaults.
    for (const int id : {CSIDL_INTERNET_CACHE, CSIDL_COOKIES, CSIDL_HISTORY}) {
        char path[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathA(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0] != '\0')
            folders.emplace_back(path);
    }
    return folders;
}

}  // namespace brisora
