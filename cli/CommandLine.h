// brisora-cli's argument parser: a command word followed by "--name value" and "--flag" options.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brisora::cli {

struct KnownOption {
    std::string name;  // without the leading "--"
    bool takesValue = false;
};

struct ParsedOptions {
    std::map<std::string, std::string> values;  // flags map to ""
    std::vector<std::string> positionals;       // arguments that are not options, in order

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

// Parses the arguments after the command word against the options the command knows. Each
// option may appear once; a value is neither empty nor another option ("--..."). Up to
// `maxPositionals` arguments that don't start with "--" are taken, wherever they stand. On
// failure returns nothing and puts the reason into `error`.
std::optional<ParsedOptions> ParseOptions(const std::vector<std::string>& arguments,
                                          const std::vector<KnownOption>& known, std::string& error,
                                          std::size_t maxPositionals = 0);

// Splits "a,b,c" into its items; empty items are kept, so the caller can reject them.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace brisora::cli
