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

// How long each of `rounds` runs of `work` took, in milliseconds, in run order.
template <typename Work>
std::vector<double> TimedRounds(int rounds, Work work) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = NowMs();
        work();
        times.push_back(NowMs() - start);
    }
    return times;
}

// The middle value (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace brisora::bench
