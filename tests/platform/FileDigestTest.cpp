#include "platform/archive/FileDigest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
