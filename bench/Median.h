#pragma once
// The middle value of a run of timings, by which the benches print what a
// noisy machine still shows.
#include <algorithm>
#include <chrono>
#include <vector>

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds since t0.
inline double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
