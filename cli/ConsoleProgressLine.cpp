// The console's progress line.
#include "cli/ConsoleProgressLine.h"

#include <ostream>
#include <string>

namespace brisora::cli {

void ConsoleProgressLine::Show(std::size_t c, std::size_t n) {
    const Clock::time_point now = now_();
    if (shown_ != 0 && c != n && now - lastShown_ < interval_) return;
    lastShown_ = now;
    // The count only grows, so each text covers the one before it; the flush shows it before
    // the file's wipe begins.
    const std::string text = std::to_string(c) + " of " + std::to_string(n) + " files";
    out_ << '\r' << text << std::flush;
    shown_ = text.size();
}

void ConsoleProgressLine::Clear() {
    if (shown_ == 0) return;
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace brisora::cli
