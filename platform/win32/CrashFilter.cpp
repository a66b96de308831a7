// The process's unhandled-exception filter: one report, then the process ends with its code.
#include "platform/CrashFilter.h"

#include <windows.h>

#include <cstdio>

namespace brisora {

namespace {

CrashReport installedReport = nullptr;
UINT installedExitCode = 1;
LONG reporting = 0;

LONG WINAPI ReportAndEnd(EXCEPTION_POINTERS* pointers) {
    // A second fault (inside the report, or on another thread meanwhile) ends without a report.
    if (InterlockedExchange(&reporting, 1) == 0 && installedReport && pointers && pointers->ExceptionRecord) {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        installedReport(CrashInfo{static_cast<std::uint32_t>(record.ExceptionCode), record.ExceptionAddress});
    }
    // TerminateProcess, not ExitProcess: DLL detach code would run inside the library that
    // faulted and could fault or hang again.
    TerminateProcess(GetCurrentProcess(), installedExitCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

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
