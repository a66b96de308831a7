// Benchmark driver: wipes one file at one level and prints how long WipeFile took by its own
// clock (so Wine's start-up stays out), or times the generator's fills.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/RandomFill.h"
#include "engine/WipeFile.h"
#include "platform/FileSystem.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Wipe(int level, const std::string& path) {
    brisora::IFileSystem& files = brisora::SystemFileSystem();
    // The file's own folder stands in for the cache.
    const brisora::CacheBoundary boundary(files, {path.substr(0, path.find_last_of("\\/") + 1)});
    const auto start = std::chrono::steady_clock::now();
    brisora::WipeFile(files, boundary, path, nullptr, nullptr, false, static_cast<brisora::TSecLevel>(level));
    std::printf("seconds=%.6f\n", SecondsSince(start));
    return files.FileExists(path) ? 1 : 0;
}

// GB/s of each fill over `mebibytes`, in 4096-byte blocks as a pass draws them.
int FillSpeed(int mebibytes) {
    const struct {
        const char* name;
        brisora::RandomFillKind kind;
    } fills[] = {{"scalar", brisora::RandomFillKind::Scalar},
                 {"sse2", brisora::RandomFillKind::Sse2},
                 {"avx2", brisora::RandomFillKind::Avx2}};
    std::vector<std::uint8_t> block(brisora::WipeBufferSize);
    const std::size_t blocks = std::size_t(mebibytes) * 1024 * 1024 / block.size();
    unsigned checksum = 0;
    for (const auto& fill : fills) {
        if (fill.kind == brisora::RandomFillKind::Avx2 && brisora::BestRandomFill() != fill.kind) continue;
        std::uint32_t seed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < blocks; ++i) {
            brisora::FillRandomWith(fill.kind, seed, block.data(), block.size());
            checksum += block[i % block.size()];
        }
        std::printf("%s %.2f GB/s\n", fill.name, blocks * block.size() / SecondsSince(start) / 1e9);
    }
    return checksum == 0xFFFFFFFFu;  // keeps the fills from being optimised away
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "fill") return FillSpeed(std::atoi(argv[2]));
    if (argc == 3) return Wipe(std::atoi(argv[1]), argv[2]);
    std::fprintf(stderr, "usage: wipe_driver LEVEL PATH | wipe_driver fill MEBIBYTES\n");
    return 2;
}
