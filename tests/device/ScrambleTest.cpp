#include "device/Crc16.h"
#include "device/Scramble.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(Scramble, RollingKeyAddsAndSubtracts)
{
    Bytes b = Hex("00 01 FF 80");
    ScrambleWith(b, {0xF0, 0x20});   // keys F0, 10, 30, 50
    EXPECT_EQ(b, Hex("F0 11 2F D0"));
    UnscrambleWith(b, {0xF0, 0x20});
    EXPECT_EQ(b, Hex("00 01 FF 80"));
}

// The pairs found must be exactly those a plain search over all 65,536
// finds with the CRC routine itself.
TEST(Scramble, ImageKeySearchMatchesExhaustiveSearch)
{
    uint32_t x = 7;
    for (size_t n : {2u, 3u, 40u, 300u}) {
        Bytes stored(n);
        for (auto& v : stored) v = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
        const uint16_t crc = Crc16(stored.data(), n - 1);   // some CRC; matches are what counts
        std::vector<ScrambleKey> expected;
        for (unsigned step = 0; step < 256; ++step)
            for (unsigned start = 0; start < 256; ++start) {
                Bytes p = stored;
                UnscrambleWith(p, {uint8_t(start), uint8_t(step)});
                if (Crc16(p) == crc) expected.push_back({uint8_t(start), uint8_t(step)});
            }
        EXPECT_EQ(FindImageKeys(stored, crc), expected) << n;

        // And the pair a file was really written with is always among them.
        Bytes plain = stored;
        ScrambleWith(stored, {0x9C, 0x47});
        auto found = FindImageKeys(stored, Crc16(plain));
        EXPECT_NE(std::find(found.begin(), found.end(), ScrambleKey{0x9C, 0x47}), found.end()) << n;
    }
    EXPECT_EQ(FindImageKeys({}, 0), std::vector<ScrambleKey>{kBinaryImageKey});
    EXPECT_TRUE(FindImageKeys({}, 1).empty());
}

} // namespace
