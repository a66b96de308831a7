// WipeFile against the recording file system: the bytes of every pass, the flushes, the
// generator's use, the progress calls, the early exits, links, and files beyond 4 GiB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/RandomFill.h"
#include "engine/WipeFile.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/RecordingProgress.h"

namespace brisora {
namespace {

using ::testing::ElementsAreArray;

// Path sits directly in Folder, so it is inside the boundary that Wipe builds; cases that must
// fall outside use other paths or give the fake file a finalPath elsewhere.
const std::string Folder = "C:\\cache";
const std::string Path = "C:\\cache\\a.gif";

// Every wipe here may act inside the one cache folder.
WipeOutcome Wipe(FakeFileSystem& fs, const std::string& path, IProgressBar* bar, IUserInterfacePump* ui,
                 bool showProgress, TSecLevel level) {
    return WipeFile(fs, CacheBoundary(fs, {Folder}), path, bar, ui, showProgress, level);
}

// The generator as defined, step by step, independent of the fills under test.
struct ReferenceGenerator {
    // Starts at 0 to match SetRandomSeed(0) in the tests; after a wipe it must equal RandomSeed(),
    // which checks how many values the fill drew, not just which bytes it wrote.
    std::uint32_t seed = 0;
    std::string Next(std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) {
            // The multiply and add wrap modulo 2^32 through the 32-bit type.
            seed = seed * 134775813u + 1u;
            // Scales the seed into 0..254: the 64-bit product shifted right by 32 keeps its top
            // bits, so seed 2^31 gives 127 and no seed reaches 255.
            bytes += static_cast<char>((std::uint64_t{255} * seed) >> 32);
        }
        return bytes;
    }
    // What a random pass writes: every block and the partial last one from a fresh 4096 bytes.
    std::string Pass(std::size_t size) {
        std::string bytes;
        // A size of 0 runs no block and draws no values; a size of 4097 draws 8192 values and
        // keeps 4096 from the first block and 1 from the second.
        for (std::size_t done = 0; done < size; done += 4096) {
            bytes += Next(4096).substr(0, std::min<std::size_t>(4096, size - done));
        }
        return bytes;
    }
};

// Checks the reference against fixed bytes, so the comparisons below do not rest on the reference
// alone.
TEST(WipeFile, ReferenceGeneratorGivesTheKnownFirstBytes) {
    ReferenceGenerator generator;
    EXPECT_EQ(generator.Next(8), std::string("\x00\x08\xDB\x33\x45\xAB\x51\x29", 8));
}

TEST(WipeFile, WritesEveryPassOfEveryLevel) {
    // Pass contents by level: '0' = 0x00, 'F' = 0xFF, 'R' = random bytes.
    const char* const passesByLevel[] = {"", "0", "R", "R0", "0F0F0FR"};
    // Empty, less than a block, exactly one block, one byte over, and several blocks with a
    // one-byte tail.
    const std::size_t sizes[] = {0, 10, 4096, 4097, 3 * 4096 + 1};
    for (int level = 0; level <= 4; ++level) {
        for (std::size_t size : sizes) {
            SCOPED_TRACE("level " + std::to_string(level) + ", size " + std::to_string(size));
            FakeFileSystem fs;
            // Read-only, so every level must clear the attribute before it can write or delete;
            // the 0x5A fill differs from both fixed patterns.
            fs.AddFile(Path, std::string(size, '\x5A')).readOnly = true;
            // The fill's generator is shared state; reseeding it here makes the reference and the
            // wipe start from the same value.
            SetRandomSeed(0);
            ReferenceGenerator reference;
            std::vector<std::string> expected;
            // Builds the expected flush snapshots pass by pass, drawing each random pass from the
            // reference in the order the wipe writes them.
            for (const char* pass = passesByLevel[level]; *pass; ++pass) {
                if (*pass == 'R') expected.push_back(reference.Pass(size));
                else expected.push_back(std::string(size, *pass == '0' ? '\x00' : '\xFF'));
            }

            Wipe(fs, Path, nullptr, nullptr, false, static_cast<TSecLevel>(level));

            // One snapshot per flush: each pass flushed once, also for an empty file; the
            // length never changes.
            EXPECT_THAT(fs.flushedContents, ElementsAreArray(expected));
            // A random pass consumes 4096 values per refill, also for a 10-byte file.
            EXPECT_EQ(RandomSeed(), reference.seed);
            EXPECT_FALSE(fs.Exists(Path));
            EXPECT_EQ(fs.log.back(), "Close");
            // Level 0 only deletes: no link check, no write handle, no flush.
            if (level == 0) {
                EXPECT_THAT(fs.log, ElementsAreArray({"Open", "ResetAttributes", "FindFileSize", "Delete", "Close"}));
            }
        }
    }
}

// No reseed between the two wipes, so the second file's bytes must continue the sequence where the
// first stopped, each after a full 4096-value refill.
TEST(WipeFile, RandomDataRunsOnAcrossFiles) {
    FakeFileSystem fs;
    fs.AddFile(Folder + "\\first", std::string(10, 'x'));
    fs.AddFile(Folder + "\\second", std::string(10, 'x'));
    SetRandomSeed(0);
    ReferenceGenerator reference;
    const std::string first = reference.Pass(10);
    const std::string second = reference.Pass(10);

    Wipe(fs, Folder + "\\first", nullptr, nullptr, false, slRandomWipe);
    Wipe(fs, Folder + "\\second", nullptr, nullptr, false, slRandomWipe);

    EXPECT_THAT(fs.flushedContents, ElementsAreArray({first, second}));
}

// The indicator's calls around the file operations, for a 4097-byte file.
std::vector<std::string> ExpectedProgressLog(int level) {
    // Levels 0 to 2 show one step, level 0 too, although it writes nothing.
    const int passes = level == 3 ? 2 : level == 4 ? 7 : 1;
    // The indicator is set up and three Event calls are made before the file is opened.
    std::vector<std::string> log = {"Range " + std::to_string(passes), "Position 0", "Repaint",
                                    "Event", "Event", "Event", "Open", "ResetAttributes", "FindFileSize"};
    if (level == 0) {
        // With no passes, the single step is reported after Close, with Repaint before Event, the
        // reverse of the pass steps below.
        log.insert(log.end(), {"Delete", "Close", "Position 1", "Repaint", "Event"});
        return log;
    }
    log.insert(log.end(), {"LinkInfo", "OpenForWriting"});
    for (int pass = 1; pass <= passes; ++pass) {
        // Each pass rewinds, writes one full block and the 1-byte tail of the 4097 bytes, flushes,
        // then advances the indicator by one.
        log.insert(log.end(), {"SeekTo 0", "Write 4096", "Write 1", "Flush",
                               "Position " + std::to_string(pass), "Event", "Repaint"});
    }
    // Delete comes while the handle is still open, and no step is reported after Close.
    log.insert(log.end(), {"Delete", "Close"});
    return log;
}

TEST(WipeFile, DrivesThePassIndicatorPerLevel) {
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::vector<std::string> log;
        FakeFileSystem fs;
        // File operations and indicator calls go into one log, so their interleaving is checked,
        // not just each sequence on its own.
        fs.sharedLog = &log;
        fs.AddFile(Path, std::string(4097, 'x'));
        RecordingProgress progress(log);

        Wipe(fs, Path, &progress, &progress, true, static_cast<TSecLevel>(level));

        EXPECT_THAT(log, ElementsAreArray(ExpectedProgressLog(level)));
    }

