#include "platform/archive/FileDigest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Digests from the published SHA-256 test vectors.
TEST(FileDigest, IsTheSha256OfTheFilesBytesAndEmptyWhenThereIsNoFile)
{
    TempDir dir;
    Write(dir.File("abc"), "abc");
    Write(dir.File("empty"), "");
    EXPECT_EQ(Sha256OfFile(dir.File("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256OfFile(dir.File("empty")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A file of more than one read's worth of bytes.
    Write(dir.File("big"), std::string(1000000, 'a'));
    EXPECT_EQ(Sha256OfFile(dir.File("big")), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Sha256OfFile(dir.File("missing")), "");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    EXPECT_EQ(Sha256OfFile(dir.File("fifo")), "");   // never waits on a pipe
    EXPECT_EQ(Sha256OfFile(dir.Path()), "");
}

// Bytes handed over in pieces of any size digest as the same bytes whole.
TEST(FileDigest, PiecesDigestAsTheirBytesWhole)
{
    const std::string a(1000000, 'a');
    for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65536), a.size()}) {
        Sha256 d;
        for (size_t at = 0; at < a.size(); at += piece) d.Update(a.data() + at, std::min(piece, a.size() - at));
        EXPECT_EQ(d.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0") << piece;
    }
    Sha256 abc;
    abc.Update("ab", 2);
    abc.Update("", 0);
    abc.Update("c", 1);
    EXPECT_EQ(abc.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256().HexDigest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

} // namespace
