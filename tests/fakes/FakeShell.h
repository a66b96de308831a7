// A shell that opens nothing: it records what would have been opened or shown, as the shell would
// receive it, and judges file types from its own sets, as a system with these verdicts would.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace brisora::fakes {

class RecordingShell : public IShell {
public:
    void OpenFile(const std::string& file, const std::string& directory) override {
        opened.push_back("file " + file + " in " + directory);
    }
    void OpenDocument(const std::string& target) override { opened.push_back("document " + target); }
    void ShowInFolder(const std::string& file) override { opened.push_back("show " + file); }
    std::optional<bool> SystemFlagsDangerous(const std::string& type) override {
        if (!givesVerdicts) return std::nullopt;
        return flagged.count(type) > 0;
    }
    bool HasOpenAssociation(const std::string& type) override { return associated.count(type) > 0; }

    std::vector<std::string> opened;
    bool givesVerdicts = true;  // false: a system without AssocIsDangerous
    std::set<std::string> flagged;
    std::set<std::string> associated = {".txt", ".htm", ".html", ".gif", ".jpg", ".png", ".css"};
};

}  // namespace brisora::fakes
