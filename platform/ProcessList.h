// The running processes' executable names, as the browser watcher polls them.
#pragma once

#include <string>
#include <vector>

namespace brisora {

class IProcessList {
public:
    virtual ~IProcessList() = default;

    // Replaces `names` with the executable base names (no path) of the running processes, in
    // the order in which the platform reports them. False when the platform cannot list them;
    // `names` is then empty.
    virtual bool ListRunningProcesses(std::vector<std::string>& names) = 0;
};

// The system's own process list. Windows: ToolHelp32 or PSAPI by version, bound at run time.
// Elsewhere: the processes under /proc.
IProcessList& SystemProcessList();

}  // namespace brisora
