// There is no URL cache outside Windows: no folder a clean may touch.
#include "platform/CacheFolders.h"

namespace brisora {

std::vector<std::string> UrlCacheFolders() { return {}; }

}  // namespace brisora
