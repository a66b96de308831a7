// Text from a file or a command line as the console may show it: no control character raw.
#pragma once

#include <string>
#include <string_view>

namespace brisora::cli {

// `text` with each control character (0x00-0x1F, 0x7F) written as \xNN: a CR or LF would split
// a line of a listing, a TAB a field, and ESC would drive the terminal.
inline std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace brisora::cli
