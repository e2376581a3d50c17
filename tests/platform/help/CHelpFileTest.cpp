// The compiled help file: its pages come out whole, and a damaged file is
// refused without harm to the program that reads it.
#include "platform/help/CHelpFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {
// Opens a sample help file and compares its pages with their source on disk, then feeds the reader
// absent, odd and damaged paths and a tight size limit, checking the result code for each. ReadAll
// supplies the expected bytes and also the good copy that the truncated cases are cut from, while
// Text turns a lookup result into a comparable string.
const std::string kHelp = std::string(JY_SOURCE_DIR) + "/tests/helpfiles/help.chm";

// Binary mode keeps line endings as stored, so the comparison is byte for byte. A file that cannot
// be opened yields an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Find returns null for an unknown page; mapping that to an empty string lets an expectation fail
// instead of dereferencing null.
std::string Text(const Bytes* b) { return b ? std::string(b->begin(), b->end()) : std::string(); }
} // namespace

TEST(HelpFile, ReadsTheStartPageAndTheLinkedPages)
{
    CHelpFile help;
    ASSERT_EQ(help.Open(kHelp), CHelpFile::ok);
    EXPECT_EQ(help.DefaultTopic(), "/contents.htm");
    EXPECT_NE(Text(help.Find(help.DefaultTopic())).find("Start here."), std::string::npos);
    // Links name pages in any letter case, with or without the leading slash.
    EXPECT_EQ(Text(help.Find("/pages/zones.htm")), ReadAll(std::string(JY_SOURCE_DIR) + "/tests/helpfiles/pages/zones.htm"));
    EXPECT_EQ(Text(help.Find("PAGES/Zones.HTM")), Text(help.Find("/pages/zones.htm")));
    EXPECT_EQ(help.Find("/pages/none.htm"), nullptr);
}

TEST(HelpFile, MissingAndDamagedFilesAreToldApart)
{
    TempDir dir;
    const std::string good = ReadAll(kHelp);
    // Guarantees that both cuts below really shorten the file: 40 bytes, and half of at least
    // 4097.
    ASSERT_GT(good.size(), 4096u);
    // Each case puts its own kind of object at the path it is given; "absent" creates nothing. The
    // FIFO has no writer and /dev/zero has no end, so an Open that simply read them could block or
    // run on without finishing.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        CHelpFile::Result expected;
    } cases[] = {
        {"absent", [](const std::string&) {}, CHelpFile::missing},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, CHelpFile::notAFile},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, CHelpFile::notAFile},
        {"a link to a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         CHelpFile::notAFile},
        {"empty", [](const std::string& p) { std::ofstream(p, std::ios::binary); }, CHelpFile::damaged},
        {"not a help file", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(9000, 'x'); },
         CHelpFile::damaged},
        {"cut in half",
         [&](const std::string& p) { std::ofstream(p, std::ios::binary) << good.substr(0, good.size() / 2); },
         CHelpFile::damaged},
        {"header cut",
         [&](const std::string& p) { std::ofstream(p, std::ios::binary) << good.substr(0, 40); },
         CHelpFile::damaged},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name per case, help0.chm, help1.chm and so on, keeps a folder or FIFO left by one
        // case out of the next one's way.
        const std::string path = dir.File("help" + std::to_string(n++) + ".chm");
        c.make(path);
        CHelpFile help;
        EXPECT_EQ(help.Open(path), c.expected);
        // A failed Open must leave the object empty, with no partial pages or start topic.
        EXPECT_EQ(help.Size(), 0u);
        EXPECT_TRUE(help.DefaultTopic().empty());
    }
}

TEST(HelpFile, AFileLargerThanTheLimitIsRefused)
{
    CHelpFile help;
    HelpReadLimits tight;
    // The first test opens this same file under the default limits, so the lowered limit alone
    // causes the refusal, which is reported as damaged.
    tight.contentBytes = 100;   // the pages alone are larger
    EXPECT_EQ(help.Open(kHelp, tight), CHelpFile::damaged);
}
