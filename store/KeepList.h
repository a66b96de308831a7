// The keep list: in remove-all mode, the sites whose traces a clean leaves, each with the kinds
// kept for it, in "keep.dat" beside "blist.dat". Entries have the black list's shape and the file
// its byte format; the level is unused and saved as 0.
#pragma once

#include <functional>
#include <string>

#include "store/BlackList.h"

namespace brisora {

// The directory of the executable followed by "keep.dat"; raises std::runtime_error when the
// directory can't be found.
std::string KeepListPath(IDataFiles& files);

// Appends the entries of the file to `list`; nothing at the path leaves the list as it was.
// Unlike the black list, where a damaged file only removes less, a keep list that loaded fewer
// entries would remove more: so the file loads whole or not at all. A file that can't be opened
// raises std::runtime_error "Cannot open file <path>"; one that is not exactly what a save writes
// (a count beyond its records, a record cut short, a length out of range, bytes after the last
// record) raises "Cannot read file <path>: the file is damaged", and `list` stays as it was.
void LoadKeepList(TBlackList& list);
void LoadKeepList(TBlackList& list, IDataFiles& files, const std::string& path);

// SaveBlackList and UpdateBlackList for the keep list, with the same atomic save, lock and errors.
void SaveKeepList(const TBlackList& list);
void SaveKeepList(const TBlackList& list, IDataFiles& files, const std::string& path);
void UpdateKeepList(const std::function<bool(TBlackList&)>& change);
void UpdateKeepList(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path);

}  // namespace brisora
