// The record of the panes' marks kept beside the work copy: its bytes, its
// reader on damaged input, and that it is of one work copy of one library.
#include "library/LibraryMarksRecord.h"

#include "support/Bytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Device 0x0102, inode 0x030405, "Jy Library.lib"; last brand "SONY"; node 5
// open, node 300 closed; CRC-32 of the bytes before it.
const Bytes kRecord = Hex("4A 79 4D 61 72 6B 73 31"
                          "02 01 00 00 00 00 00 00"
                          "05 04 03 00 00 00 00 00"
                          "0E 00 4A 79 20 4C 69 62 72 61 72 79 2E 6C 69 62"
                          "01 04 00 53 4F 4E 59"
                          "02 00 00 00"
                          "05 00 00 00 01"
                          "2C 01 00 00 00"
                          "99 B4 52 DF");
const LibraryMarksRecord::Owner kOwner{"Jy Library.lib", 0x0102, 0x030405};

PaneMarks Sample()
{
    PaneMarks m;
    m.expanded = {{5, true}, {300, false}};
    m.lastBrand = "SONY";
    return m;
}

// The reference CRC-32 (reflected, 0xEDB88320), to make records whose
// checksum is right and whose content is not.
uint32_t Crc(const Bytes& b)
{
    uint32_t c = 0xFFFFFFFF;
    for (uint8_t x : b) {
        c ^= x;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320 : c >> 1;
    }
    return ~c;
}
Bytes Resealed(Bytes body)
{
    const uint32_t c = Crc(body);
    for (int i = 0; i < 4; ++i) body.push_back(uint8_t(c >> (8 * i)));
    return body;
}
Bytes Body() { return Bytes(kRecord.begin(), kRecord.end() - 4); }
} // namespace

TEST(MarksRecord, EncodesAndDecodesTheLayout)
{
    EXPECT_EQ(LibraryMarksRecord::Encode(kOwner, Sample()), kRecord);
    LibraryMarksRecord::Owner owner;
    const std::optional<PaneMarks> marks = LibraryMarksRecord::Decode(kRecord, owner);
    ASSERT_TRUE(marks);
    EXPECT_EQ(owner, kOwner);
    EXPECT_EQ(marks->expanded, Sample().expanded);
    EXPECT_EQ(marks->lastBrand, "SONY");
    // No last brand, no nodes.
    const Bytes empty = Hex("4A 79 4D 61 72 6B 73 31" "00 00 00 00 00 00 00 00" "00 00 00 00 00 00 00 00"
                            "00 00" "00" "00 00 00 00" "A5 C2 45 20");
    EXPECT_EQ(LibraryMarksRecord::Encode({}, PaneMarks{}), empty);
    ASSERT_TRUE(LibraryMarksRecord::Decode(empty, owner));
    EXPECT_TRUE(LibraryMarksRecord::Decode(empty, owner)->Empty());
}

TEST(MarksRecord, EveryDamagedRecordIsRefused)
{
    LibraryMarksRecord::Owner owner;
    // Cut short anywhere, or any byte changed.
    for (size_t n = 0; n < kRecord.size(); ++n)
        EXPECT_FALSE(LibraryMarksRecord::Decode(Bytes(kRecord.begin(), kRecord.begin() + n), owner)) << "cut at " << n;
    for (size_t i = 0; i < kRecord.size(); ++i) {
        Bytes b = kRecord;
        b[i] ^= 0x10;
        EXPECT_FALSE(LibraryMarksRecord::Decode(b, owner)) << "byte " << i;
    }
    // A checksum that holds over content that does not.
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    for (const Case& c : {Case{"name past the end", 24, 0xFF}, Case{"brand flag 2", 40, 2},
                          Case{"brand past the end", 41, 0x40}, Case{"one node more", 47, 3},
                          Case{"a million nodes and more", 50, 0x10}, Case{"open flag 2", 55, 2}}) {
        Bytes body = Body();
        body[c.at] = c.value;
        EXPECT_FALSE(LibraryMarksRecord::Decode(Resealed(body), owner)) << c.what;
    }
    Bytes longer = Body();
    longer.push_back(0);
    EXPECT_FALSE(LibraryMarksRecord::Decode(Resealed(longer), owner)) << "a byte after the nodes";
    EXPECT_EQ(owner, LibraryMarksRecord::Owner{});
}

// Only the very file it was written beside, as the library it was written
// for, takes the record's marks.
TEST(MarksRecord, IsReadOnlyForItsOwnWorkCopyAndLibrary)
{
    TempDir dir;
    const std::string work = dir.File("inuse JyLib.dat");
    std::ofstream(work) << "copy";
    LibraryMarksRecord::Write(work, "Jy Library.lib", Sample());
    struct stat st {};
    ASSERT_EQ(::stat(LibraryMarksRecord::PathFor(work).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(LibraryMarksRecord::ReadFor(work, "Jy Library.lib"));
    EXPECT_EQ(LibraryMarksRecord::ReadFor(work, "Jy Library.lib")->expanded, Sample().expanded);
    EXPECT_FALSE(LibraryMarksRecord::ReadFor(work, "Jy Library 313.lib"));
    // Another file under the copy's name.
    std::ofstream(work + ".new") << "copy";
    fs::rename(work + ".new", work);
    EXPECT_FALSE(LibraryMarksRecord::ReadFor(work, "Jy Library.lib"));
    // Rewritten for the new file, then cut short by hand.
    LibraryMarksRecord::Write(work, "Jy Library.lib", Sample());
    ASSERT_TRUE(LibraryMarksRecord::ReadFor(work, "Jy Library.lib"));
    fs::resize_file(LibraryMarksRecord::PathFor(work), 20);
    EXPECT_FALSE(LibraryMarksRecord::ReadFor(work, "Jy Library.lib"));
    LibraryMarksRecord::Remove(work);
    EXPECT_FALSE(fs::exists(LibraryMarksRecord::PathFor(work)));
    EXPECT_TRUE(fs::exists(work));
}
