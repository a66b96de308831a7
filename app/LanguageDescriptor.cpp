// Reading one language descriptor.
#include "app/LanguageDescriptor.h"

namespace brisora {

namespace {
// Reads four bytes little-endian: the byte at offset+3 is shifted in first and ends as the high
// byte. The caller must ensure offset+4 fits in bytes.
uint32_t ReadUint32(std::string_view bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}
}  // namespace

std::optional<TLanguageDescriptor> ParseLanguageDescriptor(std::string_view bytes, std::string_view magic) {
    constexpr size_t HeaderSize = 16;
    if (magic.size() != 4 || bytes.size() < HeaderSize || bytes.substr(0, 4) != magic) return std::nullopt;
    if (ReadUint32(bytes, 4) != LanguageDescriptorFormat) return std::nullopt;
    const uint32_t nameLength = ReadUint32(bytes, 12);
    // The earlier size check guarantees at least 16 bytes, so this subtraction cannot wrap. The
    // name must fill the rest exactly: "English" needs 23 bytes in all.
    if (bytes.size() - HeaderSize != nameLength) return std::nullopt;
    return TLanguageDescriptor{ReadUint32(bytes, 8), std::string(bytes.substr(HeaderSize))};
}

}  // namespace brisora
