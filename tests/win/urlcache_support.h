// Helpers of the URL-cache Wine tests: run the tools beside the test, seed and clear the real cache.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brisora::wintest {

struct ToolRun {
    int exitCode = -1;
    std::string out;  // standard output, "\r\n" turned into "\n"
    std::string err;
};

// Runs <directory of this test>\<exe> with the arguments (quoted), its output sent to files.
ToolRun RunTool(const std::string& exe, const std::vector<std::string>& arguments);
// The same for a program given by its full path.
ToolRun RunProgram(const std::string& path, const std::vector<std::string>& arguments);
// The same with arguments that the code page may not hold, as a user types them.
ToolRun RunProgramWide(const std::string& path, const std::vector<std::wstring>& arguments);
// Runs the program once for each argument list, `atOnce` of them at the same time; the results
// in the order of the lists.
std::vector<ToolRun> RunProgramMany(const std::string& path, const std::vector<std::vector<std::string>>& runs,
                                    size_t atOnce);
// The folder of this test binary, with a trailing backslash.
std::string Directory();

// A copy of the tool `exe` of this test's folder in a temporary folder of its own (named after
// `tag` and this process), so that its "blist.dat" is its own; the copy's full path, or "" when
// the copy failed.
std::string PrivateCopyOf(const std::string& exe, const std::string& tag);

std::vector<std::string> Lines(const std::string& text);

// Writes `fixture` to a temporary file, runs cacheseed on it and returns cache URL -> local path
// for every seeded line; fails the current test if cacheseed reports an error.
std::map<std::string, std::string> Seed(const std::string& fixture);

// Deletes every entry of the current user's URL cache (through the adapter).
void ClearUrlCache();

// The cache most tests read: cleared, then seeded once per test binary with three sites
// (alpha.test also under port 8080), a host with bytes 0x80-0xFF and a 6,000-character URL.
// Returns cache URL -> local path ("" for history). Tests that add entries remove them again.
const std::map<std::string, std::string>& BaseCache();

// The 6,000-character URL of the base cache.
std::string LongUrl();

}  // namespace brisora::wintest
