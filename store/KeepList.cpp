// Loading and saving the keep list in "keep.dat" beside the executable.
#include "store/KeepList.h"

#include <iterator>
#include <stdexcept>

#include "platform/DataFile.h"
#include "store/BlackListFormat.h"
#include "store/ListFile.h"

namespace brisora {

namespace {
// Does for "keep.dat" what BlackList.cpp does for "blist.dat", with the same byte format and the
// same locked, atomic save through ListFile. The difference is the load: it decodes into a
// separate list and appends only when DecodeWholeBlackList accepts the whole file. kListName ends
// a failed save's message: "...; the previous keep list is kept".
const char* const kListName = "keep list";
}

std::string KeepListPath(IDataFiles& files) {
    const std::string directory = files.ExecutableDirectory();
    if (directory.empty()) throw std::runtime_error("Cannot find the program's folder for keep.dat");
    return directory + "keep.dat";
}

void LoadKeepList(TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    LoadKeepList(list, files, KeepListPath(files));
}

void LoadKeepList(TBlackList& list, IDataFiles& files, const std::string& path) {
    if (!files.PathExists(path)) return;
    std::unique_ptr<IDataReader> reader = files.OpenExclusiveRead(path);
    if (!reader) throw std::runtime_error("Cannot open file " + path);
    // A separate list means a damaged file throws before anything reaches `list`.
    TBlackList loaded;
    if (!DecodeWholeBlackList(*reader, loaded))
        throw std::runtime_error("Cannot read file " + path + ": the file is damaged");
    // Move iterators hand each unique_ptr over to `list`. `loaded` keeps only nulls and is
    // destroyed on return.
    list.insert(list.end(), std::make_move_iterator(loaded.begin()), std::make_move_iterator(loaded.end()));
}

void SaveKeepList(const TBlackList& list) {
    IDataFiles& files = SystemDataFiles();
    SaveKeepList(list, files, KeepListPath(files));
}

void SaveKeepList(const TBlackList& list, IDataFiles& files, const std::string& path) {
    SaveListFile(list, files, path, kListName);
}

void UpdateKeepList(const std::function<bool(TBlackList&)>& change) {
    IDataFiles& files = SystemDataFiles();
    UpdateKeepList(change, files, KeepListPath(files));
}

void UpdateKeepList(const std::function<bool(TBlackList&)>& change, IDataFiles& files, const std::string& path) {
    // A damaged file throws here, under the lock, before `change` runs, so nothing is saved and
    // the file stays as it was.
    const auto load = [](TBlackList& list, IDataFiles& listFiles, const std::string& listPath) {
        LoadKeepList(list, listFiles, listPath);
    };
    UpdateListFile(change, files, path, load, kListName);
}

}  // namespace brisora
