#include "device/Scramble.h"

#include "device/Crc16.h"

#include <array>

void ScrambleWith(Bytes& data, ScrambleKey key)
{
    uint8_t k = key.start;
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(b + k);
        k = static_cast<uint8_t>(k + key.step);
    }
}

void UnscrambleWith(Bytes& data, ScrambleKey key)
{
    uint8_t k = key.start;
    for (uint8_t& b : data) {
        b = static_cast<uint8_t>(b - k);
        k = static_cast<uint8_t>(k + key.step);
    }
}

namespace {

// CRC-16/ARC from a zero start value is linear over GF(2) in the message:
// the CRC of bytes p[0..n-1] is the XOR over i of Z^(n-1-i)(T[p[i]]), with T
// the CRC of one byte and Z the CRC advance over one zero byte. Every bit of
// every position therefore contributes a fixed 16-bit vector M[i][bit].
//
// Under the pair (start, step) byte i unscrambles to u[i] - start with
// u[i] = s[i] - i * step. Grouping the positions of one step by u, the CRC
// for a start value is the XOR over u of the contributions of the byte
// (u - start) summed over the group, and these group sums are 256 x 8
// vectors per step: one pass per step builds them, and all 256 start values
// are then evaluated from the sums alone.

// Eight 16-bit vectors, one per bit of a byte, packed in two 64-bit words.
struct BitVectors {
    uint64_t lo = 0;   // bits 0-3
    uint64_t hi = 0;   // bits 4-7
    void operator^=(const BitVectors& o) { lo ^= o.lo; hi ^= o.hi; }
    uint16_t Word(int bit) const
    {
        return static_cast<uint16_t>((bit < 4 ? lo : hi) >> (16 * (bit & 3)));
    }
};

struct CrcTables {
    std::array<uint16_t, 256> byte{};   // T
    CrcTables()
    {
        for (unsigned v = 0; v < 256; ++v) {
            uint8_t b = static_cast<uint8_t>(v);
            byte[v] = Crc16(&b, 1, 0);
        }
    }
    uint16_t Zero(uint16_t c) const { return static_cast<uint16_t>((c >> 8) ^ byte[c & 0xFF]); }
};

const CrcTables& Tables()
{
    static const CrcTables t;
    return t;
}

constexpr size_t kChunk = 1 << 15;

} // namespace

std::vector<ScrambleKey> FindImageKeys(const Bytes& stored, uint16_t crc)
{
    std::vector<ScrambleKey> found;
    const size_t n = stored.size();
    if (n == 0) {
        if (crc == 0) found.push_back(kBinaryImageKey);
        return found;
    }
    if (n == 1) {
        for (unsigned start = 0; start < 256; ++start) {
            uint8_t p = static_cast<uint8_t>(stored[0] - start);
            if (Crc16(&p, 1, 0) == crc) found.push_back({static_cast<uint8_t>(start), kBinaryImageKey.step});
        }
        return found;
    }

    const CrcTables& t = Tables();
    // sums[step][u]
    std::vector<std::array<BitVectors, 256>> sums(256);
    std::vector<BitVectors> m(kChunk);

    // Contributions of the last position are T[bit]; every position before
    // it advances them over one more zero byte. Walk the chunks from the end.
    std::array<uint16_t, 8> v{};
    for (int bit = 0; bit < 8; ++bit) v[bit] = t.byte[1u << bit];
    bool first = true;
    size_t end = n;
    while (end > 0) {
        size_t begin = end > kChunk ? end - kChunk : 0;
        for (size_t i = end; i-- > begin;) {
            if (!first)
                for (auto& w : v) w = t.Zero(w);
            first = false;
            BitVectors& e = m[i - begin];
            e.lo = uint64_t(v[0]) | uint64_t(v[1]) << 16 | uint64_t(v[2]) << 32 | uint64_t(v[3]) << 48;
            e.hi = uint64_t(v[4]) | uint64_t(v[5]) << 16 | uint64_t(v[6]) << 32 | uint64_t(v[7]) << 48;
        }
        for (unsigned step = 0; step < 256; ++step) {
            auto& s = sums[step];
            uint8_t k = static_cast<uint8_t>(begin * step);
            for (size_t i = begin; i < end; ++i) {
                s[static_cast<uint8_t>(stored[i] - k)] ^= m[i - begin];
                k = static_cast<uint8_t>(k + step);
            }
        }
        end = begin;
    }

    // For each u, the contribution of a byte value x is lo[u][x & 15] ^ hi[u][x >> 4].
    std::vector<std::array<uint16_t, 16>> lo(256), hi(256);
    std::vector<uint8_t> used;   // the values of u that occur under this step
    used.reserve(256);
    for (unsigned step = 0; step < 256; ++step) {
        const auto& s = sums[step];
        used.clear();
        for (unsigned u = 0; u < 256; ++u) {
            if (s[u].lo == 0 && s[u].hi == 0) continue;
            used.push_back(static_cast<uint8_t>(u));
            for (unsigned x = 0; x < 16; ++x) {
                uint16_t a = 0, b = 0;
                for (int bit = 0; bit < 4; ++bit) {
                    if (x & (1u << bit)) {
                        a ^= s[u].Word(bit);
                        b ^= s[u].Word(bit + 4);
                    }
                }
                lo[u][x] = a;
                hi[u][x] = b;
            }
        }
        for (unsigned start = 0; start < 256; ++start) {
            uint16_t c = 0;
            for (uint8_t u : used) {
                uint8_t x = static_cast<uint8_t>(u - start);
                c ^= lo[u][x & 15] ^ hi[u][x >> 4];
            }
            if (c == crc) found.push_back({static_cast<uint8_t>(start), static_cast<uint8_t>(step)});
        }
    }
    return found;
}

std::vector<ScrambleKey> FindRecordKeys(const std::vector<Bytes>& records)
{
    std::vector<ScrambleKey> found;
    if (records.empty()) {
        found.push_back(kFirmwareRecordKey);
        return found;
    }
    // The length byte fixes the start value: it must unscramble to the
    // number of data bytes.
    for (const Bytes& r : records)
        if (r.size() < 5 || r.size() > 260) return found;
    const uint8_t start = static_cast<uint8_t>(records[0][0] - (records[0].size() - 5));
    std::vector<unsigned> sums;
    sums.reserve(records.size());
    for (const Bytes& r : records) {
        if (static_cast<uint8_t>(r[0] - start) != r.size() - 5) return found;
        unsigned s = 0;
        for (uint8_t b : r) s += b;
        sums.push_back(s);
    }
    for (unsigned step = 0; step < 256; ++step) {
        bool ok = true;
        for (size_t j = 0; ok && j < records.size(); ++j) {
            const Bytes& r = records[j];
            const size_t n = r.size();
            uint8_t type = static_cast<uint8_t>(r[3] - start - 3 * step);
            // The plain bytes, checksum included, sum to 0 modulo 256.
            uint8_t sum = static_cast<uint8_t>(sums[j] - n * start - step * (n * (n - 1) / 2));
            ok = type <= 5 && sum == 0;
        }
        if (ok) found.push_back({start, static_cast<uint8_t>(step)});
    }
    return found;
}
