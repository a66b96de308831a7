// The Run value's data and its write-through.
#include "app/RunEntry.h"

#include <stdexcept>

#include "platform/Registry.h"

namespace brisora {

std::string RunValueData(const std::string& exePath, bool cleanAtStartup) {
    // "C:\Program Files\B\b.exe" with clean gives the path in quotes followed by " -clean";
    // "C:\Tools\b.exe" stays unquoted.
    std::string data = exePath.find(' ') == std::string::npos ? exePath : '"' + exePath + '"';
    if (cleanAtStartup) data += " -clean";
    return data;
}

void UpdateRunEntry(IRegistry& registry, const std::function<std::string()>& exePath, bool autoStart,
                    bool cleanAtStartup) {
    if (!autoStart) {
        // The key is opened rather than only looked up, so a failed open is ignored just like a
        // failed delete.
        if (const auto key = registry.OpenOrCreateKey(RunKeyPath)) key->DeleteValue(RunValueName);
        return;
    }
    // The path is asked for before the key is opened, so if it throws, the registry is not
    // touched.
    const std::string data = RunValueData(exePath(), cleanAtStartup);
    const auto key = registry.OpenOrCreateKey(RunKeyPath);
    if (!key || !key->WriteString(RunValueName, data))
        throw std::runtime_error(std::string("Failed to set data for '") + RunValueName + "'");
}

}  // namespace brisora
