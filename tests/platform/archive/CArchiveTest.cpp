// Also tests Exceptions, CMemFile and CObject.
#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A small serializable class for the object-tag tests.
class CTestThing : public CObject {
    // Stored by name: the ten characters of "CTestThing" give the length 0A 00 in the tags the
    // tests below spell out byte by byte.
    DECLARE_SERIAL(CTestThing)
public:
    uint8_t value = 0;
    void Serialize(CArchive& ar) override
    {
        // One method serves both directions, so the order of fields written and read cannot drift
        // apart. The single byte keeps the expected archives short: a repeated object is a
        // two-byte tag plus this byte.
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
};
// The 1 is the schema, written as 01 00 after the FF FF of a new class. An archive that carries 02
// 00 for this class is refused.
IMPLEMENT_SERIAL(CTestThing, CObject, 1)

class CTestOther : public CObject {
    // Has no Serialize of its own and adds no data, so in an archive its class name is followed
    // directly by the next tag.
    DECLARE_SERIAL(CTestOther)
};
IMPLEMENT_SERIAL(CTestOther, CObject, 1)

// Reusable by assignment; `scratch` is not stored, so only a reset brings it
// back to what a new object holds.
class CTestReusable : public CObject {
    DECLARE_SERIAL(CTestReusable)
public:
    // Marks the class as one that can be reset by assignment. CTestThing lacks it, and a recycler
    // given a CTestThing drops it.
    static constexpr bool kReuseByAssignment = true;
    uint8_t value = 0;
    int scratch = 7;
    std::string text = "new";
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) ar << value;
        else ar >> value;
    }
};
IMPLEMENT_SERIAL(CTestReusable, CObject, 1)

// Creatable by name but not storable, like a window class: a file must never
// bring one to life.
int g_nWindowsMade = 0;
class CTestWindow : public CObject {
    DECLARE_DYNCREATE(CTestWindow)
public:
    // Counts constructions, so a test can tell a class refused before creation from an object made
    // and then thrown away.
    CTestWindow() { ++g_nWindowsMade; }
};
IMPLEMENT_DYNCREATE(CTestWindow, CObject)

Bytes Store(const std::function<void(CArchive&)>& f) { return StoreToBytes(f); }

// Runs f on an archive that reads b from its start. Each call builds a new archive, so class and
// object indexes start again and nothing carries over from one case to the next.
template <class F>
void Load(const Bytes& b, F&& f)
{
    // Declared before the archive, so it is destroyed after it; the archive works on this file for
    // its whole life.
    CMemFile file(b);
    // The name given here is what an exception thrown while reading reports; ErrorNamesTheFile
    // relies on it.
    CArchive ar(file, CArchive::load, "test.jtp");
    f(ar);
}

// Takes lengths on both sides of each change of form. 254 is the last to fit the single byte; 255
// writes FF and a 16-bit length. 65533 is the last 16-bit one, since 65534 already goes to FF FF
// FF and 32 bits. 70000 is 0x11170, hence 70 11 01 00.
TEST(Archive, StringLengthPrefixes)
{
    struct Case { size_t len; Bytes prefix; };
    const Case cases[] = {
        {0, Hex("00")},
        {254, Hex("FE")},
        {255, Hex("FF FF 00")},
        {65533, Hex("FF FD FF")},
        {65534, Hex("FF FF FF FE FF 00 00")},
        {70000, Hex("FF FF FF 70 11 01 00")},
    };
    for (const auto& c : cases) {
        std::string s(c.len, 'x');
        Bytes out = Store([&](CArchive& ar) { ar << s; });
        // Stops the test on a wrong size, because the next line builds a range from the first
        // prefix.size() bytes and would run past a shorter output.
        ASSERT_EQ(out.size(), c.prefix.size() + c.len) << c.len;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + c.prefix.size()), c.prefix) << c.len;
        // Equal text alone would not show that the prefix was read whole; no bytes left over does.
        Load(out, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), s); EXPECT_EQ(ar.BytesLeft(), 0u); });
    }
}

