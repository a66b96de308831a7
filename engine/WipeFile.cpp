// Secure removal of one file at one of the five levels.
#include "engine/WipeFile.h"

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
                     PassIndicator& indicator) {
    auto buffer = std::make_unique<PassBuffer>();
    const std::uint64_t fullBlocks = size / WipeBufferSize;
    const std::size_t tail = static_cast<std::size_t>(size % WipeBufferSize);
    for (int pass = 1; pass <= passes; ++pass) {
        // Write and flush failures are ignored: the remaining passes still run.
        file.SeekTo(0);
        for (std::uint64_t block = 0; block < fullBlocks; ++block) {
            FillPassBuffer(*buffer, level, pass);
            file.Write(buffer->data(), WipeBufferSize);
        }
        if (tail > 0) {
            FillPassBuffer(*buffer, level, pass);
            file.Write(buffer->data(), tail);
        }
        file.FlushToDisk();
        indicator.PositionThenEventThenRepaint(pass);
    }
}

void DeleteAndClose(IRemovalFile& file) {
    file.Delete();
    file.Close();
}

// The file opened, found inside the cache and with its attributes reset; null (closed) when it
// vanished, is denied, or lies outside the cache's folders or behind a link or "..": such a
// file is left exactly as it is.
std::unique_ptr<IRemovalFile> OpenInsideCache(IFileSystem& fs, const CacheBoundary& boundary,
                                              const std::string& path) {
    std::unique_ptr<IRemovalFile> file = fs.OpenForRemoval(path);
    if (!file || !boundary.Admits(path, *file) || !file->ResetAttributes()) return nullptr;
    return file;
}

void WipeOrDelete(IFileSystem& fs, const CacheBoundary& boundary, const std::string& path,
                  PassIndicator& indicator, TSecLevel level) {
    const int passes = PassCount(level);
    indicator.Start(passes);
    std::unique_ptr<IRemovalFile> file = OpenInsideCache(fs, boundary, path);
    if (!file) {
        indicator.PositionThenEventThenRepaint(passes);
        return;
    }
    const std::optional<std::uint64_t> size = fs.FindFileSize(path);
    if (level == slDelete) {
        DeleteAndClose(*file);
        indicator.PositionThenRepaintThenEvent(1);
        return;
    }
    const FileLinkInfo link = file->LinkInfo();
    if (link.isReparsePoint || link.linkCount > 1) {
        // Overwriting would reach data that lives on under another name (the link's target,
        // the other hard links): remove only this name.
        DeleteAndClose(*file);
        indicator.PositionThenRepaintThenEvent(passes);
        return;
    }
    // Held by a program that doesn't share writing, or denied: the file stays as it is.
    if (!file->OpenForWriting()) return;
    try {
        OverwritePasses(*file, size.value_or(0), level, passes, indicator);
    } catch (...) {
        // No memory for the buffer, or a failing progress window: the file is still removed.
    }
    DeleteAndClose(*file);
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

void WipeFile(IFileSystem& fs, const CacheBoundary& boundary, const std::string& path,
              IProgressBar* passBar, IUserInterfacePump* ui, bool showProgress, TSecLevel level) {
    PassIndicator indicator(passBar, ui, showProgress);
    try {
        WipeOrDelete(fs, boundary, path, indicator, EffectiveSecLevel(level));
    } catch (...) {
        // Removal reports nothing to its caller; the file may simply stay.
    }
}

}  // namespace brisora
