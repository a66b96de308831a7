// What opening a trace may do: a cached file is opened only when its type is safe to open (else
// it is shown in its folder), a history entry only when it leads to a web page. Traces are
// written by any site the user visited, so nothing here trusts their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Shell.h"

namespace brisora {

// What the browser's "open" reaches: the shell, and the file system with the cache's folders
// (UrlCacheFolders), the only place a file is opened from.
struct TraceOpenServices {
    IShell& shell;
    IFileSystem& files;
    std::vector<std::string> cacheFolders;
};

// The type the shell opens a file by: ".ext" of its name in ASCII lower case, after the trailing
// dots and blanks the system drops; "" for a name without one, or a name with a stream (":").
std::string FileTypeOf(std::string_view path);

// Types that start something when opened (programs, scripts, installers, links, settings), by
// this program's own list, whatever the system says.
bool IsOnDangerousTypeList(std::string_view type);

// True when "open" on the file can only show it: its type has an association, is not on the
// list, and the system (where it gives a verdict) does not flag it.
bool IsSafeToOpen(std::string_view path, IShell& shell);

// True for an http://, https:// or ftp:// address (any letter case) with nothing in it that could
// end the address on a command line (blanks, control characters, quotes).
bool IsWebAddress(std::string_view target);

}  // namespace brisora
