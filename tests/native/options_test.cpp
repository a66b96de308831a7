// The settings against an in-memory registry: defaults, write-back, broken values, first run, failures.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "store/Options.h"
#include "store/ReadOnlyRegistry.h"

namespace brisora {
namespace {

// The key every test in this file reads and writes; the fake registry keeps values per key, so
// nothing outside it is looked at.
const std::string Key = "Software\\Halvorn\\Brisora";

// The stored values in the order a load visits them.
const std::vector<std::string> LoadOrder = {"SecLevel",       "IEDetectPeriod",        "AutoCleanOnProgStartUp",
                                            "RemoveAll",      "IEAutoDetection",       "ShowConfirms",
                                            "AutoStart",      "ClearOnStartUp",        "ShowCleanNotification",
                                            "LastCleanTime",  "LastCleanRemoved",      "LastCleanLeft"};

// Every value the opposite of its default, as a user's registry might hold them.
void StoreNonDefaults(FakeRegistry& registry) {
    // Writes each value through the fake as a 32-bit number, the form a load accepts.
    for (const auto& [name, value] : std::vector<std::pair<std::string, int32_t>>{
             {"SecLevel", 4}, {"IEDetectPeriod", 60}, {"AutoCleanOnProgStartUp", 1}, {"RemoveAll", 1},
             {"IEAutoDetection", 1}, {"ShowConfirms", 0}, {"AutoStart", 0}, {"ClearOnStartUp", 1},
             {"ShowCleanNotification", 0}, {"LastCleanTime", 1765600000}, {"LastCleanRemoved", 52},
             {"LastCleanLeft", 2}})
        registry.Set(Key, name, value);
}

// The fields in load order; for each, whether it holds the non-default value stored above.
std::vector<bool> FromRegistry(const TOptions& o) {
    // Fields whose stored value is 0 are negated, so for a registry filled by StoreNonDefaults
    // every entry is true.
    return {o.SecLevel == 4,          o.IEDetectPeriod == 60,       o.AutoCleanOnProgStartUp,  o.RemoveAll,
            o.IEAutoDetection,        !o.ShowConfirms,              !o.AutoStart,              o.ClearOnStartUp,
            !o.ShowCleanNotification, o.LastCleanTime == 1765600000, o.LastCleanRemoved == 52, o.LastCleanLeft == 2};
}

// A missing value or one of another type throws instead of returning, which ends the test with an
// error rather than comparing against a made-up number.
int32_t Stored(const FakeRegistry& registry, const std::string& name) {
    auto value = registry.Get(Key, name);
    if (!value || !std::holds_alternative<int32_t>(*value)) throw std::logic_error("no number " + name);
    return std::get<int32_t>(*value);
}

// Starts from a registry without the key at all.
TEST(Options, EmptyRegistryGetsEveryDefaultWrittenBackAndCountsAsFirstRun) {
    FakeRegistry registry;
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());

    // The default for each of the twelve values, checked by name, so the order in which they are
    // written does not matter here.
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"SecLevel", 2},        {"IEDetectPeriod", 5},  {"AutoStart", 1}, {"ShowConfirms", 1},
        {"IEAutoDetection", 0}, {"ClearOnStartUp", 0}, {"RemoveAll", 0}, {"AutoCleanOnProgStartUp", 0},
        {"ShowCleanNotification", 1}, {"LastCleanTime", 0}, {"LastCleanRemoved", 0}, {"LastCleanLeft", 0}};
    for (const auto& [name, value] : expected) EXPECT_EQ(Stored(registry, name), value) << name;
    // Exactly twelve values means the load writes nothing besides the settings it reads.
    EXPECT_EQ(registry.ValueCount(Key), 12u);
    EXPECT_TRUE(options.FirstRun);
    EXPECT_EQ(options.Version, "1.10");

    // A second load over what the first one wrote back: every value is now present and valid.
    TOptions nextStart(registry, Key);
    const int writesBefore = registry.Calls(RegistryOp::WriteInteger);
    ASSERT_TRUE(nextStart.Load());
    EXPECT_FALSE(nextStart.FirstRun);
    // Unchanged write count: a load writes a value back only when it was missing or broken.
    EXPECT_EQ(registry.Calls(RegistryOp::WriteInteger), writesBefore);
}

