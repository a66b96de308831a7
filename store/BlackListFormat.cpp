// Encoding and decoding of the black-list file, field by field.
#include "store/BlackListFormat.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/DataFile.h"

namespace brisora {

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Reads the file field by field. Once a read comes up short the file is used up: every
// further field fails at once, so a huge count in a short file costs nothing.
class FieldReader {
public:
    explicit FieldReader(IDataReader& reader) : reader_(reader) {}

    bool Ended() const { return ended_; }

    bool TakeBytes(void* buffer, size_t count) {
        if (ended_) return false;
        if (reader_.Read(buffer, count) == count) return true;
        ended_ = true;
        return false;
    }

    bool TakeInt32(int32_t& value) {
        uint8_t raw[4];
        if (!TakeBytes(raw, sizeof raw)) return false;
        uint32_t bits = raw[0] | raw[1] << 8 | raw[2] << 16 | static_cast<uint32_t>(raw[3]) << 24;
        value = static_cast<int32_t>(bits);
        return true;
    }

    bool TakeByte(uint8_t& value) { return TakeBytes(&value, 1); }

    // `length` bytes of text, kept up to the first zero byte. The text grows only by what was
    // really read, chunk by chunk: a length beyond the file's end allocates nothing.
    bool TakeText(size_t length, std::string& text) {
        char chunk[512];  // small enough that inputs of a few KiB cross chunks when fuzzed
        bool zeroSeen = false;
        while (length > 0) {
            size_t want = std::min(length, sizeof chunk);
            if (!TakeBytes(chunk, want)) return false;
            length -= want;
            if (zeroSeen) continue;
            const char* end = std::find(chunk, chunk + want, '\0');
            zeroSeen = end != chunk + want;
            text.append(static_cast<const char*>(chunk), end);
        }
        return true;
    }

private:
    IDataReader& reader_;
    bool ended_ = false;
};

// One record, or null when it is damaged or cut short.
std::unique_ptr<TBlackListItem> DecodeRecord(FieldReader& in) {
    int32_t length = 0;
    if (!in.TakeInt32(length) || length < 0) return nullptr;

    auto item = std::make_unique<TBlackListItem>();
    if (!in.TakeText(static_cast<size_t>(length), item->Site)) return nullptr;

    uint8_t switches[5] = {};
    if (!in.TakeBytes(switches, sizeof switches)) return nullptr;
    item->WebPages = switches[0] != 0;
    item->WebImages = switches[1] != 0;
    item->WebOther = switches[2] != 0;
    item->Cookies = switches[3] != 0;
    item->History = switches[4] != 0;
    if (!in.TakeByte(item->Reserved1) || !in.TakeByte(item->Reserved2)) return nullptr;
    if (!in.TakeInt32(item->SecLevel)) return nullptr;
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

namespace {

// Appends the readable records; true when the count and every record were read whole.
bool DecodeRecords(FieldReader& in, TBlackList& list) {
    int32_t count = 0;
    if (!in.TakeInt32(count)) return false;
    bool whole = count >= 0;
    // The count says when to stop: whatever follows its records is never read.
    int32_t index = 0;
    for (; index < count && !in.Ended(); ++index) {
        if (auto item = DecodeRecord(in)) {
            list.push_back(std::move(item));
        } else {
            whole = false;
        }
    }
    return whole && index == count && !in.Ended();
}

}  // namespace

void DecodeBlackList(IDataReader& reader, TBlackList& list) {
    FieldReader in(reader);
    DecodeRecords(in, list);
}

bool DecodeWholeBlackList(IDataReader& reader, TBlackList& list) {
    FieldReader in(reader);
    if (!DecodeRecords(in, list)) return false;
    uint8_t beyond = 0;
    return !in.TakeByte(beyond);
}

}  // namespace brisora
