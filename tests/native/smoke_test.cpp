// Proves the native toolchain, GoogleTest and the sanitizers are wired up.
#include <gtest/gtest.h>

TEST(Smoke, NativeBuildRuns) { EXPECT_EQ(2 + 2, 4); }