// Every value is present except the detect period.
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
    // The level keeps its stored 3 even though the load counts as a first run, so a first run does
    // not reset the other values.
    EXPECT_EQ(options.SecLevel, 3);
    EXPECT_TRUE(options.ClearOnStartUp);  // the values after it are still read
}

// Every value here is valid, including boundary ones, so the load must neither change nor rewrite
// any of them.
TEST(Options, ValuesAreTakenAsStored) {
    FakeRegistry registry;
    StoreNonDefaults(registry);
    registry.Set(Key, "ShowConfirms", 2);  // a boolean is any number, true when not 0
    registry.Set(Key, "SecLevel", 3);
    registry.Set(Key, "IEDetectPeriod", 600);
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());
    EXPECT_TRUE(options.ShowConfirms);
    EXPECT_EQ(options.SecLevel, 3);
    // 600 is kept here while 601 is refused in the broken-value rows, so 600 is the largest period
    // accepted.
    EXPECT_EQ(options.IEDetectPeriod, 600);
    EXPECT_FALSE(options.FirstRun);
    // No write at all: valid values, however unusual, are never written back.
    EXPECT_TRUE(registry.Writes().empty());
}

// A level too large for the byte must not turn weaker through its low byte (256 would read as
// 0, a plain delete): it is read as the strongest level.
TEST(Options, ALevelBeyondTheByteIsReadAsTheStrongest) {
    // The low bytes of these are 0x00, 0x01, 0xFF, 0xFF and 0x00, so a load that only truncated
    // would give 0, 1 or 255 instead of the strongest level.
    for (const int32_t stored : {0x100, 0x101, 0x1FF, -1, -256}) {
        // A fresh registry per stored value, so no value carries over from an earlier iteration.
        FakeRegistry registry;
        StoreNonDefaults(registry);
        registry.Set(Key, "SecLevel", stored);
        TOptions options(registry, Key);
        ASSERT_TRUE(options.Load());
        EXPECT_EQ(options.SecLevel, slDoD) << stored;
    }
}

// The stored fields by value name, booleans as 0/1.
std::map<std::string, int32_t> Fields(const TOptions& o) {
    // Booleans convert to 0 or 1 and the counters are cast to int32_t, so the map compares
    // directly with NonDefaults and with what the registry holds.
    return {{"SecLevel", o.SecLevel},
            {"IEDetectPeriod", o.IEDetectPeriod},
            {"AutoCleanOnProgStartUp", o.AutoCleanOnProgStartUp},
            {"RemoveAll", o.RemoveAll},
            {"IEAutoDetection", o.IEAutoDetection},
            {"ShowConfirms", o.ShowConfirms},
            {"AutoStart", o.AutoStart},
            {"ClearOnStartUp", o.ClearOnStartUp},
            {"ShowCleanNotification", o.ShowCleanNotification},
            {"LastCleanTime", static_cast<int32_t>(o.LastCleanTime)},
            {"LastCleanRemoved", static_cast<int32_t>(o.LastCleanRemoved)},
            {"LastCleanLeft", static_cast<int32_t>(o.LastCleanLeft)}};
}

// What StoreNonDefaults stores, by name.
const std::map<std::string, int32_t> NonDefaults = {
    {"SecLevel", 4},  {"IEDetectPeriod", 60}, {"AutoCleanOnProgStartUp", 1}, {"RemoveAll", 1},
    {"IEAutoDetection", 1}, {"ShowConfirms", 0}, {"AutoStart", 0}, {"ClearOnStartUp", 1},
    {"ShowCleanNotification", 0}, {"LastCleanTime", 1765600000}, {"LastCleanRemoved", 52}, {"LastCleanLeft", 2}};

