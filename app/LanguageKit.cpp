// The descriptors out of the executable's RCDATA resources.
#include "app/LanguageKit.h"

#include <windows.h>

#include <string_view>

namespace brisora {

namespace {
// Resource memory belongs to the loaded module: nothing to free.
std::string_view ResourceBytes(const char* name) {
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, name, MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    if (!resource) return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const char*>(data), SizeofResource(module, resource)};
}
}  // namespace

const TLanguageKit& LoadLanguageKit() noexcept {
    static TLanguageKit kit;  // the process's one kit; read again on each call
    kit.Exe = ParseLanguageDescriptor(ResourceBytes(ExeDescriptorName), ExeDescriptorMagic);
    kit.Lib = ParseLanguageDescriptor(ResourceBytes(LibDescriptorName), LibDescriptorMagic);
    return kit;
}

}  // namespace brisora