    // Without showProgress the indicator is left alone, and the bytes are the same.
    std::vector<std::string> log;
    FakeFileSystem fs;
    fs.AddFile(Path, std::string(4097, 'x'));
    RecordingProgress progress(log);
    // The 7-pass level with the indicator passed but showProgress false: no call reaches it, yet
    // all 7 passes still flush.
    Wipe(fs, Path, &progress, &progress, false, slDoD);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(fs.flushedContents.size(), 7u);
}

struct EarlyExitCase {
    const char* name;
    void (*prepare)(FakeFileSystem&, const std::string& path);
    TSecLevel level;
    std::vector<std::string> expectedLog;
    bool stays;  // the file is still there, unchanged
    // Defaults to the file directly in the cache folder; the folder-link and climbing cases give
    // their own.
    std::string path = Path;
};

// The indicator's opening calls for a 7-pass level, before the file is opened.
const std::vector<std::string> Start7 = {"Range 7", "Position 0", "Repaint", "Event", "Event", "Event"};

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

FakeFile& AddData(FakeFileSystem& fs, const std::string& path) { return fs.AddFile(path, "data"); }
void AddPlain(FakeFileSystem& fs, const std::string& path) { AddData(fs, path); }

TEST(WipeFile, EarlyExitsWriteNothing) {
    // Left alone: the indicator jumps to its end, nothing is written or deleted.
    const std::vector<std::string> notOpened = Joined(Start7, {"Open", "Position 7", "Event", "Repaint"});
    // Like notOpened, but the open succeeded, so the handle is closed before the indicator jumps
    // to its end.
    const std::vector<std::string> leftAlone = Joined(Start7, {"Open", "Close", "Position 7", "Event", "Repaint"});
    const EarlyExitCase cases[] = {
        {"vanished", [](FakeFileSystem&, const std::string&) {}, slDoD, notOpened, false},
        {"held without delete sharing",
         [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).lockedForRemoval = true; }, slDoD,
         notOpened, true},
        {"attributes denied", [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).denyAttributes = true; },
         slZeroWipe,
         {"Range 1", "Position 0", "Repaint", "Event", "Event", "Event", "Open", "ResetAttributes",
          "Close", "Position 1", "Event", "Repaint"},
         true},
        {"locked by another program",
         [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).lockedForWriting = true; }, slTwoPass,
         {"Range 2", "Position 0", "Repaint", "Event", "Event", "Event", "Open", "ResetAttributes",
          "FindFileSize", "LinkInfo", "OpenForWriting", "Close"},
         true},
        // A link or a second hard link: only this name goes; the data under the other name stays.
        {"reparse point", [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).isReparsePoint = true; },
         slDoD,
         Joined(Start7, {"Open", "ResetAttributes", "FindFileSize", "LinkInfo", "Delete", "Close", "Position 7",
                         "Repaint", "Event"}),
         false},
        {"second hard link", [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).linkCount = 2; },
         slRandomWipe,
         {"Range 1", "Position 0", "Repaint", "Event", "Event", "Event", "Open", "ResetAttributes",
          "FindFileSize", "LinkInfo", "Delete", "Close", "Position 1", "Repaint", "Event"},
         false},
        // Outside the cache: not even the attributes change.
        {"a link the system followed out of the cache",
         [](FakeFileSystem& fs, const std::string& path) { AddData(fs, path).finalPath = "Z:\\home\\user\\notes.txt"; },
         slDoD, leftAlone, true},
        {"a folder link inside the cache",
         [](FakeFileSystem& fs, const std::string& path) {
             // The name lies in a subfolder of the cache, but the fake resolves it to a file
             // outside, as a folder link would.
             AddData(fs, path).finalPath = "Z:\\home\\user\\docs\\a.gif";
         },
         slDoD, leftAlone, true, Folder + "\\LINKED\\a.gif"},
        {"a path that climbs out with ..", AddPlain, slDoD, leftAlone, true,
         Folder + "\\AB\\..\\..\\users\\me\\notes.txt"},
        {"another folder of the profile", AddPlain, slDoD, leftAlone, true, "C:\\users\\me\\notes.txt"},
    };
    for (const EarlyExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        FakeFileSystem fs;
        fs.sharedLog = &log;
        c.prepare(fs, c.path);
        RecordingProgress progress(log);
        // Reseeding to 0 here and checking for 0 afterwards proves that no early exit draws random
        // bytes.
        SetRandomSeed(0);

        Wipe(fs, c.path, &progress, &progress, true, c.level);

        EXPECT_THAT(log, ElementsAreArray(c.expectedLog));
        EXPECT_TRUE(fs.flushedContents.empty());
        EXPECT_EQ(RandomSeed(), 0u);
        // The vanished file and the link names, whose own name is deleted, are expected gone;
        // every other case keeps the file.
        EXPECT_EQ(fs.Exists(c.path), c.stays);
        if (c.stays) {
            EXPECT_EQ(fs.File(c.path).content, "data");
        }
    }
}

