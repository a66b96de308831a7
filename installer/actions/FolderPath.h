// The install folder as the package passes it, and whether a path lies inside it.
#pragma once

#include <string>

namespace brisora::package {

// `argument` (INSTALLDIR, "C:\...\Brisora\") as a full path with one trailing backslash.
std::wstring NormalizedFolder(const std::wstring& argument);

// True when `path` names something directly or further inside `folder` (NormalizedFolder's
// form), in its long or its short (8.3) spelling, ignoring case as the file system does.
bool LiesIn(const std::wstring& path, const std::wstring& folder);

}  // namespace brisora::package
