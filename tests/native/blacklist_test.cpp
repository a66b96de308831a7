// The black-list file byte for byte, damaged files, and saves that fail on the way.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/FakeDataFiles.h"
#include "store/BlackList.h"
#include "store/KeepList.h"

namespace brisora {
namespace {

using Bytes = std::vector<uint8_t>;

// Every test keys the fake's file map by this exact string, which is also what BlackListPath
// returns for the fake's default program folder.
const std::string Path = "C:\\Program Files\\Brisora\\blist.dat";

// Builds an item in field order: the site, five switches taken from the first five entries of
// switches, the two reserved bytes, then the level. switches must hold at least five values, and
// the reserved bytes default to 0 because a save writes them as 0.
TBlackListItem Item(std::string site, std::vector<bool> switches, int32_t level, uint8_t reserved1 = 0,
                    uint8_t reserved2 = 0) {
    return {std::move(site), switches[0], switches[1], switches[2], switches[3], switches[4],
            reserved1,       reserved2,   level};
}

// Copies each item out of its unique_ptr so that two lists compare by value, not by pointer.
std::vector<TBlackListItem> Values(const TBlackList& list) {
    std::vector<TBlackListItem> values;
    for (const auto& item : list) values.push_back(*item);
    return values;
}

// The reverse of Values: each item is copied into its own unique_ptr, in order.
TBlackList ListOf(const std::vector<TBlackListItem>& items) {
    TBlackList list;
    for (const auto& item : items) list.push_back(std::make_unique<TBlackListItem>(item));
    return list;
}

// Loads from a fresh fake that holds only this one file at Path into an empty list, so the result
// is exactly what the load appended.
TBlackList LoadFrom(const Bytes& bytes) {
    FakeDataFiles files;
    files.files[Path] = bytes;
    TBlackList list;
    LoadBlackList(list, files, Path);
    return list;
}

// One file image together with what the black list must load from it.
struct FileCase {
    const char* name;
    Bytes file;
    std::vector<TBlackListItem> entries;
    bool roundTrips;  // saving the entries writes exactly `file`
    // Nothing the loader can see is wrong with the file: the keep list loads it as the black list
    // does. A keep list that loaded less would remove more, so any other file is refused.
    bool whole;
};

// Later tests pick cases by index: 1 is the single abc record, 3 the two-record list and 4 the
// damaged count-3 file, so inserting a case earlier would shift them. A record is a 4-byte length,
// the site bytes, five switch bytes, two reserved bytes and a 4-byte level. For abc that is 4 + 3
// + 5 + 2 + 4 = 18 bytes, 22 with the count.
const std::vector<FileCase> FileCases = {
    {"empty list", {0x00, 0x00, 0x00, 0x00}, {}, true, true},
    {"abc, all five kinds, level 2",
     {0x01, 0x00, 0x00, 0x00,  //
      0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
     {Item("abc", {1, 1, 1, 1, 1}, 2)},
     true, true},
    {"empty site takes 15 bytes",
     {0x01, 0x00, 0x00, 0x00,  //
      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
     {Item("", {1, 0, 1, 0, 1}, 0)},
     true, true},
    {"level 7 and 8-bit text keep their order",
     {0x02, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x78, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,  //
      0x02, 0x00, 0x00, 0x00, 0xE9, 0x74, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00},
     {Item("x", {0, 1, 0, 0, 0}, 7), Item("\xE9t", {0, 0, 0, 1, 0}, 4)},
     true, true},
    {"count 3 with two records loads two",
     {0x03, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00},
     {Item("a", {1, 1, 1, 1, 1}, 1), Item("b", {0, 0, 0, 0, 0}, 3)},
     false, false},
    {"negative count loads nothing",
     {0xFF, 0xFF, 0xFF, 0xFF,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
     {},
     false, false},
    {"file shorter than the count", {0x01, 0x00}, {}, false, false},
    {"truncated record is dropped",
     {0x02, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x62, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00},
     {Item("a", {1, 1, 1, 1, 1}, 1)},
     false, false},
    {"site ends at its first zero byte, switches are on when not 0",
     {0x01, 0x00, 0x00, 0x00,  //
      0x04, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00, 0x63, 0x02, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
     {Item("ab", {1, 0, 1, 0, 1}, 2)},
     false, true},
    {"negative length drops its record; the next is read right after the length",
     {0x02, 0x00, 0x00, 0x00,  //
      0xFE, 0xFF, 0xFF, 0xFF,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
     {Item("a", {1, 1, 1, 1, 1}, 1)},
     false, false},
    {"length 0x7FFFFFFF in a 40-byte file drops the rest",
     {0x03, 0x00, 0x00, 0x00,  //
      0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  //
      0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
     {Item("abc", {1, 1, 1, 1, 1}, 2)},
     false, false},
    {"count 0x7FFFFFFF with one record loads one",
     {0xFF, 0xFF, 0xFF, 0x7F,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
     {Item("a", {1, 1, 1, 1, 1}, 1)},
     false, false},
    {"bytes after the last record are never read",
     {0x01, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
     {Item("a", {1, 1, 1, 1, 1}, 1)},
     false, false},
    {"an empty file loads nothing", {}, {}, false, false},
};

// The same damaged files against both lists: the black list loads what it can read, the keep list
// loads a whole file or refuses it by name and leaves the list as it was.
TEST(ListFiles, TheKeepListRefusesEveryFileTheBlackListLoadsOnlyInPart) {
    // Same folder as Path but a different file name, so the error text below names the keep file.
    const std::string keepPath = "C:\\Program Files\\Brisora\\keep.dat";
    for (const FileCase& c : FileCases) {
        SCOPED_TRACE(c.name);
        // The black list goes first: it loads whatever records it can read.
        EXPECT_EQ(Values(LoadFrom(c.file)), c.entries);

        FakeDataFiles files;
        files.files[keepPath] = c.file;
        // The list starts with one entry, so the test can see that a keep-list load appends to it
        // and that a refused load leaves it as it was.
        TBlackList list = ListOf({Item("before", {0, 0, 0, 1, 0}, 0)});
        std::vector<TBlackListItem> expected = Values(list);
        try {
            // On success the loaded entries are appended after the existing one, and expected
            // grows the same way. A refusal throws before the list changes, so expected stays the
            // single entry.
            LoadKeepList(list, files, keepPath);
            EXPECT_TRUE(c.whole) << "a damaged keep list was loaded";
            expected.insert(expected.end(), c.entries.begin(), c.entries.end());
        } catch (const std::runtime_error& error) {
            EXPECT_FALSE(c.whole) << error.what();
            EXPECT_EQ(std::string(error.what()), "Cannot read file " + keepPath + ": the file is damaged");
        }
        // Compared in both outcomes: after a refusal the list must still hold only its earlier
        // entry.
        EXPECT_EQ(Values(list), expected);
    }
}

TEST(ListFiles, TheKeepListLivesBesideTheBlackListAndSavesLikeIt) {
    FakeDataFiles files;
    // The keep list's path comes from the same program folder as the black list's.
    const std::string keepPath = KeepListPath(files);
    EXPECT_EQ(keepPath, "C:\\Program Files\\Brisora\\keep.dat");
    TBlackList list;
    // The fake has no file at keepPath here, so loading must neither throw nor add entries.
    LoadKeepList(list, files, keepPath);
    EXPECT_TRUE(list.empty()) << "a missing keep list is an empty one";

    // The two-record case saves to exactly its file bytes. Only the keep file is written; no
    // black-list file appears at Path.
    SaveKeepList(ListOf(FileCases[3].entries), files, keepPath);
    EXPECT_EQ(files.files[keepPath], FileCases[3].file);
    EXPECT_EQ(files.files.count(Path), 0u);

    // From here on the final replace step fails. The message names the keep file, and the keep
    // file still holds the two-record bytes from the earlier save.
    files.FailOn(DataFileOp::Replace);
    try {
        SaveKeepList(ListOf(FileCases[1].entries), files, keepPath);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot write file " + keepPath + "; the previous keep list is kept");
    }
    EXPECT_EQ(files.files[keepPath], FileCases[3].file);

    files.files[keepPath] = FileCases[4].file;  // damaged: an update changes nothing
    bool changed = false;
    // UpdateKeepList must refuse the damaged file before it calls the callback, so changed stays
    // false and the bytes stay as they were.
    EXPECT_THROW(UpdateKeepList([&](TBlackList&) { return changed = true; }, files, keepPath), std::runtime_error);
    EXPECT_FALSE(changed);
    EXPECT_EQ(files.files[keepPath], FileCases[4].file);
}

// A site text read in several pieces: the zero byte that ends it lies beyond the first 512 bytes.
TEST(BlackListFile, ALongSiteEndsAtItsFirstZeroByteWhereverItLies) {
    Bytes file = {0x01, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00};  // one record, a 1,000-byte site
    // 700 a bytes, the zero that ends the site, then 299 b bytes: 700 + 1 + 299 = 1,000, the
    // length the record claims.
    file.insert(file.end(), 700, 'a');
    file.push_back(0x00);
    file.insert(file.end(), 299, 'b');
    // The switches, reserved bytes and level come only after all 1,000 site bytes. The expected
    // switches {1, 0, 0, 0, 1} and level 3 show that the loader skipped the text after the zero
    // byte rather than starting the next field there.
    file.insert(file.end(), {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00});
    EXPECT_EQ(Values(LoadFrom(file)), std::vector{Item(std::string(700, 'a'), {1, 0, 0, 0, 1}, 3)});
}

// Every case is loaded, but only the cases marked roundTrips are also saved back, since a damaged
// or padded file can't be rebuilt from the entries it yields.
TEST(BlackListFile, LoadsAndSavesTheDocumentedBytes) {
    for (const FileCase& c : FileCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Values(LoadFrom(c.file)), c.entries);
        if (!c.roundTrips) continue;
        FakeDataFiles files;
        SaveBlackList(ListOf(c.entries), files, Path);
        EXPECT_EQ(files.files[Path], c.file);
    }
}

// The reserved bytes 7 and 9 survive a load, yet the save below writes both as 0 and keeps
// everything else.
TEST(BlackListFile, ReservedBytesLoadAsTheyAreAndSaveAsZero) {
    const Bytes stored = {0x01, 0x00, 0x00, 0x00,  //
                          0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x07, 0x09, 0x01, 0x00, 0x00, 0x00};
    TBlackList list = LoadFrom(stored);
    ASSERT_EQ(Values(list), std::vector{Item("a", {1, 1, 1, 1, 1}, 1, 7, 9)});

    FakeDataFiles files;
    SaveBlackList(list, files, Path);
    const Bytes saved = {0x01, 0x00, 0x00, 0x00,  //
                         0x01, 0x00, 0x00, 0x00, 0x61, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(files.files[Path], saved);
}

// The fake has no file yet, so the load keeps the existing entry and raises nothing.
TEST(BlackListFile, LoadingAppendsAndAMissingFileLeavesTheList) {
    FakeDataFiles files;
    TBlackList list = ListOf({Item("kept", {0, 0, 0, 0, 1}, 0)});
    LoadBlackList(list, files, Path);
    ASSERT_EQ(list.size(), 1u);

    files.files[Path] = FileCases[3].file;
    // Two loads of the same two-record file append all four records after the earlier entry;
    // loading neither clears nor deduplicates the list.
    LoadBlackList(list, files, Path);
    LoadBlackList(list, files, Path);
    const auto& twice = FileCases[3].entries;
    EXPECT_EQ(Values(list), (std::vector{Item("kept", {0, 0, 0, 0, 1}, 0), twice[0], twice[1], twice[0], twice[1]}));

    // ClearBlackList removes every entry.
    ClearBlackList(list);
    EXPECT_TRUE(list.empty());
}

TEST(BlackListFile, AFileHeldElsewhereCannotBeOpened) {
    FakeDataFiles files;
    const std::string path = BlackListPath(files);
    EXPECT_EQ(path, "C:\\Program Files\\Brisora\\blist.dat");
    files.files[path] = {0x00, 0x00, 0x00, 0x00};
    // The held file holds a valid empty list, so the error comes from the hold and not from the
    // content.
    files.held.insert(path);
    TBlackList list;
    try {
        LoadBlackList(list, files, path);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file C:\\Program Files\\Brisora\\blist.dat");
    }
}

TEST(BlackListFile, AnUnknownProgramFolderIsAnErrorNotTheCurrentDirectory) {
    FakeDataFiles files;
    // With no program folder the path can't be built, and a file named blist.dat in the current
    // directory must not be picked up in its place.
    files.executableDirectory.clear();
    files.files["blist.dat"] = {0x00, 0x00, 0x00, 0x00};  // some other list in the current directory
    EXPECT_THROW(BlackListPath(files), std::runtime_error);
}

// Whatever step of a save fails, the old file is untouched and no temporary file is left.
TEST(BlackListFile, AFailedSaveKeepsTheOldFile) {
    // Each case fails one step of the save. The first four messages name the temporary file; the
    // replace and lock failures name the target.
    const Bytes old = FileCases[1].file;
    const TBlackList replacement = ListOf({Item("new", {1, 0, 0, 0, 0}, 4)});
    const std::string tempPath = Path + ".tmp";
    const struct {
        DataFileOp failing;
        std::string error;
    } cases[] = {
        {DataFileOp::CreateTemp, "Cannot create file " + tempPath},
        {DataFileOp::Write, "Cannot write file " + tempPath + "; the previous black list is kept"},
        {DataFileOp::FlushToDisk, "Cannot write file " + tempPath + "; the previous black list is kept"},
        {DataFileOp::Close, "Cannot write file " + tempPath + "; the previous black list is kept"},
        {DataFileOp::Replace, "Cannot write file " + Path + "; the previous black list is kept"},
        {DataFileOp::Lock, "Cannot change " + Path + ": another program is changing it; try again"},
    };
    for (const auto& c : cases) {
        // The step is traced by its enumerator's number, since several steps share the same
        // message.
        SCOPED_TRACE(c.error + " at step " + std::to_string(static_cast<int>(c.failing)));
        FakeDataFiles files;
        files.files[Path] = old;
        files.FailOn(c.failing);
        try {
            SaveBlackList(replacement, files, Path);
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        // The target keeps its old bytes, and the map holds no other file, so the failed step left
        // no temporary file behind.
        EXPECT_EQ(files.files[Path], old);
        EXPECT_EQ(files.files.size(), 1u) << "a temporary file was left";
    }
}

TEST(BlackListFile, ADirectoryNamedLikeTheFileIsAnErrorNotAMissingList) {
    FakeDataFiles files;
    // Only a directory stands at Path. The load must report it as a file it cannot open rather
    // than treat it as a missing, empty list.
    files.directories.insert(Path);
    TBlackList list;
    try {
        LoadBlackList(list, files, Path);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file " + Path);
    }
}

// An interrupted save leaves its temporary file behind, and it may since have become read-only,
// hidden, a directory or held open by another program: the next save still goes through.
TEST(BlackListFile, AStaleTemporaryFileNeverBlocksASave) {
    // staleRemains marks the cases where the stale entry can't be removed and still exists after
    // the save; the save must succeed in every case.
    const std::string tempPath = Path + ".tmp";
    const TBlackList replacement = ListOf(FileCases[3].entries);
    const struct {
        const char* name;
        void (*leave)(FakeDataFiles&, const std::string&);
        bool staleRemains;
    } cases[] = {
        {"read-only or hidden file",
         [](FakeDataFiles& files, const std::string& temp) {
             files.files[temp] = {0x01};
             files.readOnly.insert(temp);
         },
         false},
        {"directory", [](FakeDataFiles& files, const std::string& temp) { files.directories.insert(temp); }, true},
        {"file held by another program",
         [](FakeDataFiles& files, const std::string& temp) {
             files.files[temp] = {0x01};
             files.held.insert(temp);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDataFiles files;
        files.files[Path] = FileCases[1].file;
        c.leave(files, tempPath);
        // The save must go through despite the stale entry, and the target must then hold the
        // two-record bytes.
        ASSERT_NO_THROW(SaveBlackList(replacement, files, Path));
        EXPECT_EQ(files.files[Path], FileCases[3].file);

        // Collects every file and directory left in the fake and compares them with the target,
        // plus the stale entry where it can't be cleared.
        std::set<std::string> left;
        for (const auto& [path, bytes] : files.files) left.insert(path);
        left.insert(files.directories.begin(), files.directories.end());
        std::set<std::string> expected = {Path};
        if (c.staleRemains) expected.insert(tempPath);
        EXPECT_EQ(left, expected);
    }
}

// An update holds the file's lock from its load to its save, so that another process's update
// can't save in between and lose this one's change (or this one lose the other's); it saves only
// a list it changed, and does nothing at all without the lock.
TEST(BlackListFile, AnUpdateHoldsTheLockFromItsLoadToItsSave) {
    FakeDataFiles files;
    files.files[Path] = FileCases[1].file;
    const std::vector<TBlackListItem> before = Values(LoadFrom(FileCases[1].file));
    const TBlackListItem added = Item("added.test", {1, 1, 1, 1, 1}, 3);

    // The -1 stays if the callback never ran, so a missing call can't pass for a lock count.
    int heldWhileChanging = -1;
    UpdateBlackList(
        [&](TBlackList& list) {
            // Sampled inside the callback: the lock must already be held while the list is being
            // changed.
            heldWhileChanging = files.locksHeld;
            EXPECT_EQ(Values(list), before);
            list.push_back(std::make_unique<TBlackListItem>(added));
            return true;
        },
        files, Path);
    EXPECT_EQ(heldWhileChanging, 1);
    // locksHeldAtReplace records the count at the moment of the final replace. It must be exactly
    // one lock, the one taken before the load.
    EXPECT_EQ(files.locksHeldAtReplace, 1) << "saved without the lock, or locked twice";
    EXPECT_EQ(files.locksHeld, 0);
    std::vector<TBlackListItem> after = before;
    after.push_back(added);
    EXPECT_EQ(Values(LoadFrom(files.files[Path])), after);

    // Saves are counted by CreateTemp calls, and a callback that returns false must add none.
    const int savesBefore = files.Calls(DataFileOp::CreateTemp);
    UpdateBlackList([](TBlackList&) { return false; }, files, Path);
    EXPECT_EQ(files.Calls(DataFileOp::CreateTemp), savesBefore) << "an unchanged list was saved";

    const Bytes kept = files.files[Path];
    // When the lock fails, the update must stop before it loads: the callback never runs and the
    // file keeps its bytes.
    files.FailOn(DataFileOp::Lock);
    bool changed = false;
    try {
        UpdateBlackList([&](TBlackList&) { return changed = true; }, files, Path);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot change " + Path + ": another program is changing it; try again");
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(files.files[Path], kept);
}

}  // namespace
}  // namespace brisora
