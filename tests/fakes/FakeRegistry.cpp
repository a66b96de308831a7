// In-memory registry for native tests.
#include "fakes/FakeRegistry.h"

namespace brisora {

// Holds only a path and reaches the values through the registry on each call, so writes made
// through FakeRegistry::Set are seen at once.
class FakeRegistryKey final : public IRegistryKey {
public:
    FakeRegistryKey(FakeRegistry& registry, std::string path) : registry_(registry), path_(std::move(path)) {}

    bool ValueExists(const std::string& name) override {
        // An injected failure looks just like a missing value.
        if (registry_.Fails(RegistryOp::ValueExists, name)) return false;
        return Values().count(name) != 0;
    }

    RegistryResult ReadInteger(const std::string& name, int32_t& value) override {
        if (registry_.Fails(RegistryOp::ReadInteger, name)) return RegistryResult::Failed;
        auto found = Values().find(name);
        if (found == Values().end()) return RegistryResult::Missing;
        // A value of another type, such as a Qword read as an integer, gives WrongType. On every
        // result but Ok, `value` is left untouched.
        if (!std::holds_alternative<int32_t>(found->second)) return RegistryResult::WrongType;
        value = std::get<int32_t>(found->second);
        return RegistryResult::Ok;
    }

    bool WriteInteger(const std::string& name, int32_t value) override { return Write(RegistryOp::WriteInteger, name, value); }

    RegistryResult ReadString(const std::string& name, std::string& value) override {
        if (registry_.Fails(RegistryOp::ReadString, name)) return RegistryResult::Failed;
        auto found = Values().find(name);
        if (found == Values().end()) return RegistryResult::Missing;
        if (!std::holds_alternative<std::string>(found->second)) return RegistryResult::WrongType;
        value = std::get<std::string>(found->second);
        return RegistryResult::Ok;
    }

    bool WriteString(const std::string& name, const std::string& value) override {
        return Write(RegistryOp::WriteString, name, value);
    }

    bool DeleteValue(const std::string& name) override {
        if (registry_.Fails(RegistryOp::DeleteValue, name)) return false;
        // Deleting a missing value still succeeds.
        Values().erase(name);
        return true;
    }

private:
    // Uses operator[], so any access makes the key exist in keys_ if it is absent.
    std::map<std::string, FakeRegistry::Value>& Values() { return registry_.keys_[path_]; }

    // Only writes that succeed are stored and appended to writes_. A failed write leaves both
    // unchanged.
    bool Write(RegistryOp op, const std::string& name, FakeRegistry::Value value) {
        if (registry_.Fails(op, name)) return false;
        Values()[name] = value;
        registry_.writes_.emplace_back(name, std::move(value));
        return true;
    }

    FakeRegistry& registry_;
    std::string path_;
};

std::unique_ptr<IRegistryKey> FakeRegistry::OpenOrCreateKey(const std::string& path) {
    // For OpenKey, the key path takes the place of the value name in the failure check.
    if (Fails(RegistryOp::OpenKey, path)) return nullptr;
    // The key exists from this point on, even if nothing is ever written to it, so HasKey reports
    // true.
    keys_[path];
    return std::make_unique<FakeRegistryKey>(*this, path);
}

std::unique_ptr<IRegistryKey> FakeRegistry::OpenExistingKey(const std::string& path) {
    // A key that was never created or set gives null instead of being made.
    if (Fails(RegistryOp::OpenKey, path) || keys_.count(path) == 0) return nullptr;
    return std::make_unique<FakeRegistryKey>(*this, path);
}

// A repeated FailOn for the same pair changes nothing, since failures_ is a set.
void FakeRegistry::FailOn(RegistryOp op, const std::string& name) { failures_.emplace(op, name); }

int FakeRegistry::Calls(RegistryOp op) const {
    auto found = calls_.find(op);
    return found == calls_.end() ? 0 : found->second;
}

void FakeRegistry::Set(const std::string& key, const std::string& name, Value value) {
    // Bypasses failures, call counts and the Writes log; this is how a test sets up existing
    // state.
    keys_[key][name] = std::move(value);
}

std::optional<FakeRegistry::Value> FakeRegistry::Get(const std::string& key, const std::string& name) const {
    auto foundKey = keys_.find(key);
    if (foundKey == keys_.end()) return std::nullopt;
    auto found = foundKey->second.find(name);
    if (found == foundKey->second.end()) return std::nullopt;
    return found->second;
}

size_t FakeRegistry::ValueCount(const std::string& key) const {
    auto found = keys_.find(key);
    return found == keys_.end() ? 0 : found->second.size();
}

bool FakeRegistry::Fails(RegistryOp op, const std::string& name) {
    ++calls_[op];
    // Calls are counted before the check, failing ones included. A failure registered with an
    // empty name matches every name for that op.
    return failures_.count({op, name}) != 0 || failures_.count({op, std::string()}) != 0;
}

}  // namespace brisora