TEST(Archive, NumbersAreLittleEndian)
{
    // Both WriteBOOL and WriteTime take four bytes: true becomes 01 00 00 00, and 0x01020304
    // becomes 04 03 02 01. The signed -2 is stored as FE FF FF FF.
    Bytes out = Store([](CArchive& ar) {
        ar << uint8_t(0x12) << uint16_t(0x3456) << uint32_t(0x789ABCDE) << int32_t(-2);
        ar.WriteBOOL(true);
        ar.WriteTime(0x01020304);
    });
    EXPECT_EQ(out, Hex("12 56 34 DE BC 9A 78 FE FF FF FF 01 00 00 00 04 03 02 01"));
}

TEST(Archive, FrameworkCounts)
{
    // Counts have no one-byte form, unlike string lengths. FF FF is the escape to 32 bits, so the
    // count 0xFFFF cannot be written in 16 bits and takes six bytes itself.
    struct Case { uint32_t n; Bytes enc; };
    const Case cases[] = {
        {0, Hex("00 00")}, {0xFFFE, Hex("FE FF")}, {0xFFFF, Hex("FF FF FF FF 00 00")},
        {0x12345, Hex("FF FF 45 23 01 00")},
    };
    for (const auto& c : cases) {
        Bytes out = Store([&](CArchive& ar) { ar.WriteCount(c.n); });
        EXPECT_EQ(out, c.enc) << c.n;
        Load(out, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.n); });
    }
}

TEST(Archive, ByteAndStringArrays)
{
    // Both arrays begin with a 16-bit count. Bytes follow it raw, while each string brings its own
    // length prefix: "ab" is 02 61 62 and the empty string is a lone 00.
    Bytes out = Store([](CArchive& ar) {
        ar.WriteByteArray(Hex("AA BB"));
        ar.WriteStringArray({"ab", ""});
    });
    EXPECT_EQ(out, Hex("02 00 AA BB  02 00 02 61 62 00"));
    Load(out, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadByteArray(), Hex("AA BB"));
        EXPECT_EQ(ar.ReadStringArray(), (std::vector<std::string>{"ab", ""}));
    });
}

TEST(Archive, ClassTagsFirstAndRepeated)
{
    // Classes and objects draw from one run of indexes: the class is 1, a is 2, b is 3, the null
    // takes none, CTestOther is 4 and o is 5. A known class is written as 0x8000 plus its index,
    // so class 1 gives 01 80, while a known object is its bare index, 02 00 for a.
    CTestThing a, b;
    a.value = 7;
    b.value = 9;
    CTestOther o;
    Bytes out = Store([&](CArchive& ar) {
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(nullptr);
        ar.WriteObject(&o);
        ar.WriteObject(&a);      // second write of one object: its index
    });
    Bytes expect = Cat({Hex("FF FF 01 00 0A 00"), Str("CTestThing"), Hex("07"),  // class 1, object 2
                        Hex("01 80 09"),                                            // class 1 again, object 3
                        Hex("00 00"),                                               // null
                        Hex("FF FF 01 00 0A 00"), Str("CTestOther"),                // class 4, object 5
                        Hex("02 00")});
    EXPECT_EQ(out, expect);

    // Reading the first four; the trailing back-reference is refused.
    Load(out, [](CArchive& ar) {
        auto x = ar.ReadObjectOf<CTestThing>();
        auto y = ar.ReadObjectOf<CTestThing>();
        EXPECT_EQ(x->value, 7);
        EXPECT_EQ(y->value, 9);
        EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
        // Asking for CObject accepts any class derived from it, so the check that follows is what
        // shows the object's real class.
        EXPECT_TRUE(ar.ReadObject(RUNTIME_CLASS(CObject))->IsKindOf(RUNTIME_CLASS(CTestOther)));
        // Objects are handed to the caller as unique_ptr, and a reference to one already handed
        // out could not give it a second owner.
        EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
    });
}

