// Loading and saving the settings under the program's registry key.
#include "store/Options.h"

#include <stdexcept>
#include <utility>

#include "platform/Registry.h"

namespace brisora {

TOptions Options;

namespace {

// A stored number as the field takes it: the number itself, or what takes the place of one that
// is out of range.
using Usable = int32_t (*)(int32_t stored, int32_t current);

int32_t AnyNumber(int32_t stored, int32_t) { return stored; }

// A level outside 0..4 is wiped as the strongest one; loading it as a weaker default would be a
// silent downgrade of the wipe.
int32_t LevelOrStrongest(int32_t stored, int32_t) { return EffectiveSecLevel(stored); }

int32_t PeriodOrCurrent(int32_t stored, int32_t current) {
    return stored >= TOptions::MinDetectPeriod && stored <= TOptions::MaxDetectPeriod ? stored : current;
}

// Reads `name` on its own. A usable number is taken; a missing value, one of another type, or
// one out of range leaves `value` with what takes its place, written back so that the registry
// holds a usable value again. `result` is what the read found. False when a registry operation
// failed.
bool LoadNumber(IRegistryKey& key, const char* name, int32_t& value, Usable usable, RegistryResult& result) {
    int32_t stored = 0;
    result = key.ReadInteger(name, stored);
    switch (result) {
        case RegistryResult::Ok:
            value = usable(stored, value);
            return value == stored || key.WriteInteger(name, value);
        case RegistryResult::Missing:
        case RegistryResult::WrongType:
            return key.WriteInteger(name, value);
        default:
            return false;  // unreadable: nothing is known about it, so nothing is overwritten
    }
}

bool LoadNumber(IRegistryKey& key, const char* name, int32_t& value, Usable usable) {
    RegistryResult result{};
    return LoadNumber(key, name, value, usable, result);
}

// A boolean is any number, true when not 0.
bool LoadFlag(IRegistryKey& key, const char* name, bool& flag) {
    int32_t value = flag ? 1 : 0;
    const bool ok = LoadNumber(key, name, value, AnyNumber);
    flag = value != 0;
    return ok;
}

}  // namespace

TOptions::TOptions(IRegistry& registry, std::string keyPath) : registry_(&registry), keyPath_(std::move(keyPath)) {}

IRegistry& TOptions::Registry() const { return registry_ ? *registry_ : CurrentUserRegistry(); }

bool TOptions::Load() {
    std::unique_ptr<IRegistryKey> key = Registry().OpenOrCreateKey(keyPath_);
    if (!key) return false;

    int32_t level = SecLevel;
    bool ok = LoadNumber(*key, "SecLevel", level, LevelOrStrongest);
    SecLevel = static_cast<uint8_t>(level);

    RegistryResult period{};
    ok = LoadNumber(*key, "IEDetectPeriod", IEDetectPeriod, PeriodOrCurrent, period) && ok;
    FirstRun = period == RegistryResult::Missing;

    // Each one on its own: `&&` would skip the rest after a failure.
    for (const auto& [name, flag] : {std::pair<const char*, bool*>{"AutoCleanOnProgStartUp", &AutoCleanOnProgStartUp},
                                     {"RemoveAll", &RemoveAll},
                                     {"IEAutoDetection", &IEAutoDetection},
                                     {"ShowConfirms", &ShowConfirms},
                                     {"AutoStart", &AutoStart},
                                     {"ClearOnStartUp", &ClearOnStartUp},
                                     {"ShowCleanNotification", &ShowCleanNotification}})
        ok = LoadFlag(*key, name, *flag) && ok;
    for (const auto& [name, number] : {std::pair<const char*, uint32_t*>{"LastCleanTime", &LastCleanTime},
                                       {"LastCleanRemoved", &LastCleanRemoved},
                                       {"LastCleanLeft", &LastCleanLeft}}) {
        int32_t value = static_cast<int32_t>(*number);  // a DWORD's bits
        ok = LoadNumber(*key, name, value, AnyNumber) && ok;
        *number = static_cast<uint32_t>(value);
    }
    return ok;
}

void TOptions::Save() {
    const std::pair<const char*, int32_t> values[] = {
        {"SecLevel", SecLevel},
        {"IEDetectPeriod", IEDetectPeriod},
        {"IEAutoDetection", IEAutoDetection},
        {"ShowConfirms", ShowConfirms},
        {"AutoStart", AutoStart},
        {"ClearOnStartUp", ClearOnStartUp},
        {"RemoveAll", RemoveAll},
        {"AutoCleanOnProgStartUp", AutoCleanOnProgStartUp},
        {"ShowCleanNotification", ShowCleanNotification},
        {"LastCleanTime", static_cast<int32_t>(LastCleanTime)},
        {"LastCleanRemoved", static_cast<int32_t>(LastCleanRemoved)},
        {"LastCleanLeft", static_cast<int32_t>(LastCleanLeft)},
    };
    // A key that can't be opened fails the first write.
    std::unique_ptr<IRegistryKey> key = Registry().OpenOrCreateKey(keyPath_);
    for (const auto& [name, value] : values) {
        if (!key || !key->WriteInteger(name, value))
            throw std::runtime_error(std::string("Failed to set data for '") + name + "'");
    }
}

}  // namespace brisora
