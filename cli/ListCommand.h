// The commands that list and change a list file: "blacklist" and its twin "keep".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "store/BlackList.h"

namespace brisora::cli {

struct ListCommand {
    const char* name;      // the command word
    const char* listName;  // in messages: "black list", "keep list"
    bool hasLevels;        // the black list's entries have levels; the keep list's don't (saved as 0)
    void (*load)(TBlackList& list);
    void (*update)(const std::function<bool(TBlackList&)>& change);
};

// list | add URL [--kinds LIST] [--level N, with levels only] | remove SITE.
int RunListCommand(const ListCommand& command, const std::vector<std::string>& arguments, CommandContext& context);

}  // namespace brisora::cli
