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
    // The detection periods the preferences offer; a stored period outside them is broken.
    static constexpr int32_t MinDetectPeriod = 1, MaxDetectPeriod = 600;

    // The defaults; kept under DefaultKeyPath of the current user's registry. Touches no registry.
    TOptions() = default;
    // Kept under `keyPath` of `registry` instead (tests).
    TOptions(IRegistry& registry, std::string keyPath);

    uint8_t SecLevel = slRandomWipe;  // a TSecLevel in one byte
    int32_t IEDetectPeriod = 5;  // seconds, MinDetectPeriod..MaxDetectPeriod when loaded
    bool AutoStart = true;
    bool ShowConfirms = true;
    bool IEAutoDetection = false;
    bool ClearOnStartUp = false;
    bool RemoveAll = false;
    bool AutoCleanOnProgStartUp = false;
    bool ShowCleanNotification = true;  // a tray notification after a clean that showed no window
    // What the last clean did, as counts and a time only (never a site, an address or a path):
    // seconds since 1970 (UTC, 0 = no clean yet), traces removed, files left in place.
    uint32_t LastCleanTime = 0;
    uint32_t LastCleanRemoved = 0;
    uint32_t LastCleanLeft = 0;
    std::string Version = BRISORA_VERSION_TEXT;  // not stored
    bool FirstRun = true;  // not stored: the registry held no "IEDetectPeriod" at the load

    // Reads each stored value on its own, so that one broken value never costs the others theirs.
    // A missing value, or one that is no 32-bit number (text, binary, 8 bytes) or out of range,
    // keeps the field's current value and that is written back. The exception is a level outside
    // 0..4: wiping treats it as the strongest level, so it loads (and is written back) as slDoD,
    // never as a weaker default. A read that fails outright leaves the field and the registry as
    // they were. FirstRun follows "IEDetectPeriod" alone: true only when it was missing. False
    // when any registry operation failed; never raises.
    bool Load();

    // Writes every stored value. The first failing write raises std::runtime_error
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
