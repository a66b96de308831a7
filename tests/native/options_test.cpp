// The settings against an in-memory registry: defaults, write-back, first run, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "store/Options.h"
#include "store/ReadOnlyRegistry.h"

namespace brisora {
namespace {

const std::string Key = "Software\\Halvorn\\Brisora";

// The stored values in the order a load visits them.
const std::vector<std::string> LoadOrder = {"SecLevel",  "IEDetectPeriod",  "AutoCleanOnProgStartUp",
                                            "RemoveAll", "IEAutoDetection", "ShowConfirms",
                                            "AutoStart", "ClearOnStartUp"};

// Every value the opposite of its default, as a user's registry might hold them.
void StoreNonDefaults(FakeRegistry& registry) {
    for (const auto& [name, value] : std::vector<std::pair<std::string, int32_t>>{
             {"SecLevel", 4}, {"IEDetectPeriod", 60}, {"AutoCleanOnProgStartUp", 1}, {"RemoveAll", 1},
             {"IEAutoDetection", 1}, {"ShowConfirms", 0}, {"AutoStart", 0}, {"ClearOnStartUp", 1}})
        registry.Set(Key, name, value);
}

// The fields in load order; for each, whether it holds the non-default value stored above.
std::vector<bool> FromRegistry(const TOptions& o) {
    return {o.SecLevel == 4,       o.IEDetectPeriod == 60, o.AutoCleanOnProgStartUp, o.RemoveAll,
            o.IEAutoDetection,     !o.ShowConfirms,        !o.AutoStart,             o.ClearOnStartUp};
}

int32_t Stored(const FakeRegistry& registry, const std::string& name) {
    auto value = registry.Get(Key, name);
    if (!value || !std::holds_alternative<int32_t>(*value)) throw std::logic_error("no number " + name);
    return std::get<int32_t>(*value);
}

TEST(Options, EmptyRegistryGetsEveryDefaultWrittenBackAndCountsAsFirstRun) {
    FakeRegistry registry;
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());

    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"SecLevel", 2},        {"IEDetectPeriod", 5},  {"AutoStart", 1}, {"ShowConfirms", 1},
        {"IEAutoDetection", 0}, {"ClearOnStartUp", 0}, {"RemoveAll", 0}, {"AutoCleanOnProgStartUp", 0}};
    for (const auto& [name, value] : expected) EXPECT_EQ(Stored(registry, name), value) << name;
    EXPECT_EQ(registry.ValueCount(Key), 8u);
    EXPECT_TRUE(options.FirstRun);
    EXPECT_EQ(options.Version, "1.10");

    TOptions nextStart(registry, Key);
    const int writesBefore = registry.Calls(RegistryOp::WriteInteger);
    ASSERT_TRUE(nextStart.Load());
    EXPECT_FALSE(nextStart.FirstRun);
    EXPECT_EQ(registry.Calls(RegistryOp::WriteInteger), writesBefore);
}

TEST(Options, MissingDetectPeriodAloneIsAFirstRunAndWrittenBackAsFive) {
    FakeRegistry registry;
    StoreNonDefaults(registry);
    registry.Set(Key, "SecLevel", 3);
    registry.Erase(Key, "IEDetectPeriod");
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.FirstRun);
    EXPECT_EQ(Stored(registry, "IEDetectPeriod"), 5);
    EXPECT_EQ(options.IEDetectPeriod, 5);
    EXPECT_EQ(options.SecLevel, 3);
    EXPECT_TRUE(options.ClearOnStartUp);  // the values after it are still read
}

TEST(Options, ValuesAreTakenAsStored) {
    FakeRegistry registry;
    StoreNonDefaults(registry);
    registry.Set(Key, "ShowConfirms", 2);
    registry.Set(Key, "SecLevel", 7);  // no range check: wiping treats it as the strongest level
    registry.Set(Key, "IEDetectPeriod", -7);
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.ShowConfirms);
    EXPECT_EQ(options.SecLevel, 7);
    EXPECT_EQ(options.IEDetectPeriod, -7);
    EXPECT_FALSE(options.FirstRun);
}

// A level too large for the byte must not turn weaker through its low byte (256 would read as
// 0, a plain delete): it is read as the strongest level.
TEST(Options, ALevelBeyondTheByteIsReadAsTheStrongest) {
    for (const int32_t stored : {0x100, 0x101, 0x1FF, -1, -256}) {
        FakeRegistry registry;
        StoreNonDefaults(registry);
        registry.Set(Key, "SecLevel", stored);
        TOptions options(registry, Key);
        ASSERT_TRUE(options.Load());
        EXPECT_EQ(options.SecLevel, slDoD) << stored;
    }
}

