// Loading, saving and releasing the black list in "blist.dat" beside the executable.
#include "store/BlackList.h"

#include <stdexcept>

#include "platform/DataFile.h"
#include "store/BlackListFormat.h"

namespace brisora {

namespace {

std::vector<uint8_t> ReadAll(IDataReader& reader) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    for (;;) {
        size_t got = reader.Read(chunk, sizeof chunk);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) return bytes;
    }
}

}  // namespace

std::string BlackListPath(IDataFiles& files) {
    const std::string directory = files.ExecutableDirectory();
    // Without it "blist.dat" would silently mean the current directory: another list.
    if (directory.empty()) throw std::runtime_error("Cannot find the program's folder for blist.dat");
    return directory + "blist.dat";
}

void LoadBlackList(TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    LoadBlackList(list, files, BlackListPath(files));
}

void LoadBlackList(TBlackList& list, IDataFiles& files, const std::string& path) {
    if (!files.FileExists(path)) return;
    std::unique_ptr<IDataReader> reader = files.OpenExclusiveRead(path);
    if (!reader) throw std::runtime_error("Cannot open file " + path);
    std::vector<uint8_t> bytes = ReadAll(*reader);
    reader.reset();  // the file is not held while the entries are built
    DecodeBlackList(bytes, list);
}

void SaveBlackList(const TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    SaveBlackList(list, files, BlackListPath(files));
}

void SaveBlackList(const TBlackList& list, IDataFiles& files, const std::string& path) {
    std::vector<uint8_t> bytes = EncodeBlackList(list);
    std::unique_ptr<IDataWriter> writer = files.CreateTempFor(path);
    if (!writer) throw std::runtime_error("Cannot create file " + path);

    // The old file stays untouched until the new content is complete and on the disk.
    bool written = writer->Write(bytes.data(), bytes.size()) && writer->FlushToDisk();
    written = writer->Close() && written;
    writer.reset();
    if (written && files.ReplaceWithTemp(path)) return;

    files.RemoveFile(TempPathFor(path));
    throw std::runtime_error("Cannot write file " + path + "; the previous black list is kept");
}

void ClearBlackList(TBlackList& list) {
    while (!list.empty()) list.pop_back();
}

}  // namespace brisora
