#pragma once
// The middle value of a run of timings, by which the benches print what a
// noisy machine still shows.
#include <algorithm>
#include <vector>

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
