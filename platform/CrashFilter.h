// The last-chance handler for a fault that nothing caught (an access violation inside a system
// library): each program reports it its own way, then ends with a non-zero exit code.
#pragma once

#include <cstdint>

namespace brisora {

struct CrashInfo {
    std::uint32_t code;    // the exception code, e.g. 0xC0000005 for an access violation
    const void* address;   // where it was raised
    // Raised while the thread was inside the URL cache library (see UrlCacheLibraryCall).
    bool inUrlCacheLibrary = false;
};

// Marks, for as long as it lives, that the calling thread is inside the URL cache library. That
// library trusts the offsets of its index file, so a damaged index makes it fault: a report can
// then name the cause in words, not only by the exception code.
class UrlCacheLibraryCall {
public:
    UrlCacheLibraryCall() noexcept;
    ~UrlCacheLibraryCall();
    UrlCacheLibraryCall(const UrlCacheLibraryCall&) = delete;
    UrlCacheLibraryCall& operator=(const UrlCacheLibraryCall&) = delete;

private:
    std::uint32_t previous_;  // the thread marked before, restored at the end
};

// "exception 0xC0000005 at address 0x0000000345677B2B", built without the heap, which may be
// what broke.
struct CrashText {
    char text[64];
};
CrashText DescribeCrash(const CrashInfo& crash) noexcept;

// Runs once, on the faulting thread. It should only report: flush output, write a line, show a
// message box.
using CrashReport = void (*)(const CrashInfo& crash) noexcept;

// Installs the handler for the whole process. After `report` the process ends at once with
// `exitCode`: no atexit handlers or DLL detach code run, since the faulting library's state
// can't be trusted. A fault inside `report` ends the process with `exitCode` as well.
void InstallCrashFilter(CrashReport report, unsigned exitCode);

}  // namespace brisora
