// The settings and the registry adapter against the real HKEY_CURRENT_USER, each case under its own key.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "store/Options.h"

namespace brisora {
namespace {

// Value names in the order the broken-value test compares its loaded fields. StoreNonDefaults and
// the stored array index by the same position, so reordering this list means reordering both of
// those arrays too.
const std::vector<std::string> LoadOrder = {"SecLevel",  "IEDetectPeriod",  "AutoCleanOnProgStartUp",
                                            "RemoveAll", "IEAutoDetection", "ShowConfirms",
                                            "AutoStart", "ClearOnStartUp"};

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own key, named after the test, so no case sees another's values.
        // Example:
        // Software\Halvorn\BrisoraTests\FirstStartWritesTheDefaultsAndCountsAsFirstRunOnce.
        key_ = std::string("Software\\Halvorn\\BrisoraTests\\") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Deleting first clears anything left by an earlier run that stopped before TearDown. The
        // result is ignored because a missing key is the usual case.
        RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }

    void SetNumber(const std::string& name, DWORD value) {
        // ASSERT_EQ inside a void helper returns only from the helper, so a failed write is
        // reported but the calling test goes on.
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), REG_DWORD, &value, sizeof value),
                  ERROR_SUCCESS);
    }
    void SetText(const std::string& name, const std::string& text) {
        // The size counts the terminating null, so "4" is written as two bytes.
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), REG_SZ, text.c_str(),
                                  static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    // The result is ignored, so deleting a value that is not there does not fail the test.
    void Delete(const std::string& name) { RegDeleteKeyValueA(HKEY_CURRENT_USER, key_.c_str(), name.c_str()); }
    // A value is returned only when it is stored as REG_DWORD. A missing value or one of any other
    // type gives nullopt, which is how the tests see that a broken value was written back as a
    // number.
    std::optional<DWORD> Number(const std::string& name) {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegGetValueA(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    void StoreNonDefaults() {
        // One number per entry of LoadOrder. Each one differs from the default the first start
        // writes, so a value that fell back to its default can be told apart from one read as
        // stored.
        const DWORD values[] = {4, 60, 1, 1, 1, 0, 0, 1};
        for (size_t i = 0; i < LoadOrder.size(); ++i) SetNumber(LoadOrder[i], values[i]);
    }

    std::string key_;
};

TEST_F(RegistryStore, FirstStartWritesTheDefaultsAndCountsAsFirstRunOnce) {
    TOptions options(CurrentUserRegistry(), key_);
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.FirstRun);
    const std::vector<std::pair<std::string, DWORD>> expected = {
        {"SecLevel", 2},        {"IEDetectPeriod", 5},  {"AutoStart", 1}, {"ShowConfirms", 1},
        {"IEAutoDetection", 0}, {"ClearOnStartUp", 0}, {"RemoveAll", 0}, {"AutoCleanOnProgStartUp", 0}};
    // Because Number accepts only REG_DWORD, this also checks the type each default was written
    // with.
    for (const auto& [name, value] : expected) EXPECT_EQ(Number(name), value) << name;

    // A second object on the same key stands for the next program start. With every value now
    // present, FirstRun stays false.
    TOptions nextStart(CurrentUserRegistry(), key_);
    ASSERT_TRUE(nextStart.Load());
    EXPECT_FALSE(nextStart.FirstRun);
}

TEST_F(RegistryStore, MissingDetectPeriodIsAFirstRunAndOtherValuesReadAsStored) {
    StoreNonDefaults();
    // Only the detect period is removed: one absent value is enough to set FirstRun, and only that
    // value gets its default back.
    Delete("IEDetectPeriod");
    // 2 is a non-zero DWORD outside 0 and 1. It loads as true and is not treated as broken.
    SetNumber("ShowConfirms", 2);
    TOptions options(CurrentUserRegistry(), key_);
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.FirstRun);
    EXPECT_EQ(Number("IEDetectPeriod"), 5u);
    EXPECT_TRUE(options.ShowConfirms);
    EXPECT_EQ(options.SecLevel, 4);
    EXPECT_TRUE(options.ClearOnStartUp);
}

// One row: the name, the registry type and the raw bytes written under it, and the number it must
// load as.
struct BrokenValue {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    DWORD loadsAs;  // and is written back as, a REG_DWORD
};

// The text's bytes plus the terminating null; text.end() + 1 reaches the null that std::string
// keeps after its last character. Example: Bytes("60") is '6', '0', 0.
std::vector<BYTE> Bytes(const std::string& text) { return {text.begin(), text.end() + 1}; }
// Lowest byte first, the layout of REG_DWORD data. Dword(4) is 04 00 00 00.
std::vector<BYTE> Dword(DWORD value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}
// The low DWORD followed by four zero bytes: a REG_QWORD holding the same number, so only the type
// is wrong.
std::vector<BYTE> Qword(DWORD low) {
    auto bytes = Dword(low);
    bytes.insert(bytes.end(), 4, 0);
    return bytes;
}

