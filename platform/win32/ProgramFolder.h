// The program's folder spelled in the 8-bit code page, so that the ANSI file API reaches its files.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace brisora {

// `text` in the system's 8-bit code page, or nothing when some character has no exact equivalent
// there (no best-fit look-alikes, no '?').
std::optional<std::string> ToAnsiExactly(const std::wstring& text);

using ShortFormFunction = std::function<std::wstring(const std::wstring&)>;

// `path` as the ANSI API can open it: itself when the code page holds every character, else its
// short (8.3) form from `shortFormOf` when that does; nothing when neither can be spelled.
std::optional<std::string> AnsiSpelling(const std::wstring& path, const ShortFormFunction& shortFormOf);

// `directory` (with its trailing separator) spelled as AnsiSpelling does. Raises
// std::runtime_error naming the folder when it can't be spelled.
std::string AnsiProgramFolder(const std::wstring& directory, const ShortFormFunction& shortFormOf);

// The program's own file `exePath` spelled as AnsiSpelling does, for a command that starts it
// (the Run value). Raises std::runtime_error naming the folder when it can't be spelled.
std::string AnsiProgramPath(const std::wstring& exePath, const ShortFormFunction& shortFormOf);

// The running executable's path as AnsiProgramPath spells it (the ANSI call would answer '?'
// for whatever the code page lacks, a path to nowhere).
std::string AnsiExecutablePath();

// The system's short form of an existing path; empty on failure.
std::wstring ShortFormOf(const std::wstring& path);

// The running executable's full path; empty on failure.
std::wstring ExecutablePathWide();

// The directory of the running executable, with its trailing separator; empty on failure.
std::wstring ExecutableDirectoryWide();

}  // namespace brisora
