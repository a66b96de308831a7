// Which opened files the cache boundary admits: the name against where the file really lies.
#include <gtest/gtest.h>

#include <string>

#include "engine/CacheBoundary.h"
#include "fakes/FakeFileSystem.h"

namespace brisora {
namespace {

// Each case pairs the name the caller asks for with where the fake system reports the opened file
// to lie, and the verdict expected for that pair.
struct AdmitCase {
    const char* name;
    std::string requested;
    std::string finalPath;  // "-": where the name says; empty: the system can't tell
    bool admitted;
};

TEST(CacheBoundary, AdmitsOnlyFilesReallyBelowTheCacheFolders) {
    const AdmitCase cases[] = {
        {"a content file", "C:\\cache\\Content.IE5\\AB12\\a[1].gif", "-", true},
        {"a cookie", "C:\\cookies\\user@site[1].txt", "-", true},
        {"another case, as the file system ignores it", "c:\\CACHE\\content.ie5\\ab12\\A[1].GIF",
         "C:\\cache\\Content.IE5\\AB12\\a[1].gif", true},
        {"a dot segment that stays inside", "C:\\cache\\Content.IE5\\.\\AB12\\x\\..\\a.gif", "-", true},
        {"dot-dot out of the cache", "C:\\cache\\Content.IE5\\..\\..\\users\\me\\notes.txt", "-", false},
        {"a sibling whose name starts like the folder", "C:\\cache2\\a.gif", "-", false},
        {"the folder itself", "C:\\cache", "-", false},
        {"another folder of the profile", "C:\\users\\me\\notes.txt", "-", false},
        {"a file link followed out", "C:\\cache\\Content.IE5\\AB12\\a.gif", "Z:\\home\\me\\notes.txt", false},
        {"a folder link followed out", "C:\\cache\\Content.IE5\\LINK\\a.gif", "Z:\\home\\me\\a.gif", false},
        {"a link to another file of the cache", "C:\\cache\\Content.IE5\\AB12\\a.gif",
         "C:\\cache\\Content.IE5\\CD34\\b.gif", false},
        {"a final path the system can't tell", "C:\\cache\\a.gif", "", false},
        {"below the moved history folder", "C:\\history\\History.IE5\\index.dat", "D:\\moved\\History.IE5\\index.dat",
         true},
        {"the moved folder's name, but not its target", "C:\\history\\History.IE5\\index.dat",
         "C:\\history\\History.IE5\\index.dat", false},
    };
    // A fresh FakeFileSystem per case keeps one case's file or final path from reaching the next.
    for (const AdmitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFileSystem fs;
        // History was moved by the system's own link; that one is trusted.
        fs.LinkFolder("C:\\history", "D:\\moved");
        // One root ends in a separator and the others do not, so both spellings must work. The
        // sibling case "C:\\cache2\\a.gif" shows a root only admits paths past a separator.
        // "C:\\history" itself links to D:\\moved, so a history file is admitted by where it
        // really lies under that target, and the unmoved name reported as its own final path is
        // refused.
        const CacheBoundary boundary(fs, {"C:\\cache\\", "C:\\cookies", "C:\\history"});
        FakeFile& file = fs.AddFile(c.requested, "x");
        // Only an explicit final path replaces the fake's answer; an empty one stays empty and
        // must be refused.
        if (c.finalPath != "-") file.finalPath = c.finalPath;
        // Admits gets both the requested name and the opened file, so each case is decided by
        // where the opened file really lies, not by its name alone.
        auto opened = fs.OpenForRemoval(c.requested);
        // Stops this case here, because the dereference of opened below needs a handle.
        ASSERT_TRUE(opened);
        EXPECT_EQ(boundary.Admits(c.requested, *opened), c.admitted);
    }
}

TEST(CacheBoundary, NoFoldersAdmitNothing) {
    FakeFileSystem fs;
    fs.AddFile("C:\\cache\\a.gif", "x");
    // With only empty roots nothing matches, so even a path the first test admits is refused: an
    // empty root must not act as a prefix of every path.
    const CacheBoundary boundary(fs, {"", ""});
    auto opened = fs.OpenForRemoval("C:\\cache\\a.gif");
    EXPECT_FALSE(boundary.Admits("C:\\cache\\a.gif", *opened));
}

}  // namespace
}  // namespace brisora
