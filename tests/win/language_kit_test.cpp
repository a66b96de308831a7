// The two language descriptors as the built program carries them: their exact bytes, and the
// kit's reading of them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/LanguageKit.h"

namespace brisora {
namespace {

// Beside this test in the build's bin folder.
std::string ProgramPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of("\\/") + 1) + "brisora.exe";
}

std::string Resource(HMODULE module, const char* name) {
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (!found) return "<missing>";
    const void* data = LockResource(LoadResource(module, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

TEST(LanguageKit, TheProgramCarriesBothDescriptorsByteForByte) {
    HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << ProgramPath();
    // magic, format 1, locale 0, name length 7, "English": little-endian, no terminator.
    EXPECT_EQ(Resource(program, "_KRH_EXESETTINGS"),
              std::string("KEXE\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00" "English", 23));
    EXPECT_EQ(Resource(program, "_KRH_LIBSETTINGS"),
              std::string("LDLL\x01\x00\x00\x00\x00\x00\x00\x00\x07\x00\x00\x00" "English", 23));
    FreeLibrary(program);
}

TEST(LanguageKit, ReadsItsOwnDescriptors) {
    const TLanguageKit& kit = LoadLanguageKit();  // this test links the program's resources
    ASSERT_TRUE(kit.Exe.has_value());
    ASSERT_TRUE(kit.Lib.has_value());
    EXPECT_EQ(kit.Exe->LanguageName, "English");
    EXPECT_EQ(kit.Lib->Locale, 0u);
}

}  // namespace
}  // namespace brisora
