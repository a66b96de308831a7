// Site names in the order Windows' CompareStringA(NORM_IGNORECASE) gives them in code page
// 1252: digits before letters, hyphen and apostrophe weighed only when the rest ties, accented
// letters beside their base letter. The native stand-in and the real function are held to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/TextCase.h"

namespace brisora::testing_shared {

inline const std::vector<std::string> kWindowsOrder = {
    "10.test",  "9.test",     "a.test",     "a1.test",      "a-b.test",          "ab-c.test",    "angel.test",
    "\xE4ngel.test", "angels.test", "coop.test", "co-op.test", "cop.test",         "one.test",     "oneil.test",
    "o'neil.test", "resume.test", "r\xE9sum\xE9.test", "resumes.test", "zeta.test"};

// Every pair compares as its places in the table, and a shuffled table sorts back into it.
inline void ExpectTheWindowsOrder() {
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

}  // namespace brisora::testing_shared
