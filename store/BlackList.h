// The black list: the user's sites with their trace kinds and levels, and the file "blist.dat".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brisora {

class IDataFiles;

struct TBlackListItem {
    std::string Site;  // matched against cache URLs
    bool WebPages = false;
    bool WebImages = false;
    bool WebOther = false;
    bool Cookies = false;
    bool History = false;
    uint8_t Reserved1 = 0;  // as loaded; never used, always saved as 0
    uint8_t Reserved2 = 0;
    int32_t SecLevel = 0;  // a TSecLevel; values outside 0..4 are kept as they are

    bool operator==(const TBlackListItem&) const = default;
};

// In file order; the list owns its entries.
using TBlackList = std::vector<std::unique_ptr<TBlackListItem>>;

// The directory of the executable followed by "blist.dat"; raises std::runtime_error when the
// directory can't be found.
std::string BlackListPath(IDataFiles& files);

// Appends the entries of the file to `list`. Nothing at the path leaves the list as it was;
// anything there that can't be opened as a file (held by another program, a directory) raises
// std::runtime_error "Cannot open file <path>". Damaged records are dropped, the readable ones
// kept; the file is streamed, so memory follows the list, not the file's size.
void LoadBlackList(TBlackList& list);
void LoadBlackList(TBlackList& list, IDataFiles& files, const std::string& path);

// Replaces the file with the entries of `list` through a temporary file beside it: the old file
// is replaced only once the new content is completely on the disk. On any failure it is left as
// it was and std::runtime_error names the file that failed: "Cannot create file <temp>",
// "Cannot write file <temp or path>; the previous black list is kept", or, when another
// process's update holds the file for too long, BusyMessage(path). Saves of one file by two
// processes take turns.
void SaveBlackList(const TBlackList& list);
void SaveBlackList(const TBlackList& list, IDataFiles& files, const std::string& path);

// Loads the file, lets `change` change the list, and saves it when `change` returns true, all
// while holding the file's update lock: two updates (two brisora-cli runs, or one and the
// editor's save) never interleave, so neither drops what the other added. Raises as
// LoadBlackList and SaveBlackList do.
void UpdateBlackList(const std::function<bool(TBlackList&)>& change);
void UpdateBlackList(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path);

// "Cannot change <path>: another program is changing it; try again".
std::string BusyMessage(const std::string& path);

// Releases every entry, last first, and empties the list.
void ClearBlackList(TBlackList& list);

}  // namespace brisora
