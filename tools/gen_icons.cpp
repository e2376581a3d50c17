// Draws the program's icon for the desktop's icon theme: PNG files at 16,
// 32, 48, 64, 128 and 256 pixels and an SVG, from the shapes the window icon
// paints (platform/gfx/AppIconShape.h).
//
// Coverage is sampled on a fixed grid and the PNG is written with stored
// (uncompressed) deflate blocks, so the files are the same byte for byte on
// every machine.
//
//   gen_icons [output folder]      (default: resources/icons)
#include "platform/gfx/AppIconShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace genicons {

inline constexpr const char* kIconName = "com.corvalen.jytools";
inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};
// Each shape gets 8 x 8 = 64 samples per pixel, so its coverage moves in steps of 1/64.
inline constexpr int kSamples = 8;   // per pixel and axis

// The right and bottom edges are exclusive, so of two shapes that abut only one claims a sample on
// the shared edge. The radius must not exceed half the width or height, or std::clamp would get a
// lower bound above its upper one.
inline bool Inside(const AppIconShape& s, double x, double y)
{
    if (x < s.x || y < s.y || x >= s.x + s.w || y >= s.y + s.h) return false;
    if (s.radius <= 0) return true;
    // Outside the corner circles only in the four corner squares.
    const double cx = std::clamp(x, s.x + s.radius, s.x + s.w - s.radius);
    const double cy = std::clamp(y, s.y + s.radius, s.y + s.h - s.radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= s.radius * s.radius;
}

// Straight-alpha RGBA, row by row.
inline std::vector<uint8_t> Draw(int size)
{
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    // Shapes are given on a 16-unit grid: at size 32 a pixel spans 0.5 units, at 256 it spans
    // 1/16.
    const double unit = 16.0 / size;
    for (int py = 0; py < size; ++py)
        for (int pxl = 0; pxl < size; ++pxl) {
            double r = 0, g = 0, b = 0, a = 0;   // premultiplied
            for (const AppIconShape& s : AppIconShapes()) {
                int hits = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += Inside(s, (pxl + (sx + 0.5) / kSamples) * unit, (py + (sy + 0.5) / kSamples) * unit);
                const double cover = double(hits) / (kSamples * kSamples);
                // Each shape is laid over the ones before it, so the order of AppIconShapes()
                // decides what shows on top. Colours run 0 to 255 times alpha, while alpha itself
                // runs 0 to 1.
                r = s.red * cover + r * (1 - cover);
                g = s.green * cover + g * (1 - cover);
                b = s.blue * cover + b * (1 - cover);
                a = cover + a * (1 - cover);
            }
            uint8_t* out = &px[(static_cast<size_t>(py) * size + pxl) * 4];
            // Dividing by alpha undoes the premultiplication: red 200 at half coverage is held as
            // 100 with alpha 0.5 and comes out as 200 with alpha 128. An untouched pixel keeps its
            // zeros and avoids a division by zero.
            if (a > 0) {
                out[0] = static_cast<uint8_t>(std::lround(r / a));
                out[1] = static_cast<uint8_t>(std::lround(g / a));
                out[2] = static_cast<uint8_t>(std::lround(b / a));
            }
            out[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return px;
}

inline uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
        // which applies the polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void Be32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void Chunk(std::string& out, const char* type, const std::string& data)
{
    Be32(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, but the checksum covers the four type letters too, so both
    // are joined first.
    std::string body = std::string(type, 4) + data;
    out += body;
    Be32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// The buffer must hold size * size * 4 bytes, as Draw returns it.
inline std::string Png(int size, const std::vector<uint8_t>& rgba)
{
    std::string raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);   // no filter
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * size * 4]), static_cast<size_t>(size) * 4);
    }
    std::string z = "\x78\x01";
    // Adler-32 of the unpacked rows, which closes the zlib stream; reducing at each byte keeps
    // both sums within 32 bits.
    uint32_t s1 = 1, s2 = 0;
    for (unsigned char c : raw) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    // A stored block holds at most 65535 bytes. Size 256 gives 256 * 1025 = 262400 bytes, hence
    // four full blocks and one of 260.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and its complement go low byte first: 260 is written as 04 01 FB FE. The checksum
        // after the blocks is high byte first.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
        if (last) break;
    }
    Be32(z, (s2 << 16) | s1);
    std::string ihdr;
    Be32(ihdr, static_cast<uint32_t>(size));
    Be32(ihdr, static_cast<uint32_t>(size));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);   // 8-bit RGBA, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

inline std::string Number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The viewBox matches the 16-unit grid, so coordinates go in unscaled, and later rectangles paint
// over earlier ones as in Draw.
inline std::string Svg()
{
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 16 16\">\n";
    for (const AppIconShape& s : AppIconShapes()) {
        // Holds "#", six hex digits and the terminator, which is enough while each channel stays
        // within 0 to 255.
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", s.red, s.green, s.blue);
        svg += "  <rect x=\"" + Number(s.x) + "\" y=\"" + Number(s.y) + "\" width=\"" + Number(s.w) + "\" height=\"" +
               Number(s.h) + "\"";
        if (s.radius > 0) svg += " rx=\"" + Number(s.radius) + "\"";
        svg += " fill=\"" + std::string(fill) + "\"/>\n";
    }
    return svg + "</svg>\n";
}

struct IconFile {
    std::string path;   // relative to the output folder
    std::string bytes;
};

inline std::vector<IconFile> BuildIconFiles()
{
    std::vector<IconFile> files;
    for (int size : kSizes) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        files.push_back({"hicolor/" + dim + "/apps/" + kIconName + ".png", Png(size, Draw(size))});
    }
    files.push_back({std::string("hicolor/scalable/apps/") + kIconName + ".svg", Svg()});
    return files;
}

// Stops at the first file that fails and leaves those already written in place; error is set only
// then.
inline bool WriteIconFiles(const std::string& folder, std::string& error)
{
    for (const IconFile& f : BuildIconFiles()) {
        const std::filesystem::path path = std::filesystem::path(folder) / f.path;
        // Taking the error code keeps create_directories from throwing; if the folder is absent,
        // the stream fails to open and the check after the write reports it.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary);
        out << f.bytes;
        // Flushing pushes buffered bytes out now, so a write failure shows here and not unnoticed
        // in the destructor.
        if (!out.flush()) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace genicons

#ifndef GEN_ICONS_NO_MAIN
int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "resources/icons";
    std::string error;
    if (!genicons::WriteIconFiles(folder, error)) {
        std::fprintf(stderr, "gen_icons: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote the icon theme's files into %s\n", folder.c_str());
    return 0;
}
#endif