struct BrokenValue {
    const char* name;
    FakeRegistry::Value stored;
    int32_t loadsAs;  // and is written back as
};

// One broken value per row: it takes its default (a level out of range the strongest level,
// which it is wiped at) and that is written back; every other value keeps what was stored.
TEST(Options, OneBrokenValueNeverCostsTheOthersTheirs) {
    using Binary = FakeRegistry::Binary;
    using Qword = FakeRegistry::Qword;
    // A level of the wrong type (text, binary, 64-bit) falls back to the default 2, but a number
    // out of range becomes 4. The binary rows hold bytes that would read as the right number, and
    // Qword{0x100000001} has 1 in its low half, so the type alone decides.
    const BrokenValue rows[] = {
        {"SecLevel", std::string("4"), 2},
        {"SecLevel", Binary{{4, 0, 0, 0}}, 2},
        {"SecLevel", Qword{4}, 2},
        {"SecLevel", 7, 4},
        {"SecLevel", 0x100, 4},
        {"IEDetectPeriod", std::string("60"), 5},
        {"IEDetectPeriod", Binary{{60, 0, 0, 0}}, 5},
        {"IEDetectPeriod", Qword{60}, 5},
        {"IEDetectPeriod", 0, 5},
        {"IEDetectPeriod", -7, 5},
        {"IEDetectPeriod", 601, 5},
        {"AutoCleanOnProgStartUp", std::string("1"), 0},
        {"RemoveAll", Binary{{1}}, 0},
        {"IEAutoDetection", Qword{1}, 0},
        {"ShowConfirms", std::string("0"), 1},
        {"AutoStart", Binary{}, 1},
        {"ClearOnStartUp", Qword{0x100000001}, 0},
        {"ShowCleanNotification", std::string("0"), 1},
        {"LastCleanTime", Binary{{1, 2, 3, 4, 5}}, 0},
        {"LastCleanLeft", Qword{2}, 0},
    };
    for (const BrokenValue& row : rows) {
        // The row index, taken as the distance from the start of the array, tells apart the
        // several rows for one name.
        SCOPED_TRACE(std::string(row.name) + " row " + std::to_string(&row - rows));
        FakeRegistry registry;
        StoreNonDefaults(registry);
        // Replaces the valid value stored a line earlier with the broken one.
        registry.Set(Key, row.name, row.stored);

        TOptions options(registry, Key);
        // A broken value is repaired, not failed, so Load still returns true.
        EXPECT_TRUE(options.Load());

        std::map<std::string, int32_t> expected = NonDefaults;
        expected[row.name] = row.loadsAs;
        EXPECT_EQ(Fields(options), expected);
        // The registry matches the loaded fields, so the repaired value was written back and the
        // others were left as they were.
        for (const auto& [name, value] : expected) EXPECT_EQ(Stored(registry, name), value) << name;
        // Only one write: the repaired value with its default. The other eleven are not rewritten.
        const std::vector<std::pair<std::string, FakeRegistry::Value>> writes = {{row.name, row.loadsAs}};
        EXPECT_EQ(registry.Writes(), writes);
        EXPECT_FALSE(options.FirstRun) << "the registry held \"IEDetectPeriod\"";
    }
}

