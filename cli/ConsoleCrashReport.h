// brisora-cli's report of a fault nothing caught: the output so far, then one line on stderr.
#pragma once

namespace brisora::cli {

// After a fault, what was written to std::cout is flushed, "brisora-cli: <exception code and
// address>" goes to stderr, and the process ends with exit code 1 (kExitFailed).
void InstallConsoleCrashReport();

}  // namespace brisora::cli
