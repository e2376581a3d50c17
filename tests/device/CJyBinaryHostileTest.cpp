// Binary image files larger than any controller memory are refused before
// their bytes are read or any scramble key is tried.
#include "device/CJyBinary.h"
#include "support/PeakMemory.h"
#include "platform/archive/CArchive.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// Header of product 5, firmware 0x0201 "2.01", start 0x1000, then a CRC
// that matches nothing and the stated length.
Bytes Head(uint32_t length)
{
    Bytes b = Hex("09 4A 79 2D 42 69 6E 61 72 79  01  05  01 02  04 32 2E 30 31  00 10 00 00  34 12");
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(length >> (8 * i)));
    return b;
}

std::string WriteSparse(const TempDir& t, const Bytes& head, uint64_t total)
{
    const std::string path = t.File("big.jyb");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::filesystem::resize_file(path, total);
    return path;
}
} // namespace

TEST(HostileBinary, ImagesPastTheAddressSpaceAreRefusedUnread)
{
    TempDir t;
    struct Case {
        const char* what;
        uint32_t length;
        uint64_t fileBytes;
        const char* says;
    } cases[] = {
        {"60 MB with a bad CRC", 60u << 20, 29 + (60u << 20), "too large"},
        {"one byte past 64 KB, all there", 0x10001, 29 + 0x10001, "larger than a controller's memory"},
        {"length past 64 KB, file short", 0x7FFFFFFF, 29 + 100, "larger than a controller's memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteSparse(t, Head(c.length), c.fileBytes);
        CJyBinary b;
        std::string what;
        const size_t grown = PeakGrowth([&] {
            try {
                b.ReadFile(path);
            } catch (const CException& e) {
                what = e.what();
            }
        });
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
        EXPECT_NE(what.find("big.jyb"), std::string::npos) << what;
        EXPECT_LT(grown, size_t(8) << 20);
        EXPECT_TRUE(b.m_image.empty());
    }
}