TEST(Archive, IndexesPastTheEscape)
{
    // Five more than 0x7FFF, so the last indexes no longer fit the short form. There are 32772
    // objects, and the last takes index 32773, or 0x8005.
    const int n = 0x7FFF + 5;
    // Keeps the objects alive together, so no two of them share an address while they are written.
    std::vector<std::unique_ptr<CTestThing>> things;
    for (int i = 0; i < n; ++i) {
        things.push_back(std::make_unique<CTestThing>());
        things.back()->value = static_cast<uint8_t>(i);
    }
    Bytes out = Store([&](CArchive& ar) { for (auto& t : things) ar.WriteObject(t.get()); });
    // Object i (i >= 1) refers to class 1 by a tag: objects take indexes 2, 3, ...
    // so object 0x7FFD takes index 0x7FFF; from there the class tag is still small.
    EXPECT_EQ(out.size(), 6 + 10 + 1 + size_t(n - 1) * 3);
    // Re-writing an object past the escape writes 0x7FFF and the 32-bit index.
    Bytes again = Store([&](CArchive& ar) {
        for (auto& t : things) ar.WriteObject(t.get());
        ar.WriteObject(things.back().get());
    });
    uint32_t lastIndex = 1 + n;   // class 1, objects 2..n+1
    // The repeated object is written last and without data, so its reference is exactly the last
    // six bytes: FF 7F, then 05 80 00 00.
    Bytes tail(again.end() - 6, again.end());
    EXPECT_EQ(tail, Cat({Hex("FF 7F"), Bytes{uint8_t(lastIndex), uint8_t(lastIndex >> 8), 0, 0}}));
    Load(out, [&](CArchive& ar) {
        // Values wrap at 256, as they did when set: object 256 holds 0 again. A reader that lost
        // its place by a byte would soon meet a wrong value or a bad tag.
        for (int i = 0; i < n; ++i) ASSERT_EQ(ar.ReadObjectOf<CTestThing>()->value, uint8_t(i));
    });
}

TEST(Archive, BigClassIndexIsRead)
{
    // A class reference written as 0x7FFF + 0x80000000|index.
    Bytes b = Cat({Hex("FF FF 01 00 0A 00"), Str("CTestThing"), Hex("05"), Hex("FF 7F 01 00 00 80 06")});
    // After FF 7F come the bytes 01 00 00 80, which read as 0x80000001: the top bit says class and
    // the rest is index 1. The 06 behind them is the object's data. Index 1 would fit the short
    // tag, yet the long form has to be accepted too.
    Load(b, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadObjectOf<CTestThing>()->value, 5);
        EXPECT_EQ(ar.ReadObjectOf<CTestThing>()->value, 6);
    });
}

