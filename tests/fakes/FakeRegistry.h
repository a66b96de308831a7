// In-memory registry for native tests: any operation can be made to fail, and calls are counted.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Registry.h"

namespace brisora {

enum class RegistryOp { OpenKey, ValueExists, ReadInteger, WriteInteger, ReadString, WriteString, DeleteValue };

class FakeRegistry final : public IRegistry {
public:
    // Values of the types the program never writes, as another program or a hand edit may leave them.
    struct Binary {  // REG_BINARY
        std::vector<uint8_t> bytes;
        bool operator==(const Binary&) const = default;
    };
    struct Qword {  // REG_QWORD
        int64_t value;
        bool operator==(const Qword&) const = default;
    };
    // A 32-bit number (REG_DWORD) or text (REG_SZ), or one of the above.
    using Value = std::variant<int32_t, std::string, Binary, Qword>;

    std::unique_ptr<IRegistryKey> OpenOrCreateKey(const std::string& path) override;
    std::unique_ptr<IRegistryKey> OpenExistingKey(const std::string& path) override;

    // Makes `op` fail for the value `name` (any value when empty; for OpenKey, `name` is the key path).
    void FailOn(RegistryOp op, const std::string& name = {});
    int Calls(RegistryOp op) const;
    // Every successful write, in order: (value name, value).
    const std::vector<std::pair<std::string, Value>>& Writes() const { return writes_; }

    void Set(const std::string& key, const std::string& name, Value value);
    void Erase(const std::string& key, const std::string& name) { keys_[key].erase(name); }
    std::optional<Value> Get(const std::string& key, const std::string& name) const;
    bool HasKey(const std::string& key) const { return keys_.count(key) != 0; }
    size_t ValueCount(const std::string& key) const;

private:
    friend class FakeRegistryKey;
    bool Fails(RegistryOp op, const std::string& name);

    std::map<std::string, std::map<std::string, Value>> keys_;
    std::set<std::pair<RegistryOp, std::string>> failures_;
    std::map<RegistryOp, int> calls_;
    std::vector<std::pair<std::string, Value>> writes_;
};

}  // namespace brisora
