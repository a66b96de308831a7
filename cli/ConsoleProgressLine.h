// A one-line progress counter on a console, rewritten in place with '\r'.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace brisora::cli {

// Shows "c of n files" on the current line, and leaves the line blank again when done, so that
// what is printed next starts at its beginning. The owner decides whether the stream is a
// console at all; in a file the '\r' would only pile up.
class ConsoleProgressLine {
public:
    explicit ConsoleProgressLine(std::ostream& out) : out_(out) {}
    ~ConsoleProgressLine() { Clear(); }  // also when the run ends with an error
    ConsoleProgressLine(const ConsoleProgressLine&) = delete;
    ConsoleProgressLine& operator=(const ConsoleProgressLine&) = delete;

    void Show(std::size_t c, std::size_t n);
    void Clear();

private:
    std::ostream& out_;
    std::size_t shown_ = 0;  // characters on the line now
};

}  // namespace brisora::cli