TEST(Archive, DamagedInputIsRefused)
{
    using Reader = std::function<void(CArchive&)>;
    const Reader readString = [](CArchive& ar) { ar.ReadString(); };
    // Asks for CTestThing, so a valid CTestOther is refused for its kind.
    const Reader readThing = [](CArchive& ar) { ar.ReadObjectOf<CTestThing>(); };
    // Passes no expected class, so CTestWindow cannot be refused for being the wrong kind; what
    // refuses it is that it is not storable.
    const Reader readAny = [](CArchive& ar) { ar.ReadObject(nullptr); };
    const Reader readBytes = [](CArchive& ar) { ar.ReadByteArray(); };
    const Reader readDWords = [](CArchive& ar) { ar.ReadDWordArray(); };
    const Reader readStrings = [](CArchive& ar) { ar.ReadStringArray(); };
    // The sizes claimed are what make these inputs bad. 05 61 62 promises five characters and has
    // two; FF FF FF FF FF 7F promises 0x7FFFFFFF elements with no data behind it; 05 80 names
    // class 5 in an archive that has defined none; 40 00 promises a name of 64 characters where
    // one byte is left.
    const struct { Bytes data; Reader read; } cases[] = {
        {Hex("05 61 62"), readString},                                          // string past the end
        {Hex("FF FF"), readString},                                             // cut length
        {Hex("FF FF FF FF FF FF 7F"), readString},                              // huge 32-bit length
        {Cat({Hex("FF FF 01 00 0A 00"), Str("CNoSuchOne")}), readThing},        // unknown class
        {Cat({Hex("FF FF 02 00 0A 00"), Str("CTestThing"), Hex("01")}), readThing},  // wrong schema
        {Cat({Hex("FF FF 01 00 0A 00"), Str("CTestOther")}), readThing},        // wrong kind
        {Cat({Hex("FF FF FF FF 0B 00"), Str("CTestWindow")}), readAny},         // not storable
        {Hex("05 80"), readThing},                                              // class index never defined
        {Hex("FF FF 01 00 40 00 43"), readThing},                               // class name cut short
        {Hex("FF FF 01 00 00 00"), readThing},                                  // empty class name
        {Hex("FF FF 01 00 0A 00"), readThing},                                  // no class name at all
        {Cat({Hex("FF FF 01 00 0A 00"), Str("CTestThing")}), readThing},        // object data missing
        {Hex("FF FF FF FF FF 7F"), readBytes},                                  // count past the data
        {Hex("FF FF FF FF FF 7F"), readDWords},
        {Hex("FF FF FF FF FF 7F"), readStrings},
        {Hex(""), readThing},
    };
    // The damaged bytes are printed in hex on failure, since the cases have no names.
    for (const auto& c : cases)
        Load(c.data, [&](CArchive& ar) { EXPECT_THROW(c.read(ar), CArchiveException) << ToHex(c.data); });
    // Checked after the loop: throwing is not enough, the refused class must not have been
    // constructed on the way.
    EXPECT_EQ(g_nWindowsMade, 0);
}

TEST(Archive, ErrorNamesTheFile)
{
    // The 03 promises three characters and the data ends there, so ReadString must throw; FAIL
    // catches a read that returns instead.
    try {
        Load(Hex("03"), [](CArchive& ar) { ar.ReadString(); });
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, "test.jtp");
        EXPECT_NE(std::string(e.what()).find("test.jtp"), std::string::npos);
    }
}

} // namespace

namespace {
TEST(MemFile, WritesInsideAndPastTheEndAndGrows)
{
    // The first write is already longer than the 4 given here, so this number does not limit what
    // the file holds.
    CMemFile f(4);
    f.Write("abcdef", 6);
    // From position 2 the five bytes cover 2 to 6, giving "abXYZWV" with length 7. The position is
    // then at the end, so the "!" lands at 7 and makes the length 8.
    f.Seek(2);
    f.Write("XYZWV", 5);   // overwrites 4 bytes and extends by 1
    f.Write("!", 1);
    EXPECT_EQ(f.GetLength(), 8u);
    EXPECT_EQ(std::string(f.Data().begin(), f.Data().end()), "abXYZWV!");
    std::string big(10000, 'q');
    f.Write(big.data(), big.size());
    EXPECT_EQ(f.GetLength(), 10008u);
    EXPECT_EQ(f.GetPosition(), 10008u);
    f.SeekToBegin();
    char head[3];
    EXPECT_EQ(f.Read(head, 3), 3u);
    // The length is passed because head has no terminating zero.
    EXPECT_EQ(std::string(head, 3), "abX");
}

TEST(MemFile, AViewReadsInPlaceAndCopiesOnlyToWrite)
{
    // A string of five characters, "hello", followed by the 16-bit number 2.
    const Bytes source = Hex("05 68 65 6C 6C 6F 02 00");
    CMemFile view = CMemFile::View(source);
    {
        // The scope ends the archive before the view is moved and written directly below.
        CArchive ar(view, CArchive::load);
        EXPECT_EQ(ar.ReadString(), "hello");
        EXPECT_EQ(ar.ReadWord(), 2u);
        EXPECT_THROW(ar.ReadByte(), CArchiveException);   // past the end of the view
    }
    // Position 1 is the "h" behind the length byte, so 68 becomes 4A. Position 8 is the end of the
    // eight bytes, so the second write appends a ninth.
    view.Seek(1);
    view.Write("J", 1);
    view.Seek(8);
    view.Write("!", 1);
    EXPECT_EQ(view.Data(), Hex("05 4A 65 6C 6C 6F 02 00 21"));
    EXPECT_EQ(source, Hex("05 68 65 6C 6C 6F 02 00"));   // the bytes viewed are never written

    // A named variable and not a temporary, because a view reads the bytes where they lie and they
    // must outlive it.
    const Bytes empty;
    CMemFile none = CMemFile::View(empty);
    CArchive ar(none, CArchive::load);
    EXPECT_THROW(ar.ReadString(), CArchiveException);
}

TEST(Archive, ObjectsReadAfterManyFreedKeepTheirValues)
{
    // Objects come from per-size free lists: a block handed out again must
    // hold a whole fresh object, whatever lived there before.
    std::vector<std::unique_ptr<CTestThing>> first;
    // Fills a thousand blocks with a value no later object uses, then frees them, so leftovers in
    // a reused block would show up as 0xEE.
    for (int i = 0; i < 1000; ++i) {
        first.push_back(std::make_unique<CTestThing>());
        first.back()->value = 0xEE;
    }
    first.clear();
    const Bytes stored = StoreToBytes([](CArchive& ar) {
        // These two live on the stack and take no block from the free lists; the objects read
        // below are the ones that may reuse freed blocks.
        CTestThing a, b;
        a.value = 7;
        b.value = 9;
        ar.WriteObject(&a);
        ar.WriteObject(&b);
    });
    CMemFile file = CMemFile::View(stored);
    CArchive ar(file, CArchive::load);
    auto a = ar.ReadObjectOf<CTestThing>();
    auto b = ar.ReadObjectOf<CTestThing>();
    ASSERT_TRUE(a && b);
    // Two live objects must not have been given the same block.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(b->value, 9);
}
} // namespace

