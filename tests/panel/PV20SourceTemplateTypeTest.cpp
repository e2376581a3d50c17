/*
 * Writes small template files into a temporary folder and has ReadProjectType pick the type byte
 * out of them. A complete file gives its type without any message, while a file that is cut short,
 * has another version or lacks its buttons gives false, type 255 and one message.
 */
#include "panel/PV20SourceTemplateType.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(SourceTemplate, ReadProjectTypeReadsTheTypeAfterTheVersion)
{
    FakeServices fakes;
    TempDir dir;
    auto write = [&](const Bytes& b) {
        std::ofstream f(dir.File("t.tem"), std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return dir.File("t.tem");
    };
    // version 1, type 5, name "Sat", source id -1, no buttons
    const Bytes good = Cat({Hex("01 05 03"), Str("Sat"), Hex("FF FF FF FF 00 00 00 00")});
    uint8_t type = 0;
    EXPECT_TRUE(ReadProjectType(write(good), &type));
    EXPECT_EQ(type, 5);
    EXPECT_TRUE(fakes.messages.shown.empty());

    std::vector<Bytes> bad;
    // The good file has 14 bytes, so this adds 14 files of 0 to 13 bytes.
    for (size_t cut = 0; cut < good.size(); ++cut) bad.emplace_back(good.begin(), good.begin() + cut);
    bad.push_back(Cat({Hex("02 05 03"), Str("Sat"), Hex("FF FF FF FF 00 00 00 00")}));   // unknown version
    bad.push_back(Cat({Hex("01 05 03"), Str("Sat"), Hex("FF FF FF FF 10 00 00 00")}));   // buttons missing
    for (const Bytes& b : bad) {
        // Reset so that the 255 below must come from this call.
        type = 0;
        fakes.messages.shown.clear();
        EXPECT_FALSE(ReadProjectType(write(b), &type)) << ToHex(b);
        EXPECT_EQ(type, 255);
        EXPECT_EQ(fakes.messages.shown.size(), 1u);
    }
    EXPECT_FALSE(ReadProjectType(dir.File("none.tem"), &type));
    EXPECT_EQ(type, 255);
}

} // namespace
