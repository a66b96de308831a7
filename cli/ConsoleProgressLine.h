// A one-line progress counter on a console, rewritten in place with '\r'.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>

namespace brisora::cli {

// Shows "c of n files" on the current line, and leaves the line blank again when done, so that
// what is printed next starts at its beginning. The owner decides whether the stream is a
// console at all; in a file the '\r' would only pile up.
class ConsoleProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // Wine's console takes about 11 ms to draw one update, as long as a small file's wipe: a
    // new count at most every `interval` keeps the line live without slowing the clean.
    explicit ConsoleProgressLine(std::ostream& out, std::function<Clock::time_point()> now = Clock::now,
                                 Clock::duration interval = std::chrono::milliseconds(200))
        : out_(out), now_(std::move(now)), interval_(interval) {}
    ~ConsoleProgressLine() { Clear(); }  // also when the run ends with an error
    ConsoleProgressLine(const ConsoleProgressLine&) = delete;
    ConsoleProgressLine& operator=(const ConsoleProgressLine&) = delete;

    // The first and the last file are always shown, the others when `interval` has passed.
    void Show(std::size_t c, std::size_t n);
    void Clear();

private:
    std::ostream& out_;
    std::function<Clock::time_point()> now_;
    Clock::duration interval_;
    Clock::time_point lastShown_{};
    std::size_t shown_ = 0;  // characters on the line now
};

}  // namespace brisora::cli
