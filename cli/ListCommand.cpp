// brisora-cli blacklist and keep: list and change the black list or the keep list beside the
// program, through the same store (and its atomic save) as the black-list editor.
#include "cli/ListCommand.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "base/SecLevel.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleSettings.h"
#include "cli/Printable.h"
#include "cli/TraceKinds.h"
#include "cli/TypedArguments.h"
#include "cli/TypedSite.h"
#include "dialogs/SecLevelNames.h"

namespace brisora::cli {

namespace {

KindSwitches KindsOf(const TBlackListItem& item) {
    return {item.WebPages, item.WebImages, item.WebOther, item.Cookies, item.History};
}

// One entry as `list` prints it: SITE TAB KINDS, and for the black list TAB LEVEL TAB what
// the level does.
void PrintEntry(const ListCommand& command, std::ostream& out, const TBlackListItem& item) {
    if (!command.hasLevels) {
        out << Printable(item.Site) << '\t' << KindsText(KindsOf(item)) << '\n';
        return;
    }
    const TSecLevel effective = EffectiveSecLevel(item.SecLevel);
    out << Printable(item.Site) << '\t' << KindsText(KindsOf(item)) << '\t' << item.SecLevel << '\t';
    // A hand-edited file may hold any level; say what the wipe really does with it.
    if (effective != item.SecLevel) out << "outside 0-4, wiped as ";
    out << SecLevelShortNames[effective] << '\n';
}

// "0" to "4" and nothing else: a level the editor's list can't show is never written.
bool ParseLevel(const std::string& text, int32_t& level) {
    if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + SecLevelCount) return false;
    level = text[0] - '0';
    return true;
}

std::string LevelChoices() {
    std::string text;
    for (int level = 0; level < SecLevelCount; ++level)
        text += (level ? ", " : "") + std::to_string(level) + " " + std::string(SecLevelShortNames[level]);
    return text;
}

int List(const ListCommand& command, const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    if (!ParseOptions(arguments, {}, error)) return UsageError(context, command.name, error);
    TBlackList list;
    command.load(list);
    for (const auto& item : list) PrintEntry(command, context.out, *item);
    // The listing is the result: one that could not be written must not pass for an empty list.
    if (!context.out.flush()) {
        context.err << "brisora-cli: the output could not be written\n";
        return kExitFailed;
    }
    return kExitOk;
}

const std::vector<KnownOption> kAddOptionsWithLevel = {{"kinds", true}, {"level", true}};
const std::vector<KnownOption> kAddOptions = {{"kinds", true}};

int Add(const ListCommand& command, const std::vector<std::string>& arguments, CommandContext& context) {
    const std::string kCommand = command.name;
    const std::vector<KnownOption>& addOptions = command.hasLevels ? kAddOptionsWithLevel : kAddOptions;
    std::string error;
    const auto options = ParseOptions(arguments, addOptions, error, 1);
    if (!options) return UsageError(context, kCommand, error);
    if (options->positionals.empty()) return UsageError(context, kCommand, "'add' needs a URL");

    // Every argument is checked before the file is read, so a bad one leaves it untouched.
    TBlackListItem item;
    const std::string& url = options->positionals[0];
    // The URL as typed: the ANSI argument has '?' for every character the code page lacks.
    std::string typedUrl = Utf8FromAnsi(url);
    if (const auto typed = ParseOptions(context.typedArguments, addOptions, error, 1); typed && !typed->positionals.empty())
        typedUrl = typed->positionals[0];
    const auto site = SiteFromTypedUrl(typedUrl, error);
    if (!site) return UsageError(context, kCommand, error);
    item.Site = *site;
    if (item.Site.empty()) return UsageError(context, kCommand, "'" + Printable(url) + "' gives an empty site name");
    KindSwitches kinds = kAllKinds;
    if (const auto kindsText = options->Value("kinds")) {
        kinds = {};
        if (!ParseKinds(*kindsText, kinds, error)) return UsageError(context, kCommand, error);
    }
    item.WebPages = kinds.pages;
    item.WebImages = kinds.images;
    item.WebOther = kinds.other;
    item.Cookies = kinds.cookies;
    item.History = kinds.history;
    if (!command.hasLevels) {
        item.SecLevel = 0;  // unused in the keep list
    } else if (const auto levelText = options->Value("level")) {
        if (!ParseLevel(*levelText, item.SecLevel))
            return UsageError(context, kCommand,
                              "bad level '" + *levelText + "' (use one of " + LevelChoices() + ")");
    } else {
        // The editor's default; a stored default outside 0-4 is written as the level it is wiped at.
        item.SecLevel = EffectiveSecLevel(ConsoleSettings().Get().SecLevel);
    }

    // Read, changed and saved under the file's lock: an add running at the same time can't
    // save a list without this entry.
    bool listed = false;
    command.update([&](TBlackList& list) {
        // Two entries of one site would make 'remove' ambiguous and the stronger level win silently.
        listed = std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry->Site == item.Site; });
        if (!listed) list.push_back(std::make_unique<TBlackListItem>(item));
        return !listed;
    });
    if (listed) {
        context.err << "brisora-cli: " << item.Site << " is already in the " << command.listName
                    << "; remove it first to change it\n";
        return kExitFailed;
    }
    PrintEntry(command, context.out, item);  // the site the URL became
    return kExitOk;
}

int Remove(const ListCommand& command, const std::vector<std::string>& arguments, CommandContext& context) {
    std::string error;
    const auto options = ParseOptions(arguments, {}, error, 1);
    if (!options) return UsageError(context, command.name, error);
    if (options->positionals.empty())
        return UsageError(context, command.name, "'remove' needs a site as 'list' prints it");
    const std::string& site = options->positionals[0];

    TBlackList removed;
    command.update([&](TBlackList& list) {
        // Every entry of that exact text goes (a list the editor made may hold one site twice); a
        // site with control characters is also found as 'list' prints it.
        const auto gone = std::stable_partition(list.begin(), list.end(), [&](const auto& entry) {
            return entry->Site != site && Printable(entry->Site) != site;
        });
        std::move(gone, list.end(), std::back_inserter(removed));
        list.erase(gone, list.end());
        return !removed.empty();
    });
    if (removed.empty()) {
        context.err << "brisora-cli: '" << Printable(site)
                    << "' is not in the " << command.listName << " (give the site exactly as 'list' prints it)\n";
        return kExitFailed;
    }
    for (const auto& entry : removed) PrintEntry(command, context.out, *entry);
    return kExitOk;
}

}  // namespace

int RunListCommand(const ListCommand& command, const std::vector<std::string>& arguments, CommandContext& context) {
    const std::string action = arguments.empty() ? "" : arguments[0];
    const std::vector<std::string> rest(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    if (action == "list") return List(command, rest, context);
    if (action == "add") {
        // The typed arguments without the action, as `rest` is.
        CommandContext forAction = context;
        if (!forAction.typedArguments.empty()) forAction.typedArguments.erase(forAction.typedArguments.begin());
        return Add(command, rest, forAction);
    }
    if (action == "remove") return Remove(command, rest, context);
    return UsageError(context, command.name,
                      action.empty() ? "give list, add URL or remove SITE" : "unknown action '" + action + "'");
}

}  // namespace brisora::cli
