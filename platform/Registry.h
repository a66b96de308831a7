// The current user's registry as the settings and the Run value need it: keys, 32-bit numbers, strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brisora {

// Where the per-user start-up commands live (the preferences put the program's own there).
inline constexpr char RunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

enum class RegistryResult {
    Ok,
    Missing,    // no value of that name
    WrongType,  // a value of that name exists, but of another type than the one asked for
    Failed,     // any other failure of the read
};

// One open key; released = closed.
class IRegistryKey {
public:
    virtual ~IRegistryKey() = default;

    virtual bool ValueExists(const std::string& name) = 0;
    // A 32-bit number (REG_DWORD) only.
    virtual RegistryResult ReadInteger(const std::string& name, int32_t& value) = 0;
    virtual bool WriteInteger(const std::string& name, int32_t value) = 0;
    // REG_SZ or REG_EXPAND_SZ (not expanded), without its terminator.
    virtual RegistryResult ReadString(const std::string& name, std::string& value) = 0;
    virtual bool WriteString(const std::string& name, const std::string& value) = 0;
    // True when the value is gone afterwards, also when there was none.
    virtual bool DeleteValue(const std::string& name) = 0;
};

class IRegistry {
public:
    virtual ~IRegistry() = default;
    // `path` under HKEY_CURRENT_USER, opened for full access and created when missing; null on failure.
    virtual std::unique_ptr<IRegistryKey> OpenOrCreateKey(const std::string& path) = 0;
    // `path` under HKEY_CURRENT_USER for reading only; null when it doesn't exist or can't be
    // opened. Nothing is created.
    virtual std::unique_ptr<IRegistryKey> OpenExistingKey(const std::string& path) = 0;
};

// The system's own registry (on systems without one every open fails).
IRegistry& CurrentUserRegistry();

}  // namespace brisora