// A write the system cuts short names the system's reason, keeps the file
// that was there and leaves no work file beside it.
TEST(MemFile, AShortWriteSaysWhyAndKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = dir.File("project.jtp");
    WriteFileAtomically(path, Bytes{1, 2, 3});

    struct sigaction ignore {}, previous {};
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with EFBIG, which is the error looked for below.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Lowers the soft limit and leaves the hard one as it was, so the old value can be put back
    // without privileges. 4096 is well below the 100000 bytes written, so the write starts and is
    // then cut short.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string message;
    try {
        WriteFileAtomically(path, Bytes(100000, 0x55));
    } catch (const CFileException& e) {
        message = e.what();
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    // The limit goes back before the signal handling does, so there is no moment when an oversized
    // write could end the process.
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
    // strerror gives such a text for a number it does not know, which would mean that the error
    // code was lost before the message was made.
    EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
    EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));
    // A directory_iterator leaves out "." and "..", so 1 means project.jtp alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// A file written again keeps its permissions; a link the file was read
// through keeps pointing at the file it names, which is written; a link
// written to without having been read through is replaced as a name, its
// file untouched. No work file stays beside any.
TEST(MemFile, AWriteKeepsThePermissionsAndWritesThroughOnlyALinkItReadThrough)
{
    TempDir dir;
    const std::string path = dir.File("project.jtp"), link = dir.File("link.jtp");
    WriteFileAtomically(path, Bytes{1});
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::filesystem::create_symlink(path, link);
    // Filled by the read through the link and handed to the write after it; this is how the write
    // knows that the link was read through.
    NamedFileIdentity read;
    ReadWholeFile(link, kDefaultReadBytes, &read);
    WriteFileAtomically(link, Bytes{2, 3}, &read);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(path), (Bytes{2, 3}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);

    // The same call without the identity: the name link.jtp becomes a file of its own holding 4,
    // and project.jtp keeps 2 and 3.
    WriteFileAtomically(link, Bytes{4});
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(link), (Bytes{4}));
    EXPECT_EQ(ReadWholeFile(path), (Bytes{2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

TEST(Archive, FieldRunsAreTheFieldsOneByOne)
{
    // Too long for the one-byte length: 300 is 0x012C, so its prefix is FF 2C 01.
    const std::string longText(300, 'L');
    struct Case {
        const char* name;
        std::function<void(CArchive&)> write;
        Bytes expect;
    };
    const Case cases[] = {
        {"short", [](CArchive& ar) { ar.WriteFields(uint8_t(1), std::string("AB"), std::string(), uint16_t(0x1234),
                                                    uint32_t(0xA1B2C3D4), int8_t(-1)); },
         Hex("01 02 41 42 00 34 12 D4 C3 B2 A1 FF")},
        {"long text", [&](CArchive& ar) { ar.WriteFields(uint8_t(2), longText, uint8_t(3)); },
         Cat({Hex("02 FF 2C 01"), Str(longText), Hex("03")})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Store(c.write), c.expect) << c.name;
    }

    // Reading: in one piece, through a long text, and short of the end.
    Load(cases[0].expect, [](CArchive& ar) {
        uint8_t v = 0;
        // Start with text in them, so that the empty string read into b has to clear what was
        // there.
        std::string a = "old", b = "old";
        uint16_t w = 0;
        uint32_t d = 0;
        int8_t n = 0;
        ar.ReadFields(v, a, b, w, d, n);
        EXPECT_EQ(v, 1);
        EXPECT_EQ(a, "AB");
        EXPECT_EQ(b, "");
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(d, 0xA1B2C3D4u);
        EXPECT_EQ(n, -1);
        EXPECT_EQ(ar.BytesLeft(), 0u);
    });
    Load(cases[1].expect, [&](CArchive& ar) {
        // The field after the long text shows that reading goes on at the right byte once the text
        // is done.
        uint8_t v = 0, after = 0;
        std::string t;
        ar.ReadFields(v, t, after);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(t, longText);
        EXPECT_EQ(after, 3);
        EXPECT_EQ(ar.BytesLeft(), 0u);
    });
    // Cuts the twelve bytes before the first field, before the length of the first string, inside
    // "AB" (01 02 41), and just before the last byte. Each must end as endOfFile.
    for (size_t cut : {size_t(0), size_t(1), size_t(3), size_t(11)}) {
        Bytes shortBytes(cases[0].expect.begin(), cases[0].expect.begin() + std::ptrdiff_t(cut));
        Load(shortBytes, [&](CArchive& ar) {
            uint8_t v;
            std::string a, b;
            uint16_t w;
            uint32_t d;
            int8_t n;
            try {
                ar.ReadFields(v, a, b, w, d, n);
                ADD_FAILURE() << "read " << cut << " bytes";
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << cut;
            }
        });
    }
}

TEST(Archive, AnObjectReadIntoIsResetFirst)
{
    // With value 3 stored, the bytes hold class 1, object 2, class 3, object 4 and then a
    // reference to object 2.
    CTestReusable stored;
    stored.value = 3;
    CTestOther other;
    const Bytes bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&stored);
        ar.WriteObject(&other);
        ar.WriteObject(&stored);   // a reference: refused on reading
    });

    // Each field differs both from its initial value and from the stored one, so anything left
    // over is visible.
    auto old = std::make_unique<CTestReusable>();
    old->value = 9;
    old->scratch = 99;
    old->text = "a text of the object's previous life";
    // Taken before the move, because old is null afterwards and the address is what proves that
    // the object was reused.
    CObject* const oldAddress = old.get();
    Load(bytes, [&](CArchive& ar) {
        // Read into: the same object, as new but for what was read.
        std::unique_ptr<CObject> o = ar.ReadObject(nullptr, std::move(old));
        ASSERT_EQ(o.get(), oldAddress);
        auto* r = static_cast<CTestReusable*>(o.get());
        EXPECT_EQ(r->value, 3);
        EXPECT_EQ(r->scratch, 7);
        EXPECT_EQ(r->text, "new");
        // An object of another class is not read into.
        std::unique_ptr<CObject> p = ar.ReadObject(nullptr, std::make_unique<CTestReusable>());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CTestOther));
        EXPECT_THROW(ar.ReadObject(nullptr, std::make_unique<CTestReusable>()), CArchiveException);
    });
}

