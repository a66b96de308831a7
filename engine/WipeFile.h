// Secure removal of one file: overwrite it in place as often as its level asks, force every
// pass to the disk, then delete it. Shows the user nothing and raises nothing; it only tells its
// caller how it went.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/CacheBoundary.h"
#include "base/SecLevel.h"
#include "platform/FileSystem.h"
#include "platform/Progress.h"

namespace brisora {

inline constexpr std::size_t WipeBufferSize = 4096;
using PassBuffer = std::array<std::uint8_t, WipeBufferSize>;

// 1 for levels 0, 1 and 2 (for the pass indicator), 2 for level 3, 7 for level 4.
int PassCount(TSecLevel level);

// Fills the whole buffer with the content of pass `pass` (from 1) of `level`; a random pass
// draws 4096 bytes from the process-wide generator.
void FillPassBuffer(PassBuffer& buffer, TSecLevel level, int pass);

// How one file's removal went. A file-system failure is an outcome here, never an error.
struct WipeOutcome {
    enum class Kind {
        Removed,       // overwritten as its level asks (a link: only its name) and deleted
        InUse,         // another program holds it; nothing was written
        Denied,        // access denied on opening, resetting, writing access or deleting
        OutsideCache,  // the boundary refused the opened file; nothing was written
        Vanished,      // nothing lay at the name any more
        NotAFile,      // a folder, a device or a pipe by now
    };
    Kind kind = Kind::Denied;
    // The file's bytes that were overwritten, each byte once however many passes wrote it (the
    // most any one pass wrote); a plain delete or a link's removal overwrites none.
    std::uint64_t bytesOverwritten = 0;
};

// Wipes and deletes `path` only when `boundary` admits the opened file; otherwise nothing is
// written or deleted. `passBar` and `ui` are driven only when `showProgress` is set (either
// may be null).
WipeOutcome WipeFile(IFileSystem& fs, const CacheBoundary& boundary, const std::string& path,
              IProgressBar* passBar, IUserInterfacePump* ui, bool showProgress, TSecLevel level);

}  // namespace brisora
