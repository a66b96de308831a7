// The locale's case-insensitive order off Windows: the stand-in sorts tricky names as Windows does.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/TextCase.h"

namespace brisora {
namespace {

// Site names in the order CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE) gives them under
// Windows-1252 (tests/win/text_case_test.cpp holds the same table against the real call): digits
// before letters, punctuation before both, hyphen and apostrophe weighed only when the rest ties,
// accented letters beside their base letter.
const std::vector<std::string> kWindowsOrder = {
    "10.test",  "9.test",     "a.test",     "a1.test",      "a-b.test",          "ab-c.test",    "angel.test",
    "\xE4ngel.test", "angels.test", "coop.test", "co-op.test", "cop.test",         "one.test",     "oneil.test",
    "o'neil.test", "resume.test", "r\xE9sum\xE9.test", "resumes.test", "zeta.test"};

TEST(CompareLocaleNoCase, StandInSortsTrickyNamesAsWindowsDoes) {
    for (size_t i = 0; i < kWindowsOrder.size(); ++i)
        for (size_t j = 0; j < kWindowsOrder.size(); ++j) {
            const int result = CompareLocaleNoCase(kWindowsOrder[i], kWindowsOrder[j]);
            const int expected = i < j ? -1 : i > j ? 1 : 0;
            EXPECT_EQ((result > 0) - (result < 0), expected) << kWindowsOrder[i] << " vs " << kWindowsOrder[j];
        }
    std::vector<std::string> shuffled = kWindowsOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& a, const std::string& b) { return CompareLocaleNoCase(a, b) < 0; });
    EXPECT_EQ(shuffled, kWindowsOrder);
}

TEST(CompareLocaleNoCase, CaseAloneNeverOrders) {
    const struct {
        const char* a;
        const char* b;
    } same[] = {{"ABC.Test", "abc.test"}, {"R\xC9SUM\xC9", "r\xE9sum\xE9"}, {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
                {"", ""}};
    for (const auto& c : same) EXPECT_EQ(CompareLocaleNoCase(c.a, c.b), 0) << c.a;
    // Only case is ignored: an accent, a hyphen or an embedded NUL still tells names apart.
    EXPECT_NE(CompareLocaleNoCase("resume", "r\xE9sume"), 0);
    EXPECT_NE(CompareLocaleNoCase("coop", "co-op"), 0);
    EXPECT_LT(CompareLocaleNoCase(std::string("a"), std::string("a\0", 2)), 0);
}

}  // namespace
}  // namespace brisora
