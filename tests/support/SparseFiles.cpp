/*
 * Writes a gallery file of any size with a few small writes. The helpers append fields to a byte
 * vector, Flush writes the vector at the current file position and empties it, and a seek then
 * steps over the palette, pixels and colour tables. The vector must be flushed before each seek,
 * because seeking moves the stream and not the bytes still waiting in memory.
 */
#include "support/SparseFiles.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes)
{
    // Lowest byte first: v = 0x8001 with bytes = 2 gives 01 80. At most 4 bytes, since shifting a
    // 32-bit value by 32 is undefined.
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutString(std::vector<uint8_t>& b, const std::string& s)
{
    b.push_back(uint8_t(s.size()));   // short strings only
    b.insert(b.end(), s.begin(), s.end());
}
void Flush(std::ofstream& out, std::vector<uint8_t>& b)
{
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    b.clear();
}
} // namespace

void WriteSparseGallery(const std::string& path, int count, int width, int height, int bitsPerPixel)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Rows are padded to whole 32-bit words: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4 bytes.
    const uint32_t stride = ((uint32_t(width) * uint32_t(bitsPerPixel) + 31) / 32) * 4;
    const uint32_t pixels = stride * uint32_t(height);
    std::vector<uint8_t> b;
    b.push_back(1);                 // gallery version
    PutString(b, "BIG");
    Flush(out, b);
    out.seekp(1024, std::ios::cur);   // palette
    Put(b, uint32_t(count), 2);       // count (below 0xFFFF)
    for (int i = 0; i < count; ++i) {
        if (i == 0) {
            Put(b, 0xFFFF, 2);   // new class, schema 1, its name
            Put(b, 1, 2);
            // The length of the class name, a 2-byte word here and not PutString's single byte. It
            // must match the 16 letters of cls.
            Put(b, 16, 2);
            const std::string cls = "CBtnGalleryImage";
            b.insert(b.end(), cls.begin(), cls.end());
        } else {
            Put(b, 0x8001, 2);   // the class of index 1
        }
        b.push_back(1);          // image version
        Put(b, 0, 4);            // key flag
        Put(b, 0, 4);            // key
        Put(b, 40, 4);           // the information header
        Put(b, uint32_t(width), 4);
        Put(b, uint32_t(height), 4);
        Put(b, 1, 2);
        Put(b, uint32_t(bitsPerPixel), 2);
        Put(b, 0, 4);
        Put(b, pixels, 4);
        for (int k = 0; k < 4; ++k) Put(b, 0, 4);
        Flush(out, b);
        // A seek past the end does not lengthen the file by itself. The fields written after it
        // do, so the hole of the last image counts too.
        out.seekp(std::streamoff(pixels) + 1024, std::ios::cur);   // pixels, colour table
        b.push_back(1);          // gallery-image version
        PutString(b, "PIC");
        for (int k = 0; k < 4 + 2; ++k) Put(b, 0, 4);   // label rectangle, hot spot
        Put(b, 12, 4);                                  // font size
        Put(b, 0x10000u + uint32_t(i), 4);             // id
        Put(b, 0, 4);
        b.push_back(0);
        Flush(out, b);
    }
    // Stream errors stay set, so a failed open is still seen here.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The file must exist already; resize_file throws std::filesystem::filesystem_error when it fails.
void ResizeSparse(const std::string& path, uint64_t bytes) { std::filesystem::resize_file(path, bytes); }
