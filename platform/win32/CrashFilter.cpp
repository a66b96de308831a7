// The process's unhandled-exception filter: one report, then the process ends with its code.
#include "platform/CrashFilter.h"

#include <windows.h>

#include <cstdio>

namespace brisora {

namespace {

CrashReport installedReport = nullptr;
// The thread inside the URL cache library, or 0. A plain word rather than thread-local storage:
// the filter must not allocate, and mingw's thread-local variables may on first use.
volatile LONG threadInUrlCache = 0;
UINT installedExitCode = 1;
LONG reporting = 0;

LONG WINAPI ReportAndEnd(EXCEPTION_POINTERS* pointers) {
    // A second fault (inside the report, or on another thread meanwhile) ends without a report.
    if (InterlockedExchange(&reporting, 1) == 0 && installedReport && pointers && pointers->ExceptionRecord) {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        const bool inUrlCache = threadInUrlCache == static_cast<LONG>(GetCurrentThreadId());
        installedReport(CrashInfo{static_cast<std::uint32_t>(record.ExceptionCode), record.ExceptionAddress,
                                  inUrlCache});
    }
    // TerminateProcess, not ExitProcess: DLL detach code would run inside the library that
    // faulted and could fault or hang again.
    TerminateProcess(GetCurrentProcess(), installedExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

UrlCacheLibraryCall::UrlCacheLibraryCall() noexcept
    : previous_(static_cast<std::uint32_t>(
          InterlockedExchange(&threadInUrlCache, static_cast<LONG>(GetCurrentThreadId())))) {}

UrlCacheLibraryCall::~UrlCacheLibraryCall() { InterlockedExchange(&threadInUrlCache, static_cast<LONG>(previous_)); }

CrashText DescribeCrash(const CrashInfo& crash) noexcept {
    CrashText described{};
    std::snprintf(described.text, sizeof(described.text), "exception 0x%08lX at address 0x%016llX",
                  static_cast<unsigned long>(crash.code),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(crash.address)));
    return described;
}

void InstallCrashFilter(CrashReport report, unsigned exitCode) {
    installedReport = report;
    installedExitCode = exitCode;
    SetUnhandledExceptionFilter(ReportAndEnd);
}

}  // namespace brisora
