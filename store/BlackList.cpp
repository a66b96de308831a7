// Loading, saving and releasing the black list in "blist.dat" beside the executable.
#include "store/BlackList.h"

#include <stdexcept>

#include "platform/DataFile.h"
#include "store/BlackListFormat.h"
#include "store/ListFile.h"

namespace brisora {

// Locates "blist.dat" beside the executable and loads, saves and updates it there. Each public
// operation has a short form that takes SystemDataFiles and that path, then calls the overload
// given both explicitly. Loading is lenient: DecodeBlackList appends whatever records decode whole
// and raises nothing for damaged data. Saving and updating go through the shared list-file
// routines. Those take the file's update lock, and the update calls the loader while holding it.
std::string BusyMessage(const std::string& path) {
    return "Cannot change " + path + ": another program is changing it; try again";
}

std::string BlackListPath(IDataFiles& files) {
    const std::string directory = files.ExecutableDirectory();
    // Without it "blist.dat" would silently mean the current directory: another list.
    if (directory.empty()) throw std::runtime_error("Cannot find the program's folder for blist.dat");
    return directory + "blist.dat";
}

void LoadBlackList(TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    // BlackListPath runs first, so a missing program folder raises before any file is opened.
    LoadBlackList(list, files, BlackListPath(files));
}

void LoadBlackList(TBlackList& list, IDataFiles& files, const std::string& path) {
    if (!files.PathExists(path)) return;
    std::unique_ptr<IDataReader> reader = files.OpenExclusiveRead(path);
    if (!reader) throw std::runtime_error("Cannot open file " + path);
    DecodeBlackList(*reader, list);
}

void SaveBlackList(const TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    SaveBlackList(list, files, BlackListPath(files));
}

void SaveBlackList(const TBlackList& list, IDataFiles& files, const std::string& path) {
    SaveListFile(list, files, path, "black list");
}

void UpdateBlackList(const std::function<bool(TBlackList&)>& change) {
    IDataFiles& files = SystemDataFiles();
    UpdateBlackList(change, files, BlackListPath(files));
}

void UpdateBlackList(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path) {
    // Records that did not decode never reach `list`, so when `change` returns true the save
    // writes only the readable ones.
    const auto load = [](TBlackList& list, IDataFiles& listFiles, const std::string& listPath) {
        LoadBlackList(list, listFiles, listPath);
    };
    UpdateListFile(change, files, path, load, "black list");
}

// Each pop_back destroys the unique_ptr at the back, freeing that entry as it leaves the list.
void ClearBlackList(TBlackList& list) {
    while (!list.empty()) list.pop_back();
}

}  // namespace brisora
