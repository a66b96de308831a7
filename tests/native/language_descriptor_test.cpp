// The language descriptors' reader: the built-in layout is read; damaged data is refused.
#include <gtest/gtest.h>

#include <string>

#include "app/LanguageDescriptor.h"

namespace brisora {
namespace {

// "KEXE", format 1, locale 0, name length 7, "English" (little-endian).
const std::string kExe("KEXE\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00" "English", 23);

// The unchanged bytes, read with the magic they carry, give format 1, locale 0 and the seven-byte
// name that the length field announces.
TEST(LanguageDescriptor, ReadsTheBuiltInLanguage) {
    const auto exe = ParseLanguageDescriptor(kExe, ExeDescriptorMagic);
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(exe->Locale, 0u);
    EXPECT_EQ(exe->LanguageName, "English");
    // The same bytes under the library magic; bytes 8 and 9 are the low two bytes of the
    // little-endian locale, so 09 04 reads as 0x409.
    std::string lib = kExe;
    lib.replace(0, 4, "LDLL");
    lib[8] = '\x09';  // a locale of 0x409 is read as such
    lib[9] = '\x04';
    const auto read = ParseLanguageDescriptor(lib, LibDescriptorMagic);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Locale, 0x409u);
}

TEST(LanguageDescriptor, RefusesDamagedData) {
    struct Damage {
        const char* name;
        std::string bytes;
        const char* magic;
    };
    // Each case differs from a valid descriptor in one way only, so a refusal can only come from
    // that difference.
    const Damage cases[] = {
        {"empty", "", ExeDescriptorMagic},
        {"other magic", kExe, LibDescriptorMagic},
        {"format 2", std::string(kExe).replace(4, 1, "\x02"), ExeDescriptorMagic},
        {"format 1 << 8", std::string(kExe).replace(4, 2, std::string("\x00\x01", 2)), ExeDescriptorMagic},
        {"cut in the header", kExe.substr(0, 10), ExeDescriptorMagic},
        {"cut in the name", kExe.substr(0, 20), ExeDescriptorMagic},
        {"name length beyond the data", std::string(kExe).replace(12, 1, "\xff"), ExeDescriptorMagic},
        {"bytes after the name", kExe + "!", ExeDescriptorMagic},
    };
    // The case name goes into the failure message, because a bare loop would not show which
    // damaged input was accepted.
    for (const Damage& c : cases) EXPECT_FALSE(ParseLanguageDescriptor(c.bytes, c.magic).has_value()) << c.name;
}

}  // namespace
}  // namespace brisora