TEST(Archive, ARecyclerKeepsOnlyWhatItCanResetAndGivesItBackByClass)
{
    ObjectRecycler recycler;
    // Give takes ownership whether or not the object is kept; this one is not counted.
    recycler.Give(std::make_unique<CTestThing>());   // no way to reset it
    EXPECT_EQ(recycler.Count(), 0u);
    auto a = std::make_unique<CTestReusable>();
    auto b = std::make_unique<CTestReusable>();
    a->scratch = 1;
    b->scratch = 2;
    CObject* first = a.get();
    recycler.Give(std::move(a));
    recycler.Give(std::move(b));
    EXPECT_EQ(recycler.Count(), 2u);
    // The second argument counts from 0 among the held objects of that class, the oldest first.
    // With two held, 2 is past the end and gives null.
    EXPECT_EQ(recycler.Peek(RUNTIME_CLASS(CTestReusable), 0), first);
    EXPECT_EQ(recycler.Peek(RUNTIME_CLASS(CTestReusable), 2), nullptr);
    EXPECT_EQ(recycler.Take(RUNTIME_CLASS(CTestOther)), nullptr);

    CTestReusable s1, s2, s3;
    s1.value = 1;
    s2.value = 2;
    s3.value = 3;
    const Bytes bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&s1);
        ar.WriteObject(&s2);
        ar.WriteObject(&s3);
    });
    Load(bytes, [&](CArchive& ar) {
        ar.SetRecycler(&recycler);
        std::vector<std::unique_ptr<CTestReusable>> read;
        // Two objects are held and three are read, so the third has to be made new.
        for (int i = 0; i < 3; ++i) read.push_back(ar.ReadObjectOf<CTestReusable>());
        EXPECT_EQ(read[0].get(), first);   // in the order given, then new ones
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(read[size_t(i)]->value, i + 1);
            // The recycled objects came in with scratch 1 and 2. Since scratch is not in the
            // archive, 7 shows that they were reset before being read into.
            EXPECT_EQ(read[size_t(i)]->scratch, 7);
        }
        EXPECT_EQ(recycler.Count(), 0u);
    });
}

