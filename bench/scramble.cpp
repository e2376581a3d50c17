// Finding the key pair of a 64 KB binary image written by an installation
// with a pair of its own (target: well under a second).
#include "device/CJyBinary.h"
#include "device/Crc16.h"
#include "device/Scramble.h"
#include "platform/archive/CArchive.h"

#include <benchmark/benchmark.h>

namespace {

Bytes Image64K()
{
    Bytes img(0x10000, 0xFF);
    uint32_t x = 12345;
    for (size_t i = 4; i < 0xC000; ++i) {
        x = x * 1103515245u + 12345u;
        img[i] = static_cast<uint8_t>(x >> 16);
    }
    img[2] = 0x00;   // length 0x10000 does not fit 16 bits: use the 32-bit form
    img[3] = 0x00;
    img[4] = 0x01;
    img[5] = 0x00;
    uint16_t c = Crc16(img.data() + 2, img.size() - 2);
    img[0] = static_cast<uint8_t>(c);
    img[1] = static_cast<uint8_t>(c >> 8);
    return img;
}

void BM_FindImageKeys64K(benchmark::State& state)
{
    Bytes img = Image64K();
    uint16_t crc = Crc16(img);
    ScrambleWith(img, {0x21, 0x87});
    for (auto _ : state) benchmark::DoNotOptimize(FindImageKeys(img, crc));
}
BENCHMARK(BM_FindImageKeys64K)->Unit(benchmark::kMillisecond);

// The whole load of such a file, reader included.
void BM_LoadForeignBinary64K(benchmark::State& state)
{
    CJyBinary src;
    src.m_image = Image64K();
    Bytes file = StoreToBytes([&](CArchive& ar) { src.Serialize(ar); });
    // Rescramble the stored image with another pair.
    const size_t at = file.size() - src.m_image.size();
    Bytes stored(file.begin() + at, file.end());
    UnscrambleWith(stored, kBinaryImageKey);
    ScrambleWith(stored, {0x21, 0x87});
    std::copy(stored.begin(), stored.end(), file.begin() + at);
    for (auto _ : state) {
        CMemFile f(file);
        CArchive ar(f, CArchive::load, "bench.jyb");
        CJyBinary b;
        b.Serialize(ar);
        benchmark::DoNotOptimize(b.m_image.data());
    }
}
BENCHMARK(BM_LoadForeignBinary64K)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
