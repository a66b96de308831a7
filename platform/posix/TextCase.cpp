// Locale lower case and order off Windows: fixed Windows-1252 rules (see platform/TextCase.h).
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace brisora {

namespace {

unsigned char Lower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

// Primary weights: punctuation and symbols (by byte) < digits < letters; thorn follows z.
constexpr uint16_t kDigitWeight = 0x200;
constexpr uint16_t kLetterWeight = 0x300;
constexpr uint16_t kThornWeight = kLetterWeight + 26;

// The base letters of a lowered Windows-1252 letter ("" when the byte is none): accents dropped,
// ligatures and sharp s spelt out as Windows sorts them.
const char* BaseLetters(unsigned char c) {
    static const char* const kLatin1[32] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // 0xE0
        "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "",  "y"};  // 0xF0
    if (c >= 'a' && c <= 'z') return nullptr;  // itself
    if (c >= 0xE0) return kLatin1[c - 0xE0];
    switch (c) {
        case 0xDF: return "ss";
        case 0x9A: return "s";
        case 0x9C: return "oe";
        case 0x9E: return "z";
        case 0x83: return "f";
        default: return "";
    }
}

bool WeighsOnlyOnTies(unsigned char c) { return c == '-' || c == '\''; }

struct SortKey {
    std::vector<uint16_t> primary;
    std::vector<uint8_t> accents;  // per letter: 0 for a plain letter, else the accented byte
    size_t hyphens = 0;            // hyphens and apostrophes
};

SortKey KeyOf(const std::string& lowered) {
    SortKey key;
    for (const char byte : lowered) {
        const auto c = static_cast<unsigned char>(byte);
        if (WeighsOnlyOnTies(c)) {
            ++key.hyphens;
            continue;
        }
        if (c >= '0' && c <= '9') {
            key.primary.push_back(static_cast<uint16_t>(kDigitWeight + (c - '0')));
            continue;
        }
        if (c == 0xFE) {
            key.primary.push_back(kThornWeight);
            key.accents.push_back(0);
            continue;
        }
        const char* base = BaseLetters(c);
        if (base == nullptr) {
            key.primary.push_back(static_cast<uint16_t>(kLetterWeight + (c - 'a')));
            key.accents.push_back(0);
        } else if (*base != '\0') {
            for (const char* letter = base; *letter != '\0'; ++letter) {
                key.primary.push_back(static_cast<uint16_t>(kLetterWeight + (*letter - 'a')));
                key.accents.push_back(c);
            }
        } else {
            key.primary.push_back(c);  // punctuation and symbols, by byte value
        }
    }
    return key;
}

}  // namespace

std::string LocaleLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(Lower1252(static_cast<unsigned char>(c)));
    return out;
}

int CompareLocaleNoCase(std::string_view a, std::string_view b) {
    const std::string lowerA = LocaleLowerCase(a), lowerB = LocaleLowerCase(b);
    const SortKey keyA = KeyOf(lowerA), keyB = KeyOf(lowerB);
    const auto sign = [](bool less, bool greater) { return less ? -1 : greater ? 1 : 0; };
    if (keyA.primary != keyB.primary) return sign(keyA.primary < keyB.primary, true);
    if (keyA.accents != keyB.accents) return sign(keyA.accents < keyB.accents, true);
    if (keyA.hyphens != keyB.hyphens) return sign(keyA.hyphens < keyB.hyphens, true);
    // Same weights, other bytes (where a hyphen stands, bytes the rules treat alike): still two
    // names, so a fixed order, and 0 only when they differ at most in case.
    return sign(lowerA < lowerB, lowerA > lowerB);
}

}  // namespace brisora