// The wipe shows nothing, but tells its caller why a file stayed and how much it overwrote.
TEST(WipeFile, TellsHowTheRemovalWent) {
    using Kind = WipeOutcome::Kind;
    struct Case {
        const char* name;
        void (*prepare)(FakeFileSystem&);
        TSecLevel level;
        Kind kind;
        std::uint64_t bytes;
    };
    // The same write lock reads as InUse when the passes need a write handle, but as Denied at
    // slDelete, where it only surfaces at deletion; failed writes and link names end in Removed
    // with 0 bytes counted.
    const Case cases[] = {
        {"overwritten", [](FakeFileSystem& fs) { fs.AddFile(Path, std::string(5000, 'x')); }, slDoD, Kind::Removed, 5000},
        {"plain delete", [](FakeFileSystem& fs) { fs.AddFile(Path, "data"); }, slDelete, Kind::Removed, 0},
        {"a link's name", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").isReparsePoint = true; }, slDoD,
         Kind::Removed, 0},
        {"writes failing", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").failWrites = true; }, slDoD,
         Kind::Removed, 0},
        {"vanished", [](FakeFileSystem&) {}, slDoD, Kind::Vanished, 0},
        {"held without delete sharing", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").lockedForRemoval = true; },
         slDoD, Kind::InUse, 0},
        {"held without write sharing", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").lockedForWriting = true; },
         slTwoPass, Kind::InUse, 0},
        {"opening denied", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").denyOpening = true; }, slDoD,
         Kind::Denied, 0},
        {"attributes denied", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").denyAttributes = true; }, slDoD,
         Kind::Denied, 0},
        {"deletion refused", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").lockedForWriting = true; }, slDelete,
         Kind::Denied, 0},
        {"out of the cache", [](FakeFileSystem& fs) { fs.AddFile(Path, "data").finalPath = "D:\\notes.txt"; }, slDoD,
         Kind::OutsideCache, 0},
        {"a folder", [](FakeFileSystem& fs) { fs.AddFolder(Path); }, slDoD, Kind::NotAFile, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem fs;
        c.prepare(fs);

        const WipeOutcome outcome = Wipe(fs, Path, nullptr, nullptr, false, c.level);

        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.bytesOverwritten, c.bytes);
        // The path stays present only for the kinds that leave a file behind; a folder at the path
        // is expected to read as absent too.
        EXPECT_EQ(fs.Exists(Path), c.kind != Kind::Removed && c.kind != Kind::Vanished && c.kind != Kind::NotAFile);
    }
}