// One broken value per row, against the real registry: it takes its default (a level out of
// range the strongest level) and is written back as a number; every other value keeps what was
// stored.
TEST_F(RegistryStore, OneBrokenValueNeverCostsTheOthersTheirs) {
    // Most rows store the right number under the wrong type. The REG_DWORD rows store a number out
    // of range instead: SecLevel 7 loads as 4, while IEDetectPeriod 0 and 601 both load as 5.
    const BrokenValue rows[] = {
        {"SecLevel", REG_SZ, Bytes("4"), 2},
        {"SecLevel", REG_BINARY, Dword(4), 2},
        {"SecLevel", REG_QWORD, Qword(4), 2},
        {"SecLevel", REG_DWORD, Dword(7), 4},
        {"IEDetectPeriod", REG_SZ, Bytes("60"), 5},
        {"IEDetectPeriod", REG_BINARY, Dword(60), 5},
        {"IEDetectPeriod", REG_QWORD, Qword(60), 5},
        {"IEDetectPeriod", REG_DWORD, Dword(0), 5},
        {"IEDetectPeriod", REG_DWORD, Dword(601), 5},
        {"AutoCleanOnProgStartUp", REG_SZ, Bytes("1"), 0},
        {"RemoveAll", REG_BINARY, {1}, 0},
        {"IEAutoDetection", REG_QWORD, Qword(1), 0},
        {"ShowConfirms", REG_EXPAND_SZ, Bytes("0"), 1},
        {"AutoStart", REG_MULTI_SZ, {'0', 0, 0}, 1},
        {"ClearOnStartUp", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, 0},
    };
    // The same numbers as StoreNonDefaults, indexed like LoadOrder.
    const DWORD stored[] = {4, 60, 1, 1, 1, 0, 0, 1};  // StoreNonDefaults, in load order
    for (const BrokenValue& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " of type " + std::to_string(row.type));
        // Wiping the key for each row keeps one row's broken value out of the next.
        RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str());
        StoreNonDefaults();
        // Written after StoreNonDefaults, so it replaces just that one value with the broken
        // bytes.
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, key_.c_str(), row.name, row.type, row.data.data(),
                                  static_cast<DWORD>(row.data.size())),
                  ERROR_SUCCESS);

        TOptions options(CurrentUserRegistry(), key_);
        // EXPECT rather than ASSERT, so the per-value checks below still run for this row if Load
        // reports failure.
        EXPECT_TRUE(options.Load());

        // Gathered in LoadOrder's order. IEDetectPeriod is cast because its field is not a DWORD.
        const DWORD loaded[] = {options.SecLevel,
                                static_cast<DWORD>(options.IEDetectPeriod),
                                options.AutoCleanOnProgStartUp,
                                options.RemoveAll,
                                options.IEAutoDetection,
                                options.ShowConfirms,
                                options.AutoStart,
                                options.ClearOnStartUp};
        for (size_t i = 0; i < LoadOrder.size(); ++i) {
            // Example: in the row with SecLevel as REG_DWORD 7, index 0 expects 4 and every other
            // index expects its stored number.
            const DWORD expected = LoadOrder[i] == row.name ? row.loadsAs : stored[i];
            EXPECT_EQ(loaded[i], expected) << LoadOrder[i];
            // Number rejects any type but REG_DWORD, so this proves the fallback was written back
            // as a number.
            EXPECT_EQ(Number(LoadOrder[i]), expected) << LoadOrder[i] << " in the registry";
        }
        // A broken value is not a missing one, so it does not make this a first run.
        EXPECT_FALSE(options.FirstRun);
    }
}

TEST_F(RegistryStore, SaveWritesEveryValueAndAKeyThatCannotBeCreatedFails) {
    TOptions options(CurrentUserRegistry(), key_);
    options.SecLevel = 3;
    options.IEDetectPeriod = 600;
    options.AutoStart = false;
    options.RemoveAll = true;
    // Save is called without a Load. The fields not set keep their constructed values, which the
    // list below expects, such as ShowConfirms 1.
    options.Save();
    const std::vector<std::pair<std::string, DWORD>> expected = {
        {"SecLevel", 3},        {"IEDetectPeriod", 600}, {"AutoStart", 0}, {"ShowConfirms", 1},
        {"IEAutoDetection", 0}, {"ClearOnStartUp", 0},  {"RemoveAll", 1}, {"AutoCleanOnProgStartUp", 0}};
    for (const auto& [name, value] : expected) EXPECT_EQ(Number(name), value) << name;

    // Key names are limited to 255 characters.
    TOptions unreachable(CurrentUserRegistry(), key_ + "\\" + std::string(300, 'k'));
    // Load reports failure with false on a key that cannot be created.
    EXPECT_FALSE(unreachable.Load());
    try {
        // Save reports failure by throwing instead, naming SecLevel, the value it tried to write.
        unreachable.Save();
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to set data for 'SecLevel'");
    }
}

TEST_F(RegistryStore, StringsAndTypesOfTheAdapter) {
    auto key = CurrentUserRegistry().OpenOrCreateKey(key_);
    ASSERT_TRUE(key);
    const std::string command = "C:\\Program Files\\Brisora\\brisora.exe -clean";
    std::string text;
    int32_t number = 0;
    // A value never written reads as Missing, not WrongType.
    EXPECT_EQ(key->ReadString("Brisora", text), RegistryResult::Missing);
    ASSERT_TRUE(key->WriteString("Brisora", command));
    EXPECT_TRUE(key->ValueExists("Brisora"));
    EXPECT_EQ(key->ReadString("Brisora", text), RegistryResult::Ok);
    EXPECT_EQ(text, command);
    // Reading a string as an integer gives WrongType, so a caller can tell a value of the wrong
    // kind from an absent one.
    EXPECT_EQ(key->ReadInteger("Brisora", number), RegistryResult::WrongType);
    // -1 must come back unchanged, so the signed number survives the trip through registry
    // storage.
    ASSERT_TRUE(key->WriteInteger("Period", -1));
    EXPECT_EQ(key->ReadInteger("Period", number), RegistryResult::Ok);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(key->ReadString("Period", text), RegistryResult::WrongType);
    EXPECT_TRUE(key->DeleteValue("Brisora"));
    EXPECT_FALSE(key->ValueExists("Brisora"));
    // Deleting a value that is already gone still returns true.
    EXPECT_TRUE(key->DeleteValue("Brisora"));
}

}  // namespace
}  // namespace brisora
