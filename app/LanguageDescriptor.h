// The built-in language's descriptors, carried as resources for a localization kit that stays
// dormant: no language file is ever loaded and every text is the built-in English.
//
// Layout (little-endian, no padding):
//   offset 0  char[4]  magic: "KEXE" for the executable's descriptor, "LDLL" for the library's
//   offset 4  uint32   format number, 1
//   offset 8  uint32   locale, 0 (the built-in language)
//   offset 12 uint32   length n of the language name
//   offset 16 char[n]  the language name, "English", without a terminator
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brisora {

inline constexpr char ExeDescriptorName[] = "_KRH_EXESETTINGS";
inline constexpr char LibDescriptorName[] = "_KRH_LIBSETTINGS";
inline constexpr char ExeDescriptorMagic[] = "KEXE";
inline constexpr char LibDescriptorMagic[] = "LDLL";
inline constexpr uint32_t LanguageDescriptorFormat = 1;

struct TLanguageDescriptor {
    uint32_t Locale = 0;
    std::string LanguageName;
};

// The descriptor in `bytes`, or none when the magic is not `magic`, the format is not 1, or
// the data is cut short or longer than its name.
std::optional<TLanguageDescriptor> ParseLanguageDescriptor(std::string_view bytes, std::string_view magic);

}  // namespace brisora
