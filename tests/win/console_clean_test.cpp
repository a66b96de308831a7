// The console's clean against an in-memory cache and file system: it never pauses between files.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "fakes/FakeFileSystem.h"
#include "platform/CacheFolders.h"
#include "fakes/FakeUrlCache.h"

namespace {

int sleepCalls = 0;

void WINAPI CountingSleep(DWORD) { ++sleepCalls; }

}  // namespace

// Every call of Sleep in this program goes through the import slot "__imp_Sleep". Defining the
// slot here makes the linker take it instead of kernel32's import library, so the count sees
// every pause the linked clean run asks for, without a timer.
extern "C" {
void(WINAPI* __imp_Sleep)(DWORD) = CountingSleep;
}

namespace brisora::wintest {
namespace {

class ConsoleCleanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All traces at the settings' level: the black list beside this test plays no part.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Halvorn\\Brisora", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD on = 1;
        RegSetValueExA(key, "RemoveAll", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof(on));
        RegCloseKey(key);
    }

    fakes::FakeUrlCache cache;
    FakeFileSystem files;
    std::ostringstream out, err;
};

TEST_F(ConsoleCleanTest, RemovesEveryFileWithoutAPauseBeforeAny) {
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) {
        // Below the real content folder: the clean touches nothing outside the cache's folders.
        const std::string path = UrlCacheFolders().at(0) + "\\Content.IE5\\AB12CD34\\file" + std::to_string(i) + ".htm";
        cache.AddContent("http://site.test/" + std::to_string(i) + ".htm", path);
        files.AddFile(path, std::string(100, 'x'));
    }
    cli::CommandContext context{cache, files, out, err};
    sleepCalls = 0;

    EXPECT_EQ(cli::RunClean({}, context), cli::kExitOk) << err.str();

    EXPECT_EQ(out.str(), "40 files removed, 0 files left in place, 40 cache entries and 0 history entries deleted\n");
    EXPECT_EQ(sleepCalls, 0);
}

// On a console the files are counted on one line, rewritten in place, and the line is blank
// again before the summary; redirected output (above) holds the summary alone.
TEST_F(ConsoleCleanTest, OnAConsoleCountsTheFilesOnOneLineThatTheSummaryReplaces) {
    for (int i = 0; i < 10; ++i) {
        const std::string path = UrlCacheFolders().at(0) + "\\Content.IE5\\AB12CD34\\f" + std::to_string(i) + ".htm";
        cache.AddContent("http://site.test/" + std::to_string(i) + ".htm", path);
        files.AddFile(path, "x");
    }
    cli::CommandContext context{cache, files, out, err, true};

    EXPECT_EQ(cli::RunClean({}, context), cli::kExitOk) << err.str();

    // Which counts between the first and the last are drawn depends on the clock.
    const std::string summary = "10 files removed, 0 files left in place, 10 cache entries and 0 history entries deleted\n";
    EXPECT_TRUE(std::regex_match(out.str(), std::regex("\r1 of 10 files(\r[2-9] of 10 files)*\r10 of 10 files\r {14}\r" +
                                                       summary)))
        << out.str();
}

}  // namespace
}  // namespace brisora::wintest
