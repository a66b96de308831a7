// Parsing of brisora-cli's options.
#include "cli/CommandLine.h"

#include <algorithm>

namespace brisora::cli {

// Looks the name up without inserting, unlike operator[]. A flag that was given comes back as an
// empty string, not as nullopt, so callers that only need to know whether a flag was given use
// Has.
std::optional<std::string> ParsedOptions::Value(const std::string& name) const {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

// One pass from left to right with a single index, because a value-taking option consumes the
// argument after it. The first problem found ends the parse, so `error` names only that one.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& arguments,
                                          const std::vector<KnownOption>& known, std::string& error,
                                          std::size_t maxPositionals) {
    ParsedOptions parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A bare "--" is neither an option nor a positional: it always fails as an unexpected
        // argument. With maxPositionals 1, {"add", "x"} fails on "x" in the same way.
        const bool isOption = argument.rfind("--", 0) == 0 && argument.size() > 2;
        if (!isOption && argument != "--" && parsed.positionals.size() < maxPositionals) {
            parsed.positionals.push_back(argument);
            continue;
        }
        if (!isOption) {
            error = "unexpected argument '" + argument + "'";
            return std::nullopt;
        }
        const std::string name = argument.substr(2);
        // Names match exactly and by case, so "--Kinds" is reported as an unknown option.
        const auto option = std::find_if(known.begin(), known.end(), [&](const KnownOption& k) { return k.name == name; });
        if (option == known.end()) {
            error = "unknown option '" + argument + "'";
            // For "--level=3", `before` is "level"; if that option takes a value, the error gains
            // a hint to write the value separately. Without '=', find gives npos, `before` equals
            // the whole name and no hint is added.
            const std::string before = name.substr(0, name.find('='));
            const bool valueAttached = before != name && std::any_of(known.begin(), known.end(), [&](const KnownOption& k) {
                return k.takesValue && k.name == before;
            });
            if (valueAttached) error += " (write '--" + before + " VALUE')";
            return std::nullopt;
        }
        if (parsed.Has(name)) {
            error = "option '" + argument + "' given twice";
            return std::nullopt;
        }
        std::string value;
        if (option->takesValue) {
            // "--site --all" is a forgotten value far more often than a site named "--all".
            if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
                error = "option '" + argument + "' needs a value";
                return std::nullopt;
            }
            // The pre-increment skips the value, so the loop resumes after it. A value starting
            // with a single '-' is accepted.
            value = arguments[++i];
            if (value.empty()) {
                error = "option '" + argument + "' needs a value that is not empty";
                return std::nullopt;
            }
        }
        // A flag is stored with an empty value; Has still reports it.
        parsed.values.emplace(name, std::move(value));
    }
    return parsed;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // "a,,b" gives {"a", "", "b"}, "a," gives {"a", ""}, and "" gives one empty item, never an
        // empty vector.
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

}  // namespace brisora::cli
