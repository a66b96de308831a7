// The decision what opening a trace may do.
#include "engine/TraceOpening.h"

#include <algorithm>
#include <iterator>

#include "platform/TextCase.h"

namespace brisora {

namespace {

// Programs and scripts, installers and patches, links and shortcuts, registry and control-panel
// files, and the types that start code in a host (help, consoles, packages of a deployment).
constexpr std::string_view kDangerousTypes[] = {
    ".exe", ".com", ".scr", ".pif", ".bat", ".cmd", ".vbs", ".vbe", ".js", ".jse", ".wsf", ".wsh", ".wsc",
    ".ws", ".vb", ".sct", ".hta", ".msi", ".msp", ".mst", ".lnk", ".url", ".reg", ".cpl", ".jar", ".ps1",
    ".psm1", ".scf", ".inf", ".application", ".appref-ms", ".gadget", ".msc", ".chm", ".hlp",
    ".settingcontent-ms", ".xbap",
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && AsciiLowerCase(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string FileTypeOf(std::string_view path) {
    std::string_view name = path.substr(std::min(path.find_last_of("\\/") + 1, path.size()));
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    if (name.find(':') != std::string_view::npos) return {};
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : AsciiLowerCase(name.substr(dot));
}

bool IsOnDangerousTypeList(std::string_view type) {
    return std::find(std::begin(kDangerousTypes), std::end(kDangerousTypes), AsciiLowerCase(type)) !=
           std::end(kDangerousTypes);
}

bool IsSafeToOpen(std::string_view path, IShell& shell) {
    const std::string type = FileTypeOf(path);
    if (type.empty() || IsOnDangerousTypeList(type)) return false;
    // The system's verdict adds to the list, never takes from it: Wine's AssocIsDangerous
    // answers "not dangerous" for every type, even ".exe".
    if (shell.SystemFlagsDangerous(type).value_or(false)) return false;
    return shell.HasOpenAssociation(type);
}

bool IsWebAddress(std::string_view target) {
    const bool unsafeCharacter = std::any_of(target.begin(), target.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F || c == '"';
    });
    if (unsafeCharacter) return false;
    for (std::string_view scheme : {"http://", "https://", "ftp://"})
        if (StartsWithNoCase(target, scheme)) return target.size() > scheme.size();
    return false;
}

}  // namespace brisora
