// The black-list file through the POSIX data files: replace by rename, nothing left behind, a
// file locked by another holder.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "store/BlackList.h"

namespace brisora {
namespace {

TEST(BlackListPosixFiles, SaveReplacesLoadReadsAndALockedFileIsReported) {
    char pattern[] = "/tmp/brisora-blacklist-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string path = dir + "/blist.dat";
    IDataFiles& files = SystemDataFiles();

    TBlackList list;
    list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{"abc", true, true, true, true, true, 0, 0, 2}));
    SaveBlackList({}, files, path);
    SaveBlackList(list, files, path);

    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::vector<unsigned char> expected = {0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,
                                                 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
    EXPECT_NE(access(TempPathFor(path).c_str(), F_OK), 0);

    TBlackList loaded;
    LoadBlackList(loaded, files, path);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(*loaded[0], *list[0]);

    const int holder = open(path.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_THROW(LoadBlackList(loaded, files, path), std::runtime_error);
    close(holder);

    unlink(path.c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace brisora
