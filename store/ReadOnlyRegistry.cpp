// Reads pass through to the real key (or find nothing); writes and deletes are dropped.
#include "store/ReadOnlyRegistry.h"

namespace brisora {

namespace {

// Wraps another registry so that settings can be read while nothing is changed. Each key handed
// out forwards reads and reports writes and deletes as done. OpenOrCreateKey never creates a key:
// it wraps even a null result, so a missing key reads every value as Missing. OpenExistingKey
// returns null instead. For example, TOptions::Load on a missing key writes back each default
// "successfully", returns true, and leaves the registry untouched.
class ReadOnlyKey final : public IRegistryKey {
public:
    explicit ReadOnlyKey(std::unique_ptr<IRegistryKey> inner) : inner_(std::move(inner)) {}

    bool ValueExists(const std::string& name) override { return inner_ && inner_->ValueExists(name); }
    RegistryResult ReadInteger(const std::string& name, int32_t& value) override {
        return inner_ ? inner_->ReadInteger(name, value) : RegistryResult::Missing;
    }
    RegistryResult ReadString(const std::string& name, std::string& value) override {
        return inner_ ? inner_->ReadString(name, value) : RegistryResult::Missing;
    }
    // Returning true means callers such as TOptions::Save never raise.
    bool WriteInteger(const std::string&, int32_t) override { return true; }
    bool WriteString(const std::string&, const std::string&) override { return true; }
    bool DeleteValue(const std::string&) override { return true; }

private:
    std::unique_ptr<IRegistryKey> inner_;  // null: the key doesn't exist
};

}  // namespace

std::unique_ptr<IRegistryKey> ReadOnlyRegistry::OpenOrCreateKey(const std::string& path) {
    return std::make_unique<ReadOnlyKey>(inner_.OpenExistingKey(path));
}

std::unique_ptr<IRegistryKey> ReadOnlyRegistry::OpenExistingKey(const std::string& path) {
    std::unique_ptr<IRegistryKey> inner = inner_.OpenExistingKey(path);
    if (!inner) return nullptr;
    return std::make_unique<ReadOnlyKey>(std::move(inner));
}

}  // namespace brisora
