// The Run value: its exact data for each start-up choice, deletion, and the error of a failed write.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/RunEntry.h"
#include "fakes/FakeRegistry.h"

namespace brisora {
namespace {

// The Run key that UpdateRunEntry writes to and deletes from.
constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A path with no blank, for tests where its text does not matter.
std::string Path() { return "C:\\b.exe"; }

struct RunCase {
    const char* path;
    bool autoStart;
    bool clean;
    const char* expected;  // null: no value
};

// Runs the test below once for each case in the list further down.
class RunEntryCases : public testing::TestWithParam<RunCase> {};

TEST_P(RunEntryCases, LeavesExactlyTheExpectedValue) {
    const RunCase& c = GetParam();
    FakeRegistry registry;
    // An old entry with other data, so every case has to replace or remove it, and another
    // program's entry that must stay.
    registry.Set(kRunKey, "Brisora", std::string("C:\\old\\brisora.exe -clean"));
    registry.Set(kRunKey, "Other", std::string("C:\\other.exe"));
    // The path is supplied by a function, not passed as a string.
    UpdateRunEntry(registry, [&] { return std::string(c.path); }, c.autoStart, c.clean);
    const auto value = registry.Get(kRunKey, "Brisora");
    if (c.expected) {
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(std::get<std::string>(*value), c.expected);
    } else {
        EXPECT_FALSE(value.has_value());
    }
    EXPECT_TRUE(registry.Get(kRunKey, "Other").has_value()) << "another program's start-up entry was touched";
}

// With the start off there is no value whatever the clean choice is; with it on, "-clean" is
// appended after the path only when clean is chosen.
INSTANTIATE_TEST_SUITE_P(
    Choices, RunEntryCases,
    testing::Values(RunCase{"C:\\Brisora\\brisora.exe", true, true, "C:\\Brisora\\brisora.exe -clean"},
                    RunCase{"C:\\Brisora\\brisora.exe", true, false, "C:\\Brisora\\brisora.exe"},
                    RunCase{"C:\\Brisora\\brisora.exe", false, true, nullptr},
                    RunCase{"C:\\Brisora\\brisora.exe", false, false, nullptr},
                    // A blank in the path: quoted, or Windows would try "C:\Program.exe" first.
                    RunCase{"C:\\Program Files\\Brisora\\brisora.exe", true, true,
                            "\"C:\\Program Files\\Brisora\\brisora.exe\" -clean"},
                    RunCase{"C:\\Program Files\\Brisora\\brisora.exe", true, false,
                            "\"C:\\Program Files\\Brisora\\brisora.exe\""}));

// Turning the start off where no entry exists must not throw.
TEST(RunEntry, DeletingAMissingValueIsNoError) {
    FakeRegistry registry;
    EXPECT_NO_THROW(UpdateRunEntry(registry, Path, false, false));
    EXPECT_FALSE(registry.Get(kRunKey, "Brisora").has_value());
}

// For each failure, turning the start on must throw with the value name in the message.
TEST(RunEntry, AFailedWriteOrKeyRaisesTheValueNameAndADeleteFailsSilently) {
    for (RegistryOp op : {RegistryOp::WriteString, RegistryOp::OpenKey}) {
        FakeRegistry registry;
        // An OpenKey failure is armed for the Run key itself; a WriteString failure for the value
        // name.
        registry.FailOn(op, op == RegistryOp::OpenKey ? kRunKey : "Brisora");
        try {
            UpdateRunEntry(registry, Path, true, false);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Failed to set data for 'Brisora'");
        }
        // The fault is still armed, yet turning the start off raises nothing.
        EXPECT_NO_THROW(UpdateRunEntry(registry, Path, false, false));
    }
    FakeRegistry registry;
    registry.Set(kRunKey, "Brisora", std::string("C:\\b.exe"));
    // A delete that fails while an entry exists is not reported either.
    registry.FailOn(RegistryOp::DeleteValue);
    EXPECT_NO_THROW(UpdateRunEntry(registry, Path, false, false));
}

// A program in a folder the code page can't spell has no path to write: its error reaches the
// caller and no value is written, while turning the start off never needs the path.
TEST(RunEntry, APathThatCantBeSpelledWritesNoValueAndStillLetsTheStartBeTurnedOff) {
    // Stands for a path provider that cannot produce the path and throws.
    const auto unspellable = []() -> std::string { throw std::runtime_error("The program's folder C:\\?? ..."); };
    FakeRegistry registry;
    try {
        UpdateRunEntry(registry, unspellable, true, true);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The program's folder C:\\?? ...");
    }
    EXPECT_FALSE(registry.Get(kRunKey, "Brisora").has_value());
    // No string write is even tried when the path cannot be had.
    EXPECT_EQ(registry.Calls(RegistryOp::WriteString), 0);

    registry.Set(kRunKey, "Brisora", std::string("C:\\old\\brisora.exe"));
    // Had turning the start off called the throwing provider, this would throw; instead the old
    // entry is removed.
    EXPECT_NO_THROW(UpdateRunEntry(registry, unspellable, false, false));
    EXPECT_FALSE(registry.Get(kRunKey, "Brisora").has_value());
}

}  // namespace
}  // namespace brisora
