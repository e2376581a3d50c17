#pragma once
// Small reading helpers shared by the project records. Every count taken from
// a file is checked against what is left of the stream before anything is
// allocated for it.
#include "platform/archive/CArchive.h"

#include <cstdint>

namespace recordio {

// A plain 32-bit count followed by records of at least minBytesEach bytes.
inline uint32_t ReadCount32(CArchive& ar, uint32_t minBytesEach)
{
    uint32_t n = ar.ReadDWord();
    ar.Require(static_cast<uint64_t>(n) * (minBytesEach ? minBytesEach : 1));
    return n;
}

} // namespace recordio
