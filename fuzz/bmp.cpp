// fuzz-seconds: 20
// 256-colour bitmap import: any bytes give a clean refusal or an image whose
// drawing copy, rows and regions can be made.
#include "model/CImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CImage img;
    std::string error;
    if (img.LoadBitmapData(Bytes(data, data + size), error)) {
        Bytes rows;
        img.GetPixelRowsTopDown(rows);
        img.m_colorKey = 0xFFFF00FFu;
        (void)img.CreateColorKeyRegion(0, 0, true);
        Bytes stored = StoreToBytes([&](CArchive& ar) { img.Serialize(ar); });
        CMemFile file(stored);
        CArchive ar(file, CArchive::load);
        CImage back;
        back.Serialize(ar);
    }
    return 0;
}
