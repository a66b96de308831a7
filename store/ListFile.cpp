// The atomic save of a list file through a temporary file beside it, under the file's lock.
#include "store/ListFile.h"

#include <cstdio>
#include <random>
#include <stdexcept>

#include "platform/DataFile.h"
#include "store/BlackListFormat.h"

namespace brisora {

namespace {

struct TempFile {
    std::string path;
    std::unique_ptr<IDataWriter> writer;
};

std::string FreshTempPathFor(const std::string& path) {
    static std::random_device entropy;
    char token[16];
    std::snprintf(token, sizeof token, "%08x", static_cast<unsigned>(entropy()));
    return path + "." + token + ".tmp";
}

// The usual temporary name, cleared of a leftover from an interrupted save (also a read-only or
// hidden one). What can't be cleared there (a directory, a file another program holds) must not
// block the save: a fresh name is taken instead. Errors name the usual file, the one to look at.
TempFile CreateTempFile(IDataFiles& files, const std::string& path) {
    const std::string usual = TempPathFor(path);
    files.RemoveFile(usual);
    if (auto writer = files.CreateNewFile(usual)) return {usual, std::move(writer)};
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string fresh = FreshTempPathFor(path);
        if (auto writer = files.CreateNewFile(fresh)) return {fresh, std::move(writer)};
    }
    throw std::runtime_error("Cannot create file " + usual);
}

std::unique_ptr<IDataLock> LockForUpdate(IDataFiles& files, const std::string& path) {
    auto lock = files.LockForUpdate(path);
    if (!lock) throw std::runtime_error(BusyMessage(path));
    return lock;
}

// The save itself; the caller holds the file's update lock.
void SaveLocked(const TBlackList& list, IDataFiles& files, const std::string& path, const std::string& listName) {
    std::vector<uint8_t> bytes = EncodeBlackList(list);
    TempFile temp = CreateTempFile(files, path);

    // The old file stays untouched until the new content is complete and on the disk.
    bool written = temp.writer->Write(bytes.data(), bytes.size()) && temp.writer->FlushToDisk();
    written = temp.writer->Close() && written;
    temp.writer.reset();
    const std::string& failed = !written ? temp.path : path;
    if (written && files.MoveIntoPlace(temp.path, path)) return;

    files.RemoveFile(temp.path);
    throw std::runtime_error("Cannot write file " + failed + "; the previous " + listName + " is kept");
}

}  // namespace

void SaveListFile(const TBlackList& list, IDataFiles& files, const std::string& path, const std::string& listName) {
    // Two saves at once would share the usual temporary name, and one could replace the file
    // with the other's content.
    const auto lock = LockForUpdate(files, path);
    SaveLocked(list, files, path, listName);
}

void UpdateListFile(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path,
                    const ListLoader& load, const std::string& listName) {
    const auto lock = LockForUpdate(files, path);
    TBlackList list;
    load(list, files, path);
    if (change(list)) SaveLocked(list, files, path, listName);
}

}  // namespace brisora
