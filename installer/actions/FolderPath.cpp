// Folder names compared as the file system compares them.
#include "FolderPath.h"

#include <windows.h>

namespace brisora::package {

namespace {

bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix) {
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

// The short (8.3) form of an existing folder, or empty. The program spells its own folder that
// way when the 8-bit code page can't, so its Run value may too.
std::wstring ShortForm(const std::wstring& folder) {
    const DWORD size = GetShortPathNameW(folder.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring shortForm(size, L'\0');
    const DWORD length = GetShortPathNameW(folder.c_str(), shortForm.data(), size);
    if (length == 0 || length >= size) return {};
    shortForm.resize(length);
    return shortForm;
}

}  // namespace

std::wstring NormalizedFolder(const std::wstring& argument) {
    const DWORD size = GetFullPathNameW(argument.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(argument.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    if (full.back() != L'\\') full += L'\\';
    return full;
}

bool LiesIn(const std::wstring& path, const std::wstring& folder) {
    if (folder.empty()) return false;
    if (StartsWithIgnoringCase(path, folder)) return true;
    const std::wstring shortFolder = ShortForm(folder);
    return !shortFolder.empty() && StartsWithIgnoringCase(path, shortFolder);
}

}  // namespace brisora::package
