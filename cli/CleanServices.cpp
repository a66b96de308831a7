// Binds the clean run to the platform for the console commands.
#include "cli/CleanServices.h"

#include "cli/Commands.h"
#include "store/BlackList.h"
#include "store/Options.h"

namespace brisora::cli {

CleanRunServices MakeCleanServices(CommandContext& context, ICleanRunWindows& windows) {
    Options.Load();  // a registry that can't be read leaves the defaults, as at program start
    return CleanRunServices{context.urlCache, context.files, windows, Options,
                            [](TBlackList& list) { LoadBlackList(list); }};
}

}  // namespace brisora::cli
