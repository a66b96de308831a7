// Where the URL cache keeps its files, as the system is configured: the folders of cached
// content, of cookies and of history. The only folders a clean may write or delete in.
#pragma once

#include <string>
#include <vector>

namespace brisora {

// Empty where the system has no URL cache; folders the system can't name are left out.
std::vector<std::string> UrlCacheFolders();

}  // namespace brisora
