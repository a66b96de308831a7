// The running processes under /proc: each one's executable base name, in /proc's order (by id).
#include "platform/ProcessList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace brisora {

namespace {

bool IsProcessId(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Kernel threads run no executable: they have an empty command line (so do zombies, which have
// ended anyway).
bool RunsAnExecutable(const std::filesystem::path& processDir) {
    std::ifstream cmdline(processDir / "cmdline");
    return cmdline.peek() != std::ifstream::traits_type::eof();
}

// The executable's file name when its link can be read (own processes); otherwise the kernel's
// short name "comm" (other users' processes), cut to 15 bytes by the kernel. Empty when the
// process runs no executable or has ended meanwhile.
std::string ExecutableBaseName(const std::filesystem::path& processDir) {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(processDir / "exe", error);
    if (!error && exe.has_filename()) return exe.filename().string();
    if (!RunsAnExecutable(processDir)) return {};
    std::ifstream comm(processDir / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

class ProcfsProcessList final : public IProcessList {
public:
    bool ListRunningProcesses(std::vector<std::string>& names) override {
        names.clear();
        std::error_code error;
        std::filesystem::directory_iterator entry("/proc", error);
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            if (!IsProcessId(entry->path().filename().string())) continue;
            std::string name = ExecutableBaseName(entry->path());
            if (!name.empty()) names.push_back(std::move(name));
        }
        // A listing cut short could miss a running browser and so look like a closed one.
        if (error) {
            names.clear();
            return false;
        }
        return true;
    }
};

}  // namespace

IProcessList& SystemProcessList() {
    static ProcfsProcessList list;
    return list;
}

}  // namespace brisora