TEST(MemFile, WholeFileReadsAreBoundedAndTakeOnlyRegularFiles)
{
    TempDir t;
    const std::string path = t.File("f.bin");
    Bytes data(5000);
    // The bytes repeat only after 256, so a piece missing or out of place would normally change
    // the comparison; byte 37 is 259 cut to 3.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    WriteFileAtomically(path, data);
    // The bound is inclusive: 5000 bytes pass a bound of 5000. One less throws and does not return
    // a shortened file.
    EXPECT_EQ(ReadWholeFile(path, 5000), data);
    EXPECT_THROW(ReadWholeFile(path, 4999), CFileException);
    uint64_t size = 0;
    // A head is cut to the bytes asked for without an error, and size still reports the whole
    // file. Asking for more than there is gives just the file.
    EXPECT_EQ(ReadFileHead(path, 10, &size), Bytes(data.begin(), data.begin() + 10));
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(ReadFileHead(path, 1 << 20), data);

    // The default suits small files only: a caller of anything larger states its bound.
    std::filesystem::resize_file(path, kDefaultReadBytes + 1);
    const std::string fifo = t.File("x.tem");
    // Nothing has this pipe open for writing, so a plain blocking open for reading would hang the
    // test where an exception is expected.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void()> read;
    } cases[] = {
        {"past the default bound", [&] { ReadWholeFile(path); }},
        {"a FIFO", [&] { ReadWholeFile(fifo, 1 << 20); }},
        {"the head of a FIFO", [&] { ReadFileHead(fifo, 16); }},
        {"a folder", [&] { ReadWholeFile(t.Path(), 1 << 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "read";
        } catch (const CFileException& e) {
            // Whatever the reason for the refusal, the exception has to say which file it was
            // about.
            EXPECT_FALSE(e.m_strFileName.empty());
        }
    }
}
