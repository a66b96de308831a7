// The console's crash report, installed through the shared crash filter.
#include "cli/ConsoleCrashReport.h"

#include <cstdio>
#include <iostream>

#include "cli/Commands.h"
#include "platform/CrashFilter.h"

namespace brisora::cli {

namespace {

void ReportToConsole(const CrashInfo& crash) noexcept {
    // std::cout hands its text to C's stdout, which buffers it when stdout is a file or a pipe.
    std::cout.flush();
    std::fflush(stdout);
    if (crash.inUrlCacheLibrary) {
        std::fputs("brisora-cli: the browser's cache index is damaged: the URL cache library failed reading it\n",
                   stderr);
    }
    std::fprintf(stderr, "brisora-cli: stopped by %s\n", DescribeCrash(crash).text);
    std::fflush(stderr);
}

}  // namespace

void InstallConsoleCrashReport() { InstallCrashFilter(ReportToConsole, kExitFailed); }

}  // namespace brisora::cli
