// Which standard outputs count as a console for brisora-cli's progress line.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/ConsoleOutput.h"

namespace brisora::wintest {
namespace {

struct OwnedHandle {
    HANDLE value;
    ~OwnedHandle() {
        if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

// NUL is a character device like a console, and the C runtime's _isatty says yes to it; the
// '\r' rewrites are meant for a console screen only.
TEST(ConsoleOutputTest, OnlyAConsoleScreenCountsAsAConsole) {
    // Under Wine a process started without a terminal holds a console it can't use; a new one can.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    OwnedHandle screen{CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr)};
    ASSERT_NE(screen.value, INVALID_HANDLE_VALUE) << GetLastError();
    OwnedHandle nul{CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(nul.value, INVALID_HANDLE_VALUE);
    char temp[MAX_PATH] = {}, name[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    GetTempFileNameA(temp, "out", 0, name);
    OwnedHandle file{CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr)};
    ASSERT_NE(file.value, INVALID_HANDLE_VALUE);
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, nullptr, 0));
    OwnedHandle pipeReadEnd{pipeRead}, pipeWriteEnd{pipeWrite};

    const HANDLE original = GetStdHandle(STD_OUTPUT_HANDLE);
    const struct {
        const char* name;
        HANDLE handle;
        bool console;
    } cases[] = {{"console screen", screen.value, true},
                 {"NUL", nul.value, false},
                 {"file", file.value, false},
                 {"pipe", pipeWrite, false}};
    for (const auto& c : cases) {
        SetStdHandle(STD_OUTPUT_HANDLE, c.handle);
        EXPECT_EQ(cli::StandardOutputIsConsole(), c.console) << c.name;
    }
    SetStdHandle(STD_OUTPUT_HANDLE, original);
}

}  // namespace
}  // namespace brisora::wintest
