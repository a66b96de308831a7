// Spelling the program's folder in the ANSI code page: exact names, else short names, else an error.
#include "platform/win32/ProgramFolder.h"

#include <windows.h>

#include <stdexcept>

namespace brisora {

namespace {

// Lossy on purpose ('?' for what the code page lacks): only for naming the folder in an error.
std::string ToAnsiForDisplay(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

std::optional<std::string> ToAnsiExactly(const std::wstring& text) {
    if (text.empty()) return std::string();
    // UTF-8 as the code page takes neither flag nor the default-character report, and spells
    // every valid text anyway.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int wideLength = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_ACP, flags, text.data(), wideLength, nullptr, 0, nullptr, usedDefaultOut);
    if (size <= 0 || usedDefault) return std::nullopt;
    std::string out(size, '\0');
    if (WideCharToMultiByte(CP_ACP, flags, text.data(), wideLength, out.data(), size, nullptr, usedDefaultOut) != size ||
        usedDefault)
        return std::nullopt;

    // The proof: it reads back as the same name.
    std::wstring back(text.size(), L'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, out.data(), static_cast<int>(out.size()), back.data(), wideLength) !=
            wideLength ||
        back != text)
        return std::nullopt;
    return out;
}

std::optional<std::string> AnsiSpelling(const std::wstring& path, const ShortFormFunction& shortFormOf) {
    if (auto exact = ToAnsiExactly(path)) return exact;
    // The short form stays valid wherever the program is installed, as long as the volume makes
    // 8.3 names (which can be turned off on NTFS).
    const std::wstring shortForm = shortFormOf(path);
    if (shortForm.empty()) return std::nullopt;
    return ToAnsiExactly(shortForm);
}

std::string AnsiProgramFolder(const std::wstring& directory, const ShortFormFunction& shortFormOf) {
    if (auto spelled = AnsiSpelling(directory, shortFormOf)) return *spelled;
    throw std::runtime_error("The program's folder " + ToAnsiForDisplay(directory) +
                             " has a name that the system's code page can't spell, and no short name that it "
                             "can: blist.dat can't be read or saved there. Move the program to another folder.");
}

std::string AnsiProgramPath(const std::wstring& exePath, const ShortFormFunction& shortFormOf) {
    if (auto spelled = AnsiSpelling(exePath, shortFormOf)) return *spelled;
    const std::wstring folder = exePath.substr(0, exePath.find_last_of(L"\\/") + 1);
    throw std::runtime_error("The program's folder " + ToAnsiForDisplay(folder) +
                             " has a name that the system's code page can't spell, and no short name that it "
                             "can: Windows can't be told to start the program from there, so it won't start "
                             "with Windows. Move the program to another folder.");
}

std::string AnsiExecutablePath() {
    const std::wstring path = ExecutablePathWide();
    if (path.empty()) throw std::runtime_error("Cannot find the program's own path");
    return AnsiProgramPath(path, ShortFormOf);
}

std::wstring ShortFormOf(const std::wstring& path) {
    DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring out(size, L'\0');
    DWORD length = GetShortPathNameW(path.c_str(), out.data(), size);
    if (length == 0 || length >= size) return {};
    out.resize(length);
    return out;
}

std::wstring ExecutablePathWide() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) return {};  // beyond the longest path Windows has
        path.resize(path.size() * 2);         // truncated: try again with more room
    }
}

std::wstring ExecutableDirectoryWide() {
    const std::wstring path = ExecutablePathWide();
    if (path.empty()) return {};
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace brisora