// The first failing operation ends the load: the values before it come from the registry,
// the rest keep their defaults, and nothing is written. "SecLevel" stored as text is the
// first row: a load that stops at once, with every default and a first run.
TEST(Options, LoadStopsAtTheFirstFailingStep) {
    enum class Fault { ReadFails, WrongType, WriteBackFails };
    for (Fault fault : {Fault::ReadFails, Fault::WrongType, Fault::WriteBackFails}) {
        for (size_t step = 0; step < LoadOrder.size(); ++step) {
            const std::string& name = LoadOrder[step];
            SCOPED_TRACE(name + " fault " + std::to_string(static_cast<int>(fault)));
            FakeRegistry registry;
            StoreNonDefaults(registry);
            if (fault == Fault::ReadFails) registry.FailOn(RegistryOp::ReadInteger, name);
            if (fault == Fault::WrongType) registry.Set(Key, name, std::string("text"));
            if (fault == Fault::WriteBackFails) {
                registry.Erase(Key, name);
                registry.FailOn(RegistryOp::WriteInteger, name);
            }

            TOptions options(registry, Key);
            EXPECT_FALSE(options.Load());
            std::vector<bool> expected(LoadOrder.size(), false);
            std::fill(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(step), true);
            EXPECT_EQ(FromRegistry(options), expected);
            EXPECT_TRUE(registry.Writes().empty());
            // Only a missing "IEDetectPeriod" makes a first run; a failure before it leaves the default.
            const bool missingPeriod = fault == Fault::WriteBackFails && name == "IEDetectPeriod";
            EXPECT_EQ(options.FirstRun, step == 0 || missingPeriod);
        }
    }

    FakeRegistry registry;
    registry.FailOn(RegistryOp::OpenKey);
    TOptions options(registry, Key);
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(registry.Calls(RegistryOp::ReadInteger), 0);
}

TEST(Options, SaveWritesTheEightValuesInOrder) {
    FakeRegistry registry;
    TOptions options(registry, Key);
    options.SecLevel = 4;
    options.IEDetectPeriod = 600;
    options.ShowConfirms = false;
    options.RemoveAll = true;
    options.Save();

    const std::vector<std::pair<std::string, FakeRegistry::Value>> expected = {
        {"SecLevel", 4},        {"IEDetectPeriod", 600}, {"IEAutoDetection", 0}, {"ShowConfirms", 0},
        {"AutoStart", 1},       {"ClearOnStartUp", 0},   {"RemoveAll", 1},       {"AutoCleanOnProgStartUp", 0}};
    EXPECT_EQ(registry.Writes(), expected);
}

TEST(Options, SaveStopsAtTheFirstFailingWrite) {
    const std::vector<std::string> saveOrder = {"SecLevel",        "IEDetectPeriod", "IEAutoDetection",
                                                "ShowConfirms",    "AutoStart",      "ClearOnStartUp",
                                                "RemoveAll",       "AutoCleanOnProgStartUp"};
    for (size_t step = 0; step < saveOrder.size(); ++step) {
        SCOPED_TRACE(saveOrder[step]);
        FakeRegistry registry;
        registry.FailOn(RegistryOp::WriteInteger, saveOrder[step]);
        TOptions options(registry, Key);
        try {
            options.Save();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Failed to set data for '" + saveOrder[step] + "'");
        }
        EXPECT_EQ(registry.Writes().size(), step);  // the ones before, nothing after
    }

    FakeRegistry registry;
    registry.FailOn(RegistryOp::OpenKey);
    TOptions options(registry, Key);
    EXPECT_THROW(options.Save(), std::runtime_error);
}

}  // namespace
}  // namespace brisora

namespace brisora {
namespace {

// A preview loads the settings as the program would, without creating or writing anything.
TEST(ReadOnlyRegistry, LoadsWhatARealLoadWouldAndLeavesTheRegistryAsItWas) {
    FakeRegistry registry;
    StoreNonDefaults(registry);
    registry.Erase(Key, "SecLevel");  // a missing value is written back by a real load
    FakeRegistry copy = registry;
    TOptions real(copy, Key);
    ASSERT_TRUE(real.Load());

    ReadOnlyRegistry view(registry);
    TOptions previewed(view, Key);
    ASSERT_TRUE(previewed.Load());

    EXPECT_EQ(FromRegistry(previewed), FromRegistry(real));
    EXPECT_EQ(previewed.SecLevel, 2);
    EXPECT_FALSE(registry.Get(Key, "SecLevel"));
    EXPECT_TRUE(registry.Writes().empty());

    FakeRegistry empty;
    ReadOnlyRegistry emptyView(empty);
    TOptions defaults(emptyView, Key);
    ASSERT_TRUE(defaults.Load());
    EXPECT_TRUE(defaults.FirstRun);
    EXPECT_FALSE(empty.HasKey(Key));  // no key created
}

}  // namespace
}  // namespace brisora
