// In-memory data files for native tests: files as byte vectors, held files, injectable failures.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/DataFile.h"

namespace brisora {

enum class DataFileOp { CreateTemp, Write, FlushToDisk, Close, Replace, Remove };

class FakeDataFiles final : public IDataFiles {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    std::set<std::string> held;  // open elsewhere without sharing: exclusive opens fail
    std::string executableDirectory = "C:\\Program Files\\Brisora\\";

    void FailOn(DataFileOp op) { failures_.insert(op); }
    int Calls(DataFileOp op) const;

    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::unique_ptr<IDataReader> OpenExclusiveRead(const std::string& path) override;
    std::unique_ptr<IDataWriter> CreateTempFor(const std::string& path) override;
    bool ReplaceWithTemp(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
    std::string ExecutableDirectory() override { return executableDirectory; }

private:
    friend class FakeDataWriter;
    bool Fails(DataFileOp op);

    std::set<DataFileOp> failures_;
    std::map<DataFileOp, int> calls_;
};

}  // namespace brisora
