// The current user's registry through the ANSI registry API.
#include "platform/Registry.h"

#include <windows.h>

#include <algorithm>

namespace brisora {

namespace {

// Lets unique_ptr close the key with RegCloseKey when the RegistryKeyWin32 that owns it is
// destroyed.
struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Each instance owns one open key, and every read and write names a value under it as an 8-bit
// string, through the ANSI calls.
class RegistryKeyWin32 final : public IRegistryKey {
public:
    explicit RegistryKeyWin32(UniqueKey key) : key_(std::move(key)) {}

    bool ValueExists(const std::string& name) override {
        return RegQueryValueExA(key_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    // One call into a 4-byte buffer, and `value` is set only on Ok. A string or a QWORD value
    // gives WrongType. Negative numbers come back through the unsigned DWORD, so 0xFFFFFFFF reads
    // as -1.
    RegistryResult ReadInteger(const std::string& name, int32_t& value) override {
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        LONG status = RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
        if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
        // ERROR_MORE_DATA still reports the type: a longer value is never a 32-bit number.
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return RegistryResult::Failed;
        if (type != REG_DWORD || status == ERROR_MORE_DATA || size != sizeof data) return RegistryResult::WrongType;
        value = static_cast<int32_t>(data);
        return RegistryResult::Ok;
    }

    // The int32 is stored bit for bit as REG_DWORD: -1 is written as 0xFFFFFFFF, and ReadInteger
    // turns it back into -1.
    bool WriteInteger(const std::string& name, int32_t value) override {
        DWORD data = static_cast<DWORD>(value);
        return RegSetValueExA(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                              sizeof data) == ERROR_SUCCESS;
    }

    // Each attempt makes two calls. The first asks only for the type and byte size; the second
    // reads into a buffer one byte longer than that size.
    RegistryResult ReadString(const std::string& name, std::string& value) override {
        // The value may change between the size query and the read: retry while it grows.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            LONG status = RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
            if (status == ERROR_FILE_NOT_FOUND) return RegistryResult::Missing;
            if (status != ERROR_SUCCESS) return RegistryResult::Failed;
            if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryResult::WrongType;
            std::string buffer(size + 1, '\0');  // room for a terminator the stored data may lack
            DWORD got = size;
            status = RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                      &got);
            // The value grew after the size query, so the next attempt asks for its size again.
            if (status == ERROR_MORE_DATA) continue;
            if (status != ERROR_SUCCESS) return RegistryResult::Failed;
            if (type != REG_SZ && type != REG_EXPAND_SZ) return RegistryResult::WrongType;
            // Keeps the bytes before the first NUL within the reported size. Stored "abc\0" gives
            // got 4 and find 3, so "abc". Data without a terminator keeps all `got` bytes, because
            // the extra byte is the first NUL.
            buffer.resize(std::min<size_t>(got, buffer.find('\0')));  // without the terminator(s)
            value = std::move(buffer);
            return RegistryResult::Ok;
        }
        // Every one of the four attempts saw the value grow between its two calls.
        return RegistryResult::Failed;
    }

    // The length counts the terminating NUL, as REG_SZ data stores it. A value holding an embedded
    // NUL is stored whole but cut at that NUL when read back.
    bool WriteString(const std::string& name, const std::string& value) override {
        return RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    }

    // A value that is already absent counts as deleted, so deleting it twice succeeds.
    bool DeleteValue(const std::string& name) override {
        LONG status = RegDeleteValueA(key_.get(), name.c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }

private:
    UniqueKey key_;
};

class RegistryWin32 final : public IRegistry {
public:
    std::unique_ptr<IRegistryKey> OpenOrCreateKey(const std::string& path) override {
        HKEY key = nullptr;
        // Opens the key under HKEY_CURRENT_USER with full access, creating it when it is absent.
        // Returns null on any failure.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return std::make_unique<RegistryKeyWin32>(UniqueKey(key));
    }

    std::unique_ptr<IRegistryKey> OpenExistingKey(const std::string& path) override {
        HKEY key = nullptr;
        // Read access only, and nothing is created, so writes through the result fail. Returns
        // null when the key is absent or can't be opened.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
        return std::make_unique<RegistryKeyWin32>(UniqueKey(key));
    }
};

}  // namespace

// One process-wide instance, built on the first call. It keeps no state; each open key lives in
// the object returned for it.
IRegistry& CurrentUserRegistry() {
    static RegistryWin32 registry;
    return registry;
}

}  // namespace brisora
