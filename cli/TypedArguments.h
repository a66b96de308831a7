// The command line as the user typed it, before the ANSI code page turned what it lacks into '?'.
#pragma once

#include <string>
#include <vector>

namespace brisora::cli {

// The arguments after the program's name, in UTF-8, one for each of main's `argc - 1`; empty when
// the wide command line can't be read or splits into another number of arguments.
std::vector<std::string> TypedArguments(int argc);

// UTF-8 and UTF-16 both ways, and the ANSI code page's text in UTF-8; invalid input gives an
// empty result.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
std::string Utf8FromAnsi(const std::string& text);

}  // namespace brisora::cli
