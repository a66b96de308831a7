// Proves the cross build runs under Wine with a real Windows API behind it.
#include <windows.h>

#include <gtest/gtest.h>

TEST(WinSmoke, RunsOnWindowsApi) {
    char dir[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryA(dir, MAX_PATH), 0u);
    EXPECT_NE(std::string(dir).find("windows"), std::string::npos) << dir;
}
