// brisora.exe started with one broken setting and ended with "Exit": the save at the end keeps
// every other value the user had, and the broken one comes back as a usable number.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program_support.h"

namespace brisora::wintest {
namespace {

constexpr char kKey[] = "Software\\Halvorn\\Brisora";

struct StoredSetting {
    const char* name;
    DWORD value;
};

// A user's settings, each unlike its default where that is safe in a test: "Run clean on
// program start" stays off, so no clean runs while the program is asked to exit.
const StoredSetting kUserSettings[] = {
    {"SecLevel", 4},        {"IEDetectPeriod", 9}, {"AutoCleanOnProgStartUp", 0}, {"RemoveAll", 1},
    {"IEAutoDetection", 1}, {"ShowConfirms", 0},   {"AutoStart", 0},              {"ClearOnStartUp", 1},
};

struct BrokenSetting {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    DWORD afterExit;  // a REG_DWORD
};

void PrintTo(const BrokenSetting& setting, std::ostream* out) {
    *out << setting.name << " of type " << setting.type;
}

std::vector<BYTE> Text(const std::string& text) { return {text.begin(), text.end() + 1}; }
std::vector<BYTE> Number(DWORD value, size_t size = 4) {
    std::vector<BYTE> bytes(size, 0);
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
    return bytes;
}

void SetRaw(const BrokenSetting& setting) {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kKey, setting.name, setting.type, setting.data.data(),
                              static_cast<DWORD>(setting.data.size())),
              ERROR_SUCCESS);
}

class SettingsAcrossARun : public ::testing::TestWithParam<BrokenSetting> {
protected:
    void SetUp() override { DeleteSettings(); }
    void TearDown() override { DeleteSettings(); }
};

TEST_P(SettingsAcrossARun, OneBrokenValueKeepsEveryOtherStoredValue) {
    const BrokenSetting& broken = GetParam();
    for (const StoredSetting& setting : kUserSettings) SetSetting(setting.name, setting.value);
    SetRaw(broken);

    TProgram program;
    ASSERT_NE(program.MainWindow(), nullptr);
    ASSERT_EQ(program.Exit(), 0);

    for (const StoredSetting& setting : kUserSettings) {
        const DWORD expected = std::string(setting.name) == broken.name ? broken.afterExit : setting.value;
        EXPECT_EQ(GetSetting(setting.name), expected) << setting.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsAcrossARun,
    ::testing::Values(
        // The measured case: the level as text once turned every value after it into its default.
        BrokenSetting{"SecLevel", REG_SZ, Text("4"), 2},
        BrokenSetting{"SecLevel", REG_BINARY, Number(4), 2},
        BrokenSetting{"SecLevel", REG_QWORD, Number(4, 8), 2},
        BrokenSetting{"SecLevel", REG_DWORD, Number(9), 4},  // wiped as the strongest level, kept so
        BrokenSetting{"IEDetectPeriod", REG_SZ, Text("9"), 5},
        BrokenSetting{"IEDetectPeriod", REG_DWORD, Number(0), 5},
        BrokenSetting{"RemoveAll", REG_QWORD, Number(1, 8), 0},
        BrokenSetting{"ShowConfirms", REG_BINARY, Number(0), 1},
        BrokenSetting{"ClearOnStartUp", REG_SZ, Text("1"), 0}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

}  // namespace
}  // namespace brisora::wintest
