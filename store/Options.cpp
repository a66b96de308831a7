// Loading and saving the settings under the program's registry key.
#include "store/Options.h"

#include <stdexcept>
#include <utility>

#include "platform/Registry.h"

namespace brisora {

TOptions Options;

namespace {

enum class Step { Read, WroteBack, ReadFailed, WriteFailed };

// Reads `name` into `value`, or writes `value` when the registry has no such value.
Step ReadOrWriteBack(IRegistryKey& key, const char* name, int32_t& value) {
    int32_t stored = 0;
    switch (key.ReadInteger(name, stored)) {
        case RegistryResult::Ok: value = stored; return Step::Read;
        case RegistryResult::Missing: return key.WriteInteger(name, value) ? Step::WroteBack : Step::WriteFailed;
        default: return Step::ReadFailed;
    }
}

// The level's byte. Levels outside 0..4 are kept (wiping treats them as the strongest), but one
// that doesn't fit the byte would otherwise land there as a weaker level (256 as 0, a plain
// delete).
uint8_t LevelByte(int32_t level) {
    return level >= 0 && level <= 0xFF ? static_cast<uint8_t>(level) : static_cast<uint8_t>(slDoD);
}

bool Succeeded(Step step) { return step == Step::Read || step == Step::WroteBack; }

bool ReadOrWriteBack(IRegistryKey& key, const char* name, bool& flag) {
    int32_t value = flag ? 1 : 0;
    Step step = ReadOrWriteBack(key, name, value);
    if (step == Step::Read) flag = value != 0;
    return Succeeded(step);
}

}  // namespace

TOptions::TOptions(IRegistry& registry, std::string keyPath) : registry_(&registry), keyPath_(std::move(keyPath)) {}

IRegistry& TOptions::Registry() const { return registry_ ? *registry_ : CurrentUserRegistry(); }

bool TOptions::Load() {
    std::unique_ptr<IRegistryKey> key = Registry().OpenOrCreateKey(keyPath_);
    if (!key) return false;

    int32_t level = SecLevel;
    Step levelStep = ReadOrWriteBack(*key, "SecLevel", level);
    if (levelStep == Step::Read) SecLevel = LevelByte(level);
    if (!Succeeded(levelStep)) return false;

    Step periodStep = ReadOrWriteBack(*key, "IEDetectPeriod", IEDetectPeriod);
    FirstRun = periodStep == Step::WroteBack || periodStep == Step::WriteFailed;
    if (!Succeeded(periodStep)) return false;

    return ReadOrWriteBack(*key, "AutoCleanOnProgStartUp", AutoCleanOnProgStartUp) &&
           ReadOrWriteBack(*key, "RemoveAll", RemoveAll) &&
           ReadOrWriteBack(*key, "IEAutoDetection", IEAutoDetection) &&
           ReadOrWriteBack(*key, "ShowConfirms", ShowConfirms) && ReadOrWriteBack(*key, "AutoStart", AutoStart) &&
           ReadOrWriteBack(*key, "ClearOnStartUp", ClearOnStartUp);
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
    };
    // A key that can't be opened fails the first write.
    std::unique_ptr<IRegistryKey> key = Registry().OpenOrCreateKey(keyPath_);
    for (const auto& [name, value] : values) {
        if (!key || !key->WriteInteger(name, value))
            throw std::runtime_error(std::string("Failed to set data for '") + name + "'");
    }
}

}  // namespace brisora
