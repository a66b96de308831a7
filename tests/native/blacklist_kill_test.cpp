// A save killed at any point: the process dies right after its k-th file operation, for every k,
// and the file then always holds the old list or the new one, never a torn one.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/DataFile.h"
#include "store/BlackList.h"

namespace brisora {
namespace {

// The child's exit codes tell its ends apart: KilledExit when the k-th step ended it, ErrorExit
// when the save threw, and 0 when the save returned before any step reached k.
constexpr int KilledExit = 42;
constexpr int ErrorExit = 43;
// For example, a 20-byte write takes three steps (8, 8 and 4 bytes), so a kill can leave only 8 or
// 16 of those bytes in the file.
constexpr size_t WritePiece = 8;  // writes go through in pieces this small, so a kill can split one

// The real files, ending the process at once after the k-th operation, as a kill would.
class DyingDataFiles final : public IDataFiles {
public:
    DyingDataFiles(IDataFiles& real, int dieAfter) : real_(real), dieAfter_(dieAfter) {}

    // _exit skips destructors and buffered output, so the files stay exactly as the last operation
    // left them. If the save needs fewer than dieAfter steps, this never fires and the save
    // completes.
    void Step() {
        if (++done_ == dieAfter_) _exit(KilledExit);
    }

    // Each step is counted after the real call returns, so the operation has already taken effect
    // when the process dies.
    bool PathExists(const std::string& path) override { return Stepped(real_.PathExists(path)); }
    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override {
        return Stepped(real_.OpenExclusiveRead(path));
    }
    std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) override;
    bool MoveIntoPlace(const std::string& source, const std::string& target) override {
        return Stepped(real_.MoveIntoPlace(source, target));
    }
    bool RemoveFile(const std::string& path) override { return Stepped(real_.RemoveFile(path)); }
    // Taking the lock and asking for the directory count as no step, so a kill never falls on
    // them.
    std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) override { return real_.LockForUpdate(path); }
    std::string ExecutableDirectory() override { return real_.ExecutableDirectory(); }

private:
    template <typename Result>
    Result Stepped(Result result) {
        Step();
        return result;
    }

    IDataFiles& real_;
    int dieAfter_;
    int done_ = 0;
};

class DyingWriter final : public IDataWriter {
public:
    DyingWriter(DyingDataFiles& files, std::unique_ptr<IDataWriter> real) : files_(files), real_(std::move(real)) {}

    // Every piece that goes through counts as one step. A failing piece returns false without a
    // step.
    bool Write(const void* data, size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        for (size_t done = 0; done < size; done += WritePiece) {
            if (!real_->Write(bytes + done, std::min(WritePiece, size - done))) return false;
            files_.Step();
        }
        return true;
    }
    // A flush or close counts as a step whether it succeeds or fails.
    bool FlushToDisk() override {
        bool flushed = real_->FlushToDisk();
        files_.Step();
        return flushed;
    }
    bool Close() override {
        bool closed = real_->Close();
        files_.Step();
        return closed;
    }

private:
    DyingDataFiles& files_;
    std::unique_ptr<IDataWriter> real_;
};

// The step follows the creation, so a kill here leaves a new, empty file. A creation that fails
// still counts one step.
std::unique_ptr<IDataWriter> DyingDataFiles::CreateNewFile(const std::string& path) {
    std::unique_ptr<IDataWriter> writer = real_.CreateNewFile(path);
    Step();
    if (!writer) return nullptr;
    return std::make_unique<DyingWriter>(*this, std::move(writer));
}

TBlackList ListOf(const std::vector<std::string>& sites, int32_t level) {
    TBlackList list;
    for (const auto& site : sites)
        list.push_back(std::make_unique<TBlackListItem>(TBlackListItem{site, true, false, true, false, true, 0, 0, level}));
    return list;
}

// Reads the file through the real files, so reading adds no steps and cannot be killed.
std::vector<std::string> SitesIn(const std::string& path) {
    TBlackList list;
    LoadBlackList(list, SystemDataFiles(), path);
    std::vector<std::string> sites;
    for (const auto& item : list) sites.push_back(item->Site);
    return sites;
}

// How the child ended: KilledExit, ErrorExit, 0 when its save returned, -1 otherwise.
int SaveInChild(const TBlackList& list, const std::string& path, int dieAfter) {
    // The child works on its own copy of the list, and it ends through _exit so that it never
    // returns into the test runner.
    pid_t child = fork();
    if (child == 0) {
        DyingDataFiles files(SystemDataFiles(), dieAfter);
        try {
            SaveBlackList(list, files, path);
        } catch (...) {
            _exit(ErrorExit);
        }
        _exit(0);
    }
    int status = 0;
    // A death by signal or a failed wait gives -1, which the assertion below rejects.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(BlackListKilledSave, TheOldOrTheNewListAlwaysLoads) {
    char pattern[] = "/tmp/brisora-killed-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::vector<std::string> oldSites = {"old.example", "tracker.test"};
    const std::vector<std::string> newSites = {"new.example", "ads.example.org", "cdn.example.net"};

    int oldSeen = 0, newSeen = 0;
    bool completed = false;
    // Each k gets a fresh directory. The loop stops at the first k where the save ran to the end,
    // which happens once k exceeds the save's step count; 200 bounds the search.
    for (int dieAfter = 1; !completed && dieAfter < 200; ++dieAfter) {
        SCOPED_TRACE("killed after operation " + std::to_string(dieAfter));
        const std::string path = dir + "/" + std::to_string(dieAfter) + "/blist.dat";
        std::filesystem::create_directory(dir + "/" + std::to_string(dieAfter));
        SaveBlackList(ListOf(oldSites, 1), SystemDataFiles(), path);

        const int ended = SaveInChild(ListOf(newSites, 4), path, dieAfter);
        ASSERT_TRUE(ended == KilledExit || ended == 0) << "child ended with " << ended;
        completed = ended == 0;

        const std::vector<std::string> sites = SitesIn(path);
        // A kill at a later step must never bring the old list back. The change from the old list
        // to the new one happens at a single step and then holds.
        if (sites == oldSites) {
            EXPECT_EQ(newSeen, 0) << "the old list came back after a later kill had left the new one";
            ++oldSeen;
        } else {
            EXPECT_EQ(sites, newSites) << "a torn list";
            ++newSeen;
        }

        // Whatever the kill left behind, the next save goes through.
        ASSERT_NO_THROW(SaveBlackList(ListOf(oldSites, 2), SystemDataFiles(), path));
        EXPECT_EQ(SitesIn(path), oldSites);
    }
    EXPECT_TRUE(completed);
    // The old list survives kills on every step before the replace; the new list survives kills on
    // the replace and on the steps after it.
    EXPECT_GT(oldSeen, 5);  // the kills fell on every step of writing the temporary file...
    EXPECT_GE(newSeen, 2);  // ...and after the replace
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace brisora
