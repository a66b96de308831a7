// Parsing of cacheseed's fixture format (described in main.cpp and README.md).
#include "tools/cacheseed/Fixture.h"

#include <charconv>

namespace brisora::cacheseed {

namespace {

// Fields are separated by blanks or tabs only: bytes 0x80-0xFF are ordinary URL bytes.
std::vector<std::string> SplitFields(const std::string& line) {
    // Each pass skips a run of blanks or tabs, then takes everything up to the next blank, tab or
    // end; for example " a\tb " gives {"a", "b"}, and an empty or all-blank line gives no fields.
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos == line.size()) break;
        const size_t end = line.find_first_of(" \t", pos);
        fields.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? line.size() : end;
    }
    return fields;
}

bool ParseSize(const std::string& text, uint64_t& size) {
    const char* end = text.data() + text.size();
    // Only plain digits pass: "12k" stops early so ptr != end, "-1" and "" fail, and a value
    // beyond uint64_t reports result_out_of_range.
    auto [ptr, ec] = std::from_chars(text.data(), end, size);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::vector<FixtureEntry> ParseFixture(std::istream& in, std::vector<FixtureError>& errors) {
    std::vector<FixtureEntry> entries;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Dropping a trailing CR keeps CRLF fixtures working, where "10\r" would otherwise fail
        // ParseSize.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = SplitFields(line);
        // SplitFields never yields an empty field, so fields[0][0] exists; "#" marks a comment
        // only at the start of the first field.
        if (fields.empty() || fields[0][0] == '#') continue;
        FixtureEntry entry;
        entry.line = number;
        const std::string& kind = fields[0];
        // Each kind needs exactly its field count, so a line with an extra field is reported, not
        // truncated.
        if (kind == "content" && fields.size() == 4 && ParseSize(fields[3], entry.fileSize)) {
            entry.kind = EntryKind::Content;
            entry.url = fields[1];
            entry.fileName = fields[2];
        } else if (kind == "cookie" && fields.size() == 3 && fields[2].find('=') != std::string::npos) {
            entry.kind = EntryKind::Cookie;
            entry.url = fields[1];
            entry.cookie = fields[2];
        } else if (kind == "history" && fields.size() == 2) {
            entry.kind = EntryKind::History;
            entry.url = fields[1];
        } else {
            errors.push_back({number, "expected 'content URL NAME SIZE', 'cookie URL NAME=VALUE' or 'history URL'"});
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace brisora::cacheseed
