// brisora-cli keep: the keep list beside the program (keep.dat), the sites a clean in remove-all
// mode leaves.
#include "cli/ListCommand.h"
#include "store/KeepList.h"

namespace brisora::cli {

int RunKeep(const std::vector<std::string>& arguments, CommandContext& context) {
    static const ListCommand command = {"keep", "keep list", false, [](TBlackList& list) { LoadKeepList(list); },
                                        [](const std::function<bool(TBlackList&)>& change) { UpdateKeepList(change); }};
    return RunListCommand(command, arguments, context);
}

}  // namespace brisora::cli