TEST(WipeFile, FailedWritesAndFlushesDoNotStopThePassesOrTheDelete) {
    FakeFileSystem fs;
    FakeFile& file = fs.AddFile(Path, std::string(5000, 'x'));
    file.failWrites = true;
    file.failFlushes = true;

    Wipe(fs, Path, nullptr, nullptr, false, slDoD);

    // A snapshot is still recorded for each of the 7 attempted flushes, and the delete still runs
    // after them.
    EXPECT_EQ(fs.flushedContents.size(), 7u);
    EXPECT_FALSE(fs.Exists(Path));
}

TEST(WipeFile, LevelOutsideTheTableIsWipedAsTheStrongest) {
    // Values above the highest level and a negative one all fall back to the 7-pass sequence.
    for (int level : {5, 255, -1}) {
        SCOPED_TRACE("level " + std::to_string(level));
        FakeFileSystem fs;
        fs.AddFile(Path, std::string(3, 'x'));
        SetRandomSeed(0);
        ReferenceGenerator reference;
        const std::string zeros(3, '\x00'), ones(3, '\xFF');

        Wipe(fs, Path, nullptr, nullptr, false, static_cast<TSecLevel>(level));

        EXPECT_THAT(fs.flushedContents,
                    ElementsAreArray({zeros, ones, zeros, ones, zeros, ones, reference.Pass(3)}));
        EXPECT_FALSE(fs.Exists(Path));
    }
}

TEST(WipeFile, FilesBeyondTwoGigabytesAreOverwrittenOverTheirWholeLength) {
    // 2^31 + 10 is negative and 2^32 + 10 is 10 as a 32-bit count.
    for (std::uint64_t size : {(std::uint64_t{1} << 31) + 10, (std::uint64_t{1} << 32) + 10}) {
        SCOPED_TRACE("size " + std::to_string(size));
        FakeFileSystem fs;
        // The fake holds only the length, so gigabytes need no memory; its flush snapshot is that
        // length in decimal, as checked below.
        fs.AddLargeFile(Path, size);

        Wipe(fs, Path, nullptr, nullptr, false, slZeroWipe);

        // One pass whose written byte count is the full 64-bit size, not a value cut to 32 bits.
        EXPECT_EQ(fs.bytesWrittenPerPass, std::vector<std::uint64_t>{size});
        // The fake folds repeated writes into one entry: 2^31 + 10 bytes are 524288 full blocks
        // and a 10-byte tail, 2^32 + 10 bytes are 1048576 blocks and the same tail.
        EXPECT_THAT(fs.log, ElementsAreArray(std::vector<std::string>{
                                "Open", "ResetAttributes", "FindFileSize", "LinkInfo", "OpenForWriting", "SeekTo 0",
                                "Write 4096 x" + std::to_string(size / 4096), "Write 10", "Flush", "Delete",
                                "Close"}));
        EXPECT_EQ(fs.flushedContents, std::vector<std::string>{std::to_string(size)});
    }
}

}  // namespace
}  // namespace brisora
