// What the black list and the keep list share: the atomic save of a list file and the update
// under the file's lock. The two files differ only in their names and in how strictly they load.
#pragma once

#include <functional>
#include <string>

#include "store/BlackList.h"

namespace brisora {

// Loads the list file at `path` into a list (as LoadBlackList or LoadKeepList).
using ListLoader = std::function<void(TBlackList&, IDataFiles&, const std::string&)>;

// SaveBlackList for any list file; `listName` ("black list", "keep list") ends the message of a
// failed write: "...; the previous <listName> is kept".
void SaveListFile(const TBlackList& list, IDataFiles& files, const std::string& path, const std::string& listName);

// UpdateBlackList for any list file, loading it with `load`.
void UpdateListFile(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path,
                    const ListLoader& load, const std::string& listName);

}  // namespace brisora
