// A view of a registry in which writes seem to succeed and change nothing: the settings load
// exactly as at program start (defaults for missing values included), the registry untouched.
#pragma once

#include "platform/Registry.h"

namespace brisora {

class ReadOnlyRegistry final : public IRegistry {
public:
    explicit ReadOnlyRegistry(IRegistry& inner) : inner_(inner) {}

    // The existing key for reading; a missing key reads as empty. Never creates anything.
    std::unique_ptr<IRegistryKey> OpenOrCreateKey(const std::string& path) override;
    std::unique_ptr<IRegistryKey> OpenExistingKey(const std::string& path) override;

private:
    IRegistry& inner_;
};

}  // namespace brisora
