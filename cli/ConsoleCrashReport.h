// brisora-cli's report of a fault nothing caught: the output so far, then one line on stderr.
#pragma once

namespace brisora::cli {

// After a fault, what was written to std::cout is flushed; on stderr, a fault inside the URL
// cache library is named a damaged cache index in words, then "brisora-cli: stopped by
// <exception code and address>" follows; the process ends with exit code 1 (kExitFailed).
void InstallConsoleCrashReport();

}  // namespace brisora::cli
