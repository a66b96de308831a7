// Fuzz target: any bytes as "blist.dat". The loader must stay within the file, keep no more
// entries than the file can hold, and what it loads must save and load back unchanged. The same
// bytes as "keep.dat" load whole, as the black list loads them, or not at all, and what a save
// writes always loads whole. Its
// allocations are bounded by the run's -malloc_limit_mb (scripts/fuzz-blacklist).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fakes/FakeDataFiles.h"
#include "store/BlackList.h"
#include "store/KeepList.h"

namespace {

const char Path[] = "C:\\Brisora\\blist.dat";
const char KeepPath[] = "C:\\Brisora\\keep.dat";
constexpr size_t SmallestRecord = 15;

std::vector<brisora::TBlackListItem> Normalized(const brisora::TBlackList& list) {
    std::vector<brisora::TBlackListItem> items;
    for (const auto& item : list) {
        items.push_back(*item);
        items.back().Reserved1 = items.back().Reserved2 = 0;  // never saved
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisora::FakeDataFiles files;
    files.files[Path].assign(data, data + size);

    brisora::TBlackList loaded;
    brisora::LoadBlackList(loaded, files, Path);
    if (loaded.size() * SmallestRecord > size || files.bytesRead > size) __builtin_trap();

    brisora::SaveBlackList(loaded, files, Path);
    brisora::TBlackList again;
    brisora::LoadBlackList(again, files, Path);
    if (Normalized(again) != Normalized(loaded)) __builtin_trap();

    files.files[KeepPath].assign(data, data + size);
    brisora::TBlackList kept;
    bool whole = true;
    try {
        brisora::LoadKeepList(kept, files, KeepPath);
    } catch (const std::runtime_error&) {
        whole = false;
    }
    if (whole ? Normalized(kept) != Normalized(loaded) : !kept.empty()) __builtin_trap();
    files.files[KeepPath] = files.files[Path];  // as a save wrote it
    brisora::TBlackList saved;
    brisora::LoadKeepList(saved, files, KeepPath);  // raising is a fault the fuzzer reports

    brisora::ClearBlackList(loaded);
    return 0;
}
