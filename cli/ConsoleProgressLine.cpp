// The console's progress line.
#include "cli/ConsoleProgressLine.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace brisora::cli {

void ConsoleProgressLine::Show(std::size_t c, std::size_t n) {
    const std::string text = std::to_string(c) + " of " + std::to_string(n) + " files";
    // Spaces cover what a longer previous text left; the flush shows it before the file's wipe.
    out_ << '\r' << text << std::string(shown_ > text.size() ? shown_ - text.size() : 0, ' ') << std::flush;
    shown_ = std::max(shown_, text.size());
}

void ConsoleProgressLine::Clear() {
    if (shown_ == 0) return;
    out_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

}  // namespace brisora::cli
