// Binds the clean run to the platform for the console commands.
#include "cli/CleanServices.h"

#include "cli/Commands.h"
#include "platform/CacheFolders.h"
#include "store/BlackList.h"

namespace brisora::cli {

CleanRunServices MakeCleanServices(CommandContext& context, ICleanRunWindows& windows, const TOptions& options) {
    return CleanRunServices{context.urlCache, context.files, windows, options,
                            [](TBlackList& list) { LoadBlackList(list); }, UrlCacheFolders()};
}

}  // namespace brisora::cli
