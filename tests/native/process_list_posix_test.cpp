// The /proc process list: base names only, and this very program among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ProcessList.h"

namespace brisora {
namespace {

TEST(ProcessListPosix, ListsThisProgramByItsBaseName) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    std::vector<std::string> names = {"stale entry"};

    ASSERT_TRUE(SystemProcessList().ListRunningProcesses(names));

    EXPECT_NE(std::find(names.begin(), names.end(), self), names.end()) << self;
    EXPECT_EQ(std::find(names.begin(), names.end(), "stale entry"), names.end());
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace brisora
