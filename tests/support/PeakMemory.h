#pragma once
// How much memory a piece of work made the process hold at its peak, from
// the kernel's own accounting (the peak resident size, reset first), so that
// a test can bound what hostile input costs without timing anything.
#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace peak_memory {
inline size_t StatusKb(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.compare(0, key.size(), key) == 0) return std::stoul(line.substr(key.size()));
    return 0;
}
} // namespace peak_memory

// Bytes the peak resident size rose above the resident size before `work`.
// Free pages the heap still holds from earlier work go back to the kernel
// first: reused, they would hide what `work` costs.
template <class F>
size_t PeakGrowth(F&& work)
{
    ::malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const size_t before = peak_memory::StatusKb("VmRSS");
    work();
    const size_t peak = peak_memory::StatusKb("VmHWM");
    return peak > before ? (peak - before) * 1024 : 0;
}
