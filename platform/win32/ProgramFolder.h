// The program's folder spelled in the 8-bit code page, so that the ANSI file API reaches its files.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brisora {

// `text` in the system's 8-bit code page, or nothing when some character has no exact equivalent
// there (no best-fit look-alikes, no '?').
std::optional<std::string> ToAnsiExactly(const std::wstring& text);

// `directory` (with its trailing separator) as the ANSI API can open it: itself when the code
// page holds every character, else its short (8.3) form from `shortFormOf` when that does.
// Raises std::runtime_error naming the folder when neither can be spelled.
std::string AnsiProgramFolder(const std::wstring& directory,
                              const std::function<std::wstring(const std::wstring&)>& shortFormOf);

// The system's short form of an existing path; empty on failure.
std::wstring ShortFormOf(const std::wstring& path);

// The directory of the running executable, with its trailing separator; empty on failure.
std::wstring ExecutableDirectoryWide();

}  // namespace brisora
