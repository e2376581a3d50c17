// fuzz-seconds: 20
// Gallery files (".thm" themes and "JyPad.dat"): any bytes give an archive
// error or a gallery whose images can be drawn and written again.
#include "model/CButtonGallery.h"

#include <cstddef>
#include <cstdint>

namespace {
// A gallery header and the class tag of one image, so that most inputs reach
// the image reader.
Bytes WithImagePrefix(const uint8_t* data, size_t size)
{
    Bytes b = {1, 0};
    b.resize(b.size() + 1024, 0);
    const char tag[] = "\x01\x00\xFF\xFF\x01\x00\x10\x00" "CBtnGalleryImage";
    b.insert(b.end(), tag, tag + sizeof tag - 1);
    b.insert(b.end(), data, data + size);
    return b;
}

void Read(const Bytes& bytes)
{
    CButtonGallery g;
    try {
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load, "fuzz.thm");
        g.Serialize(ar);
    } catch (const CException&) {
        return;
    }
    for (int i = 0; i < g.GetImageCount(); ++i) {
        const CBtnGalleryImage* img = g.GetImageAt(i);
        Bytes rows;
        img->GetPixelRowsTopDown(rows);
        (void)img->CreateColorKeyRegion(0, 0, false);
    }
    (void)StoreToBytes([&](CArchive& ar) { g.Serialize(ar); });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Read(Bytes(data, data + size));
    Read(WithImagePrefix(data, size));
    return 0;
}
