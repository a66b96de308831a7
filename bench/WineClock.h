// The benchmark drivers' clock under Wine: milliseconds from the performance counter, and the
// median of a run's rounds.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace brisora::bench {

inline double NowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The middle value (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace brisora::bench
