// In-memory data files for native tests: files as byte vectors, held files, injectable failures.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DataFile.h"

namespace brisora {

// CreateTemp counts every CreateNewFile, Replace every MoveIntoPlace, Lock every LockForUpdate.
enum class DataFileOp { CreateTemp, Write, FlushToDisk, Close, Replace, Remove, Lock };

class FakeDataFiles final : public IDataFiles {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    std::set<std::string> held;  // open elsewhere without sharing: opens and removals fail
    std::set<std::string> readOnly;     // read-only or hidden: can't be overwritten, only removed
    std::set<std::string> directories;  // a directory stands at these paths
    // A file continues with zero bytes up to this size; it is generated as it is read, never held.
    std::map<std::string, uint64_t> zeroPaddedSizes;
    uint64_t bytesRead = 0;  // by every reader
    int locksHeld = 0;       // update locks taken and not yet released
    int locksHeldAtReplace = -1;  // locksHeld at the last MoveIntoPlace
    std::string executableDirectory = "C:\\Program Files\\Brisora\\";

    void FailOn(DataFileOp op) { failures_.insert(op); }
    int Calls(DataFileOp op) const;

    bool PathExists(const std::string& path) override;
    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override;
    std::unique_ptr<IDataWriter> CreateNewFile(const std::string& path) override;
    bool MoveIntoPlace(const std::string& source, const std::string& target) override;
    bool RemoveFile(const std::string& path) override;
    std::unique_ptr<IDataLock> LockForUpdate(const std::string& path) override;
    std::string ExecutableDirectory() override { return executableDirectory; }

private:
    friend class FakeDataWriter;
    bool Fails(DataFileOp op);

    std::set<DataFileOp> failures_;
    std::map<DataFileOp, int> calls_;
};

}  // namespace brisora
