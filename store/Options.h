// The program's settings: their defaults, and their home in the current user's registry.
#pragma once

#include <cstdint>
#include <string>

#include "BrisoraVersion.h"  // generated from the project version
#include "base/SecLevel.h"

namespace brisora {

class IRegistry;

class TOptions {
public:
    static constexpr char DefaultKeyPath[] = "Software\\Halvorn\\Brisora";

    // The defaults; kept under DefaultKeyPath of the current user's registry. Touches no registry.
    TOptions() = default;
    // Kept under `keyPath` of `registry` instead (tests).
    TOptions(IRegistry& registry, std::string keyPath);

    uint8_t SecLevel = slRandomWipe;  // a TSecLevel in one byte; not range-checked here
    int32_t IEDetectPeriod = 5;  // seconds
    bool AutoStart = true;
    bool ShowConfirms = true;
    bool IEAutoDetection = false;
    bool ClearOnStartUp = false;
    bool RemoveAll = false;
    bool AutoCleanOnProgStartUp = false;
    std::string Version = BRISORA_VERSION_TEXT;  // not stored
    bool FirstRun = true;  // not stored: the registry held no "IEDetectPeriod" at the load

    // Reads every stored value and writes the current value of each missing one back. The first
    // failing registry operation ends the load with the rest left as they were; false then.
    // Never raises.
    bool Load();

    // Writes the eight stored values. The first failing write raises std::runtime_error
    // "Failed to set data for '<name>'" and leaves the later values unwritten.
    void Save();

private:
    IRegistry& Registry() const;

    IRegistry* registry_ = nullptr;  // null: the current user's
    std::string keyPath_ = DefaultKeyPath;
};

// The one settings object of the process.
extern TOptions Options;

}  // namespace brisora
