// Secure removal of one file at one of the five levels.
#include "engine/WipeFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/RandomFill.h"

namespace brisora {
namespace {

enum class PassContent { Zeros, Ones, Random };

PassContent PassContentOf(TSecLevel level, int pass) {
    switch (EffectiveSecLevel(level)) {
        case slDelete:
        case slZeroWipe:
            return PassContent::Zeros;
        case slRandomWipe:
            return PassContent::Random;
        case slTwoPass:
            return pass <= 1 ? PassContent::Random : PassContent::Zeros;
        case slDoD:
            break;
    }
    // DoD 5220.22-M: 0x00 and 0xFF in turn for six passes, then random bytes.
    if (pass >= 7) return PassContent::Random;
    return pass % 2 == 1 ? PassContent::Zeros : PassContent::Ones;
}

// The pass indicator and the event pump, driven only when progress is shown.
class PassIndicator {
public:
    PassIndicator(IProgressBar* bar, IUserInterfacePump* ui, bool show)
        : bar_(show ? bar : nullptr), ui_(show ? ui : nullptr) {}

    void Start(int passes) {
        if (bar_) {
            bar_->SetRange(passes);
            bar_->SetPosition(0);
        }
        Repaint();
        for (int i = 0; i < 3; ++i) HandleEvent();
    }
    // After a pass, and at the early exits, in the order the window expects.
    void PositionThenEventThenRepaint(int position) {
        SetPosition(position);
        HandleEvent();
        Repaint();
    }
    void PositionThenRepaintThenEvent(int position) {
        SetPosition(position);
        Repaint();
        HandleEvent();
    }

private:
    void SetPosition(int position) {
        if (bar_) bar_->SetPosition(position);
    }
    void Repaint() {
        if (ui_) ui_->RepaintWindow();
    }
    void HandleEvent() {
        if (ui_) ui_->HandleOnePendingEvent();
    }

    IProgressBar* bar_;
    IUserInterfacePump* ui_;
};

// The size is 64-bit: files of 2 GiB or more are overwritten over their whole length.
void OverwritePasses(IRemovalFile& file, std::uint64_t size, TSecLevel level, int passes,
                     PassIndicator& indicator, std::uint64_t& overwritten) {
    auto buffer = std::make_unique<PassBuffer>();
    const std::uint64_t fullBlocks = size / WipeBufferSize;
    const std::size_t tail = static_cast<std::size_t>(size % WipeBufferSize);
    for (int pass = 1; pass <= passes; ++pass) {
        // Write and flush failures are ignored: the remaining passes still run.
        std::uint64_t written = 0;
        file.SeekTo(0);
        for (std::uint64_t block = 0; block < fullBlocks; ++block) {
            FillPassBuffer(*buffer, level, pass);
            if (file.Write(buffer->data(), WipeBufferSize)) written += WipeBufferSize;
        }
        if (tail > 0) {
            FillPassBuffer(*buffer, level, pass);
            if (file.Write(buffer->data(), tail)) written += tail;
        }
        file.FlushToDisk();
        overwritten = std::max(overwritten, written);
        indicator.PositionThenEventThenRepaint(pass);
    }
}

using Kind = WipeOutcome::Kind;

Kind KindOf(FileFailure failure) {
    switch (failure) {
        case FileFailure::Missing:
            return Kind::Vanished;
        case FileFailure::InUse:
            return Kind::InUse;
        case FileFailure::NotAFile:
            return Kind::NotAFile;
        case FileFailure::Denied:
            break;
    }
    return Kind::Denied;
}

Kind DeleteAndClose(IRemovalFile& file) {
    const bool deleted = file.Delete();
    file.Close();
    return deleted ? Kind::Removed : Kind::Denied;
}

// The file opened, found inside the cache and with its attributes reset; null (closed) when it
// vanished, is denied, or lies outside the cache's folders or behind a link or "..": such a
// file is left exactly as it is, and `refused` says why.
std::unique_ptr<IRemovalFile> OpenInsideCache(IFileSystem& fs, const CacheBoundary& boundary,
                                              const std::string& path, Kind& refused) {
    FileFailure failure = FileFailure::Denied;
    std::unique_ptr<IRemovalFile> file = fs.OpenForRemoval(path, &failure);
    if (!file) {
        refused = KindOf(failure);
        return nullptr;
    }
    if (!boundary.Admits(path, *file)) {
        refused = Kind::OutsideCache;
        return nullptr;
    }
    if (!file->ResetAttributes()) {
        refused = Kind::Denied;
        return nullptr;
    }
    return file;
}

void WipeOrDelete(IFileSystem& fs, const CacheBoundary& boundary, const std::string& path,
                  PassIndicator& indicator, TSecLevel level, WipeOutcome& outcome) {
    const int passes = PassCount(level);
    indicator.Start(passes);
    std::unique_ptr<IRemovalFile> file = OpenInsideCache(fs, boundary, path, outcome.kind);
    if (!file) {
        indicator.PositionThenEventThenRepaint(passes);
        return;
    }
    const std::optional<std::uint64_t> size = fs.FindFileSize(path);
    if (level == slDelete) {
        outcome.kind = DeleteAndClose(*file);
        indicator.PositionThenRepaintThenEvent(1);
        return;
    }
    const FileLinkInfo link = file->LinkInfo();
    if (link.isReparsePoint || link.linkCount > 1) {
        // Overwriting would reach data that lives on under another name (the link's target,
        // the other hard links): remove only this name.
        outcome.kind = DeleteAndClose(*file);
        indicator.PositionThenRepaintThenEvent(passes);
        return;
    }
    // Held by a program that doesn't share writing, or denied: the file stays as it is.
    FileFailure failure = FileFailure::Denied;
    if (!file->OpenForWriting(&failure)) {
        outcome.kind = KindOf(failure);
        return;
    }
    try {
        OverwritePasses(*file, size.value_or(0), level, passes, indicator, outcome.bytesOverwritten);
    } catch (...) {
        // No memory for the buffer, or a failing progress window: the file is still removed.
    }
    outcome.kind = DeleteAndClose(*file);
}

}  // namespace

int PassCount(TSecLevel level) {
    switch (EffectiveSecLevel(level)) {
        case slTwoPass:
            return 2;
        case slDoD:
            return 7;
        default:
            return 1;
    }
}

void FillPassBuffer(PassBuffer& buffer, TSecLevel level, int pass) {
    switch (PassContentOf(level, pass)) {
        case PassContent::Zeros:
            std::memset(buffer.data(), 0x00, buffer.size());
            return;
        case PassContent::Ones:
            std::memset(buffer.data(), 0xFF, buffer.size());
            return;
        case PassContent::Random:
            FillRandom(buffer.data(), buffer.size());
            return;
    }
}

WipeOutcome WipeFile(IFileSystem& fs, const CacheBoundary& boundary, const std::string& path,
                     IProgressBar* passBar, IUserInterfacePump* ui, bool showProgress, TSecLevel level) {
    PassIndicator indicator(passBar, ui, showProgress);
    WipeOutcome outcome;
    try {
        WipeOrDelete(fs, boundary, path, indicator, EffectiveSecLevel(level), outcome);
    } catch (...) {
        // Nothing escapes a removal; the caller looks at the disk to tell whether the file stayed.
    }
    return outcome;
}

}  // namespace brisora
