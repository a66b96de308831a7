// Binds the clean run to the platform for the console commands.
#include "cli/CleanServices.h"

#include "cli/Commands.h"
#include "platform/CacheFolders.h"
#include "store/BlackList.h"
#include "store/KeepList.h"

namespace brisora::cli {

CleanRunServices MakeCleanServices(CommandContext& context, ICleanRunWindows& windows, const TOptions& options) {
    CleanRunServices services{context.urlCache, context.files, windows, options,
                              [](TBlackList& list) { LoadBlackList(list); }, UrlCacheFolders()};
    services.loadKeepList = [](TBlackList& list) { LoadKeepList(list); };
    return services;
}

}  // namespace brisora::cli
