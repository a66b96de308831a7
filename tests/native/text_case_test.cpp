// The locale's case-insensitive order off Windows: the stand-in sorts tricky names as Windows does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextCase.h"
#include "shared/locale_order.h"

namespace brisora {
namespace {

TEST(CompareLocaleNoCase, StandInSortsTrickyNamesAsWindowsDoes) {
    testing_shared::ExpectTheWindowsOrder();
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
