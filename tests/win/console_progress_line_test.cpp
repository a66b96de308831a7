// The console's progress line: which counts it draws, and the blank line it leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "cli/ConsoleProgressLine.h"

namespace brisora::wintest {
namespace {

using cli::ConsoleProgressLine;
using std::chrono::milliseconds;

// Each update costs a Wine console about 11 ms: counts closer than the interval are skipped,
// but the first and the last are always drawn.
TEST(ConsoleProgressLineTest, DrawsAtMostOneCountPerIntervalAndAlwaysTheFirstAndLast) {
    ConsoleProgressLine::Clock::time_point now{};
    std::ostringstream out;
    {
        ConsoleProgressLine line(out, [&now] { return now; }, milliseconds(200));
        const struct {
            int atMs;
            std::size_t c;
        } turns[] = {{0, 1}, {50, 2}, {199, 3}, {200, 4}, {250, 5}, {260, 6}};
        for (const auto& turn : turns) {
            now = ConsoleProgressLine::Clock::time_point{} + milliseconds(turn.atMs);
            line.Show(turn.c, 6);
        }
        EXPECT_EQ(out.str(), "\r1 of 6 files\r4 of 6 files\r6 of 6 files");
    }
    // Gone with the line's owner (also when a run ends with an error): blank, cursor at its start.
    EXPECT_EQ(out.str(), "\r1 of 6 files\r4 of 6 files\r6 of 6 files\r" + std::string(12, ' ') + "\r");
}

TEST(ConsoleProgressLineTest, ALineNeverShownLeavesNothing) {
    std::ostringstream out;
    { ConsoleProgressLine line(out); }
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace brisora::wintest
