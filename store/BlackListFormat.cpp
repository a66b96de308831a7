// Encoding and decoding of the black-list file, field by field.
#include "store/BlackListFormat.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace brisora {

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads forward through the file's bytes; a read past the end fails and leaves the position
// at the end, as a short read of a file does.
class ByteCursor {
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return position_ == bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - position_; }

    bool Take(size_t count, std::span<const uint8_t>& taken) {
        if (count > Remaining()) {
            position_ = bytes_.size();
            return false;
        }
        taken = bytes_.subspan(position_, count);
        position_ += count;
        return true;
    }

    bool TakeInt32(int32_t& value) {
        std::span<const uint8_t> raw;
        if (!Take(4, raw)) return false;
        uint32_t bits = raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24;
        value = static_cast<int32_t>(bits);
        return true;
    }

    bool TakeByte(uint8_t& value) {
        std::span<const uint8_t> raw;
        if (!Take(1, raw)) return false;
        value = raw[0];
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// One record, or null when it is damaged or cut short.
std::unique_ptr<TBlackListItem> DecodeRecord(ByteCursor& cursor) {
    int32_t length = 0;
    if (!cursor.TakeInt32(length) || length < 0) return nullptr;
    // A length beyond the file's end is never allocated: the read fails first.
    std::span<const uint8_t> text;
    if (!cursor.Take(static_cast<size_t>(length), text)) return nullptr;

    auto item = std::make_unique<TBlackListItem>();
    item->Site.assign(text.begin(), text.end());
    item->Site.resize(std::min(item->Site.size(), item->Site.find('\0')));  // up to the first zero byte

    uint8_t switches[5] = {};
    for (uint8_t& value : switches)
        if (!cursor.TakeByte(value)) return nullptr;
    item->WebPages = switches[0] != 0;
    item->WebImages = switches[1] != 0;
    item->WebOther = switches[2] != 0;
    item->Cookies = switches[3] != 0;
    item->History = switches[4] != 0;
    if (!cursor.TakeByte(item->Reserved1) || !cursor.TakeByte(item->Reserved2)) return nullptr;
    if (!cursor.TakeInt32(item->SecLevel)) return nullptr;
    return item;
}

}  // namespace

std::vector<uint8_t> EncodeBlackList(const TBlackList& list) {
    if (list.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("Too many black list entries");
    std::vector<uint8_t> out;
    PutInt32(out, static_cast<int32_t>(list.size()));
    for (const auto& item : list) {
        if (item->Site.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw std::length_error("Black list site text too long");
        PutInt32(out, static_cast<int32_t>(item->Site.size()));
        out.insert(out.end(), item->Site.begin(), item->Site.end());
        for (bool on : {item->WebPages, item->WebImages, item->WebOther, item->Cookies, item->History})
            out.push_back(on ? 1 : 0);
        out.push_back(0);  // the two reserved bytes
        out.push_back(0);
        PutInt32(out, item->SecLevel);
    }
    return out;
}

void DecodeBlackList(std::span<const uint8_t> bytes, TBlackList& list) {
    ByteCursor cursor(bytes);
    int32_t count = 0;
    if (!cursor.TakeInt32(count)) return;
    // Once the bytes are used up every further record fails: a huge count costs nothing.
    for (int32_t index = 0; index < count && !cursor.AtEnd(); ++index) {
        if (auto item = DecodeRecord(cursor)) list.push_back(std::move(item));
    }
}

}  // namespace brisora
