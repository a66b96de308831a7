// brisora-cli blacklist: the black list beside the program (blist.dat).
#include "cli/ListCommand.h"

namespace brisora::cli {

int RunBlacklist(const std::vector<std::string>& arguments, CommandContext& context) {
    static const ListCommand command = {"blacklist", "black list", true,
                                        [](TBlackList& list) { LoadBlackList(list); },
                                        [](const std::function<bool(TBlackList&)>& change) { UpdateBlackList(change); }};
    return RunListCommand(command, arguments, context);
}

}  // namespace brisora::cli
