// No registry off Windows: every key fails to open, so settings stay at their defaults.
#include "platform/Registry.h"

namespace brisora {

namespace {
class NoRegistry final : public IRegistry {
public:
    std::unique_ptr<IRegistryKey> OpenOrCreateKey(const std::string&) override { return nullptr; }
    std::unique_ptr<IRegistryKey> OpenExistingKey(const std::string&) override { return nullptr; }
};
}  // namespace

IRegistry& CurrentUserRegistry() {
    static NoRegistry registry;
    return registry;
}

}  // namespace brisora
