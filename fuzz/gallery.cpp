// fuzz-seconds: 20
// Gallery files (".thm" themes and "JyPad.dat"): any bytes give an archive
// error or a gallery whose images can be drawn and written again.
#include "model/CButtonGallery.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CButtonGallery g;
    try {
        CMemFile file(Bytes(data, data + size));
        CArchive ar(file, CArchive::load, "fuzz.thm");
        g.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    for (int i = 0; i < g.GetImageCount(); ++i) {
        const CBtnGalleryImage* img = g.GetImageAt(i);
        Bytes rows;
        img->GetPixelRowsTopDown(rows);
        (void)img->CreateColorKeyRegion(0, 0, false);
    }
    (void)StoreToBytes([&](CArchive& ar) { g.Serialize(ar); });
    return 0;
}
