// The largest single heap allocation made while a piece of work runs, seen through the
// AddressSanitizer allocator (the native tests' build); nothing without it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#define BRISORA_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISORA_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef BRISORA_ALLOCATION_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace brisora {

namespace allocation_probe {
inline std::atomic<bool> watching{false};
inline std::atomic<size_t> largest{0};
inline void OnMalloc(const volatile void*, size_t size) {
    if (!watching.load(std::memory_order_relaxed)) return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}
inline void OnFree(const volatile void*) {}
}  // namespace allocation_probe

inline std::optional<size_t> LargestAllocationDuring(const std::function<void()>& work) {
#ifdef BRISORA_ALLOCATION_HOOKS
    // The sanitizer keeps a few hook slots and never frees one: install once per process.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(allocation_probe::OnMalloc, allocation_probe::OnFree) != 0;
    if (!installed) return std::nullopt;
    allocation_probe::largest = 0;
    allocation_probe::watching = true;
    work();
    allocation_probe::watching = false;
    return allocation_probe::largest.load();
#else
    work();
    return std::nullopt;
#endif
}

}  // namespace brisora