// Settings written before the notification and the last clean existed: every old value is kept,
// the new ones start from their defaults (and are written back), and it is no first run.
TEST(Options, OldSettingsWithoutTheNewValuesLoadAsBefore) {
    // Only the four values named below are removed.
    FakeRegistry registry;
    StoreNonDefaults(registry);
    for (const char* added : {"ShowCleanNotification", "LastCleanTime", "LastCleanRemoved", "LastCleanLeft"})
        registry.Erase(Key, added);
    TOptions options(registry, Key);
    ASSERT_TRUE(options.Load());
    std::map<std::string, int32_t> expected = NonDefaults;
    expected["ShowCleanNotification"] = 1;
    expected["LastCleanTime"] = expected["LastCleanRemoved"] = expected["LastCleanLeft"] = 0;
    EXPECT_EQ(Fields(options), expected);
    EXPECT_FALSE(options.FirstRun);
    // The added values are written back even though the load does not count as a first run.
    EXPECT_EQ(Stored(registry, "ShowCleanNotification"), 1);
}

// A first run is a missing "IEDetectPeriod", whatever the other values are.
TEST(Options, FirstRunFollowsTheDetectPeriodAlone) {
    // Each row changes the registry filled by StoreNonDefaults in one way and gives the FirstRun
    // it must lead to.
    const struct {
        const char* name;
        void (*arrange)(FakeRegistry&);
        bool firstRun;
    } rows[] = {
        {"period missing behind a broken level",
         [](FakeRegistry& r) {
             r.Set(Key, "SecLevel", std::string("4"));
             r.Erase(Key, "IEDetectPeriod");
         },
         true},
        {"period there behind a broken level", [](FakeRegistry& r) { r.Set(Key, "SecLevel", std::string("4")); }, false},
        {"period as text", [](FakeRegistry& r) { r.Set(Key, "IEDetectPeriod", std::string("60")); }, false},
        {"period out of range", [](FakeRegistry& r) { r.Set(Key, "IEDetectPeriod", 0); }, false},
        {"period unreadable", [](FakeRegistry& r) { r.FailOn(RegistryOp::ReadInteger, "IEDetectPeriod"); }, false},
        {"every other value missing",
         [](FakeRegistry& r) {
             // Leaves only the detect period, which alone must be enough for the run not to count
             // as a first run.
             for (const auto& [name, value] : NonDefaults)
                 if (name != "IEDetectPeriod") r.Erase(Key, name);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeRegistry registry;
        StoreNonDefaults(registry);
        row.arrange(registry);
        TOptions options(registry, Key);
        // The result is not checked because the unreadable-period row makes Load return false;
        // only FirstRun matters here.
        options.Load();
        EXPECT_EQ(options.FirstRun, row.firstRun);
    }
}

// A registry operation that fails costs only its own value: the load goes on, the others keep
// what was stored, and the result is false. An unreadable value is never overwritten.
TEST(Options, AFailingOperationCostsOnlyItsOwnValue) {
    // A value either cannot be read, or it is missing and writing its default back fails.
    enum class Fault { ReadFails, WriteBackFails };
    for (Fault fault : {Fault::ReadFails, Fault::WriteBackFails}) {
        // Each of the twelve values in turn, so a failure at any point of the load is covered.
        for (const std::string& name : LoadOrder) {
            SCOPED_TRACE(name + (fault == Fault::ReadFails ? " unreadable" : " missing, write-back fails"));
            FakeRegistry registry;
            StoreNonDefaults(registry);
            if (fault == Fault::ReadFails) {
                registry.FailOn(RegistryOp::ReadInteger, name);
            } else {
                registry.Erase(Key, name);
                registry.FailOn(RegistryOp::WriteInteger, name);
            }

            TOptions options(registry, Key);
            // Any failed operation makes Load return false, even though every other value still
            // loads.
            EXPECT_FALSE(options.Load());
            std::map<std::string, int32_t> expected = NonDefaults;
            // A default-constructed TOptions supplies the default for the value that was lost.
            expected[name] = Fields(TOptions())[name];
            EXPECT_EQ(Fields(options), expected);
            // No write is recorded for either fault: an unreadable value is never overwritten, and
            // a failed write-back leaves nothing stored.
            EXPECT_TRUE(registry.Writes().empty());
            if (fault == Fault::ReadFails) {
                EXPECT_EQ(Stored(registry, name), NonDefaults.at(name));
            }
        }
    }

    // If the key cannot be opened the load fails before it reads a single value.
    FakeRegistry registry;
    registry.FailOn(RegistryOp::OpenKey);
    TOptions options(registry, Key);
    EXPECT_FALSE(options.Load());
    EXPECT_EQ(registry.Calls(RegistryOp::ReadInteger), 0);
}

// The fields left unset keep their defaults, and they are written as well.
TEST(Options, SaveWritesEveryValueInOrder) {
    FakeRegistry registry;
    TOptions options(registry, Key);
    options.SecLevel = 4;
    options.IEDetectPeriod = 600;
    options.ShowConfirms = false;
    options.RemoveAll = true;
    options.Save();

    // Save order differs from LoadOrder; for example, IEAutoDetection comes third here but fifth
    // when loading.
    const std::vector<std::pair<std::string, FakeRegistry::Value>> expected = {
        {"SecLevel", 4},        {"IEDetectPeriod", 600}, {"IEAutoDetection", 0}, {"ShowConfirms", 0},
        {"AutoStart", 1},       {"ClearOnStartUp", 0},   {"RemoveAll", 1},       {"AutoCleanOnProgStartUp", 0},
        {"ShowCleanNotification", 1}, {"LastCleanTime", 0}, {"LastCleanRemoved", 0}, {"LastCleanLeft", 0}};
    EXPECT_EQ(registry.Writes(), expected);
}

TEST(Options, SaveStopsAtTheFirstFailingWrite) {
    const std::vector<std::string> saveOrder = {"SecLevel",        "IEDetectPeriod", "IEAutoDetection",
                                                "ShowConfirms",    "AutoStart",      "ClearOnStartUp",
                                                "RemoveAll",       "AutoCleanOnProgStartUp", "ShowCleanNotification",
                                                "LastCleanTime",   "LastCleanRemoved",   "LastCleanLeft"};
    // Failing the write at each position in turn shows that Save stops there.
    for (size_t step = 0; step < saveOrder.size(); ++step) {
        SCOPED_TRACE(saveOrder[step]);
        FakeRegistry registry;
        registry.FailOn(RegistryOp::WriteInteger, saveOrder[step]);
        TOptions options(registry, Key);
        try {
            options.Save();
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            // The message names the value whose write failed.
            EXPECT_EQ(std::string(error.what()), "Failed to set data for '" + saveOrder[step] + "'");
        }
        EXPECT_EQ(registry.Writes().size(), step);  // the ones before, nothing after
    }

    // A key that cannot be opened makes Save throw as well.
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
    // Both loads start from the same registry contents.
    FakeRegistry registry;
    StoreNonDefaults(registry);
    registry.Erase(Key, "SecLevel");  // a missing value is written back by a real load
    // A copy for the real load, so its write-back cannot reach the registry the preview reads.
    FakeRegistry copy = registry;
    TOptions real(copy, Key);
    ASSERT_TRUE(real.Load());

    ReadOnlyRegistry view(registry);
    TOptions previewed(view, Key);
    ASSERT_TRUE(previewed.Load());

    // The preview sees the default for the missing level exactly as the real load does.
    EXPECT_EQ(FromRegistry(previewed), FromRegistry(real));
    EXPECT_EQ(previewed.SecLevel, 2);
    // The missing level stays missing in the previewed registry.
    EXPECT_FALSE(registry.Get(Key, "SecLevel"));
    EXPECT_TRUE(registry.Writes().empty());

    // A registry without the key is loaded as a first run with every default, yet the key is never
    // created.
    FakeRegistry empty;
    ReadOnlyRegistry emptyView(empty);
    TOptions defaults(emptyView, Key);
    ASSERT_TRUE(defaults.Load());
    EXPECT_TRUE(defaults.FirstRun);
    EXPECT_FALSE(empty.HasKey(Key));  // no key created
}

}  // namespace
}  // namespace brisora
