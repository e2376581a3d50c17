/*
 * Both conversions build their result in a second buffer and swap it in at the end, so a record
 * that fails halfway leaves the caller's data as it was.
 */
#include "device/Hex.h"

namespace {
int Nibble(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool HexToBytes(Bytes& data)
{
    if (data.size() % 2 != 0) return false;
    Bytes out;
    out.reserve(data.size() / 2);
    for (size_t i = 0; i < data.size(); i += 2) {
        int hi = Nibble(data[i]), lo = Nibble(data[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // '3' and 'A' give 3 and 10, and 3 << 4 | 10 is 0x3A.
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    data.swap(out);
    return true;
}

void BytesToHex(Bytes& data)
{
    static const char digits[] = "0123456789ABCDEF";
    Bytes out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out.push_back(static_cast<uint8_t>(digits[b >> 4]));
        out.push_back(static_cast<uint8_t>(digits[b & 0x0F]));
    }
    data.swap(out);
}
