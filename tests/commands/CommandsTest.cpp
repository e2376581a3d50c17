// Each opcode's device byte string, object fields and archive form.
// Also tests CJyCmd45, CJyCmd48, CJyCmd49, CJyCmd4A, CJyCmd4C, CJyCmd52,
// CJyCmd54, CJyCmd57, CJyCmd59, CJyCmd62, CJyCmd66, CJyCmd90, CJyCmdA1 and
// CJyCmdA3.
#include "model/AppGlobals.h"
#include "commands/Commands.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

Bytes StorePart(CJyCommand& c) { return StoreToBytes([&](CArchive& ar) { c.Serialize(ar); }); }

// True when the archive noted an older version.
bool LoadPart(CJyCommand& c, const Bytes& b)
{
    CMemFile f(b);
    CArchive ar(f, CArchive::load, "Test_401.jtp");
    c.Serialize(ar);
    return ar.OldFormatRead();
}

template <class T>
const T& As(const CJyCommand& c)
{
    return dynamic_cast<const T&>(c);
}

struct FormCase {
    const char* cls;
    const char* bytes;      // as read
    const char* encoded;    // as written again (null: the same)
    const char* archive;    // base part and subclass part
    std::function<void(const CJyCommand&)> fields;
};

const FormCase kForms[] = {
    {"CJyCmd42", "42 05", nullptr, "01 00 00 00 00 00 00  01 05",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd42>(c).GetDelay(), 5); }},
    // p4 gains bit 7 with no minimum output time, loses it with one.
    {"CJyCmd45", "45 00 01 02 03 04 05 06", "45 00 01 02 03 84 05 06",
     "01 00 00 00 00 00 00  01 00 01 02 03 84 05 06",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd45>(c).m_p4, 0x84); }},
    {"CJyCmd45", "45 03 01 02 03 84 05 06", "45 03 01 02 03 04 05 06",
     "01 00 00 00 00 00 00  01 03 01 02 03 04 05 06",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd45>(c).m_nMinOutputTime, 3); }},
    // The format word is high byte first on the device, little-endian in the archive.
    {"CJyCmd46", "46 0A 01 02 90 AA BB", "46 0A 01 02 10 AA BB",
     "01 00 00 00 00 00 00  01 0A 02 01 10 02 00 AA BB",
     [](const CJyCommand& c) {
         EXPECT_EQ(As<CJyCmd46>(c).m_nFormat, 258);
         EXPECT_EQ(As<CJyCmd46>(c).m_nCarrier, 0x10);
         EXPECT_EQ(As<CJyCmd46>(c).m_code, Hex("AA BB"));
     }},
    {"CJyCmd46", "46 00 00 00 10", "46 00 00 00 90", "01 00 00 00 00 00 00  01 00 00 00 90 00 00",
     [](const CJyCommand& c) { EXPECT_TRUE(As<CJyCmd46>(c).m_code.empty()); }},
    {"CJyCmd47", "47 12 34 09 14 04 05 0A 03 41 42", nullptr, "01 00 00 00 00 12 34  01 09 14 04 05 0A 03 02 00 41 42",
     [](const CJyCommand& c) {
         const auto& g = As<CJyCmd47>(c);
         EXPECT_EQ(g.m_nReserved, 9);
         EXPECT_EQ(g.m_nFlags1, 0x14);
         EXPECT_EQ(g.m_nRespLength, 3);
         EXPECT_EQ(g.m_data, Str("AB"));
     }},
    {"CJyCmd48", "48 12 34 07 08 09", nullptr, "01 00 00 00 00 12 34  01 07 08 09", nullptr},
    {"CJyCmd49", "49 12 34 00 FE 02", nullptr, "01 00 00 00 00 12 34  01 00 FE 02",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd49>(c).m_nZone, 2); }},
    {"CJyCmd4A", "4A 12 34 07", nullptr, "01 00 00 00 00 12 34  01 07", nullptr},
    // The child goes into the archive as an object with its class tag.
    {"CJyCmd4B", "4B 12 34 08 01 59 02", nullptr,
     "01 00 00 00 00 12 34  01 08 01  FF FF 01 00 08 00 43 4A 79 43 6D 64 35 39  01 00 00 00 00 00 00  01 02",
     [](const CJyCommand& c) {
         EXPECT_EQ(As<CJyCmd4B>(c).m_nCondition, 8);
         EXPECT_EQ(As<CJyCmd4B>(c).GetInnermostOpcode(), 0x59);
     }},
    {"CJyCmd4C", "4C 12 34 03 02", nullptr, "01 00 00 00 00 12 34  01 03 02",
     [](const CJyCommand& c) {
         EXPECT_EQ(As<CJyCmd4C>(c).m_nClosure, 3);
         EXPECT_EQ(As<CJyCmd4C>(c).m_nAction, 2);
     }},
    {"CJyCmd51", "51 06", nullptr, "01 00 00 00 00 00 00  01 06", nullptr},
    {"CJyCmd52", "52 01 02 03 04", nullptr, "01 00 00 00 00 00 00  01 01 02 03 04", nullptr},
    {"CJyCmd54", "54 01 02 03 04 05", nullptr, "01 00 00 00 00 00 00  01 01 02 03 04 05", nullptr},
    {"CJyCmd56", "56 12 34 00 03 01", nullptr, "01 00 00 00 00 12 34  01 00 03 01",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd56>(c).m_nSource, 3); }},
    {"CJyCmd57", "57 12 34 01 05 02", nullptr, "01 00 00 00 00 12 34  01 01 05 02",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd57>(c).m_nValue, 5); }},
    {"CJyCmd58", "58 12 34 04 01", nullptr, "01 00 00 00 00 12 34  01 04 01", nullptr},
    {"CJyCmd59", "59 02", nullptr, "01 00 00 00 00 00 00  01 02", nullptr},
    // The string holds the zone before the preset; the archive the preset before the zone.
    {"CJyCmd62", "62 01 02 03", nullptr, "01 00 00 00 00 00 00  02 01 03 02",
     [](const CJyCommand& c) {
         EXPECT_EQ(As<CJyCmd62>(c).m_nZone, 2);
         EXPECT_EQ(As<CJyCmd62>(c).m_nPreset, 3);
     }},
    {"CJyCmd63", "63 01 05", nullptr, "01 00 00 00 00 00 00  01 01 05", nullptr},
    {"CJyCmd66", "66 07 01 02", nullptr, "01 00 00 00 00 00 00  02 07 02 00 01 02",
     [](const CJyCommand& c) { EXPECT_EQ(As<CJyCmd66>(c).m_data, Hex("01 02")); }},
    {"CJyCmd66", "66 07", nullptr, "01 00 00 00 00 00 00  02 07 00 00", nullptr},
    // 0x90 carries the sub-address; its byte 3 is always written 0.
    {"CJyCmd90", "90 FD 00 55 00 80 03 EE", "90 FD 00 00 00 80 03", "01 00 00 00 00 00 FD  01 00 00 80 03",
     [](const CJyCommand& c) { EXPECT_EQ(c.m_nSubAddress, 0xFD); }},
    {"CJyCmdA1", "A1 FF 01", "A1 FF", "01 00 00 00 00 00 00  01 FF", nullptr},
    {"CJyCmdA3", "A3 01 02", nullptr, "01 00 00 00 00 00 00  01 01 02", nullptr},
};

TEST(CommandForms, BytesObjectAndArchiveAgree)
{
    for (const FormCase& k : kForms) {
        SCOPED_TRACE(std::string(k.cls) + " " + k.bytes);
        const Bytes encoded = Hex(k.encoded ? k.encoded : k.bytes);
        std::unique_ptr<CJyCommand> c = CJyCommand::CreateFromBytes(Hex(k.bytes));
        ASSERT_TRUE(c);
        EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, k.cls);
        EXPECT_EQ(c->GetOpcode(), Hex(k.bytes)[0]);
        if (k.fields) k.fields(*c);
        Bytes out = {0xEE, 0xEE};   // Encode replaces what the array held
        c->Encode(out);
        EXPECT_EQ(ToHex(out), ToHex(encoded));

        std::unique_ptr<CJyCommand> clone = c->Clone();
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->GetRuntimeClass(), c->GetRuntimeClass());
        EXPECT_TRUE(clone->IsEqual(*c, false));

        c->m_strName.clear();   // the delay's constructor names it
        EXPECT_EQ(ToHex(StorePart(*c)), ToHex(Hex(k.archive)));

        std::unique_ptr<CObject> fresh = CRuntimeClass::FromName(k.cls)->CreateObject();
        auto& loaded = static_cast<CJyCommand&>(*fresh);
        LoadPart(loaded, Hex(k.archive));
        EXPECT_EQ(ToHex(loaded.EncodedBytes()), ToHex(encoded));
        EXPECT_TRUE(loaded.IsEqual(*c, false));
    }
}

TEST(CommandForms, ClassTaggedObjectsReadBackAsCommands)
{
    for (const FormCase& k : kForms) {
        SCOPED_TRACE(k.cls);
        std::unique_ptr<CJyCommand> c = CJyCommand::CreateFromBytes(Hex(k.bytes));
        ASSERT_TRUE(c);
        c->m_strName = "Name";
        c->m_strBrand = "Brand";
        Bytes file = StoreToBytes([&](CArchive& ar) { ar.WriteObject(c.get()); });
        const std::string name = k.cls;
        EXPECT_EQ(ToHex(Bytes(file.begin(), file.begin() + 6 + name.size())),
                  ToHex(Cat({Hex("FF FF 01 00"), Bytes{uint8_t(name.size()), 0}, Str(name)})));
        CMemFile f(file);
        CArchive ar(f, CArchive::load);
        std::unique_ptr<CJyCommand> back = ar.ReadObjectOf<CJyCommand>();
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->IsEqual(*c, false));
    }
}

TEST(CommandForms, NamedBasePartHoldsNameBrandComponentModelInThatOrder)
{
    CJyCmd59 c;
    c.m_strName = "N";
    c.m_strBrand = "B";
    c.m_strComponent = "C";
    c.m_strModel = "M";
    c.m_nTargetAddress = 7;
    c.m_p1 = 3;
    EXPECT_EQ(ToHex(StorePart(c)), ToHex(Hex("01 01 4E 01 42 01 43 01 4D 07 00  01 03")));
    // Version 2 of the base part has the same layout.
    CJyCmd59 d;
    LoadPart(d, Hex("02 01 4E 01 42 01 43 01 4D 07 00  01 03"));
    EXPECT_TRUE(d.IsEqual(c, false));
}

TEST(CommandForms, CreateFromBytesRefusesWhatItCannotRead)
{
    const char* refused[] = {
        "",                       // empty
        "43 00",                  // not an opcode
        "42", "42 01 02",         // exact lengths
        "45 00 01 02 03 04 05",   "48 00 00 01 02", "49 00 00 00 01", "4A 00 00", "4A 00 00 01 02",
        "4C 00 00 01", "4C 00 00 01 02 03", "51", "52 01 02 03", "54 01 02 03 04", "56 00 00 00 01",
        "57 00 00 01 02", "58 00 00 01", "59", "62 01 02", "63 01", "63 01 02 03",
        "46 00 00 00",            // fewer than the 'F' header
        "47 00 00 00 04 04 00 00",   // fewer than the 'G' header
        "4B 00 00 08 01",         // a wrapper without a child
        "4B 00 00 08 01 43",      // a child that is not a command
        "4B 00 00 08 01 42",      // a child that refuses its bytes
        // Strings shorter than their fields.
        "66", "90 00 01 00 02 03", "A1", "A3 01",
    };
    for (const char* r : refused) EXPECT_EQ(CJyCommand::CreateFromBytes(Hex(r)), nullptr) << r;
    // Decode of one class refuses another opcode.
    CJyCmd59 y;
    EXPECT_FALSE(y.Decode(Hex("42 05")));
}

TEST(CommandForms, UnknownPartVersionsAndShortPartsThrow)
{
    const struct { const char* cls; const char* archive; } bad[] = {
        {"CJyCmd42", "03 00 00 00 00 00 00  01 05"},   // base version
        {"CJyCmd42", "01 00 00 00 00 00 00  02 05"},   // part version
        {"CJyCmd62", "01 00 00 00 00 00 00  03 01 02 03"},
        {"CJyCmd66", "01 00 00 00 00 00 00  03 07 00 00"},
        {"CJyCmd66", "01 00 00 00 00 00 00  02 07 05 00 01 02 03"},   // packet past the end
        {"CJyCmd66", "01 00 00 00 00 00 00  01 04 00 01 02"},
        {"CJyCmd46", "01 00 00 00 00 00 00  01 0A 02 01 10 05 00 AA"},   // byte array past the end
        {"CJyCmd4B", "01 00 00 00 00 00 00  01 08 01 FF FF 01 00 08 00 43 4A 79 43 6D 64 39 39"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.archive);
        std::unique_ptr<CObject> o = CRuntimeClass::FromName(b.cls)->CreateObject();
        EXPECT_THROW(LoadPart(static_cast<CJyCommand&>(*o), Hex(b.archive)), CArchiveException);
    }
}

TEST(CommandForms, OlderTunerPresetAndExpansionPartsLoad)
{
    CJyCmd62 b;
    b.m_nZone = 9;
    EXPECT_TRUE(LoadPart(b, Hex("01 00 00 00 00 00 00  01 04 05")));   // older version noted
    EXPECT_EQ(b.m_nTuner, 4);
    EXPECT_EQ(b.m_nPreset, 5);
    EXPECT_EQ(b.m_nZone, 0);

    CJyCmd66 f;
    EXPECT_FALSE(LoadPart(f, Hex("01 00 00 00 00 00 00  01 03 00 05 01 02")));   // not noted
    EXPECT_EQ(f.m_nParam, 5);
    EXPECT_EQ(f.m_data, Hex("01 02"));
    // An empty version-1 array holds no parameter byte to take.
    LoadPart(f, Hex("01 00 00 00 00 00 00  01 00 00"));
    EXPECT_EQ(f.m_nParam, 0);
    EXPECT_TRUE(f.m_data.empty());
}

// Packets up to and past the room a command keeps inside itself, read one
// after another into the same command: no byte of an earlier, longer packet
// stays behind, and each stores back to the bytes it was read from.
TEST(CommandForms, ExpansionPacketsOfEveryLengthReadBackIntoOneCommand)
{
    CJyCmd66 f;
    for (size_t n : {200u, 16u, 15u, 1u, 0u, 40u, 3u}) {
        SCOPED_TRACE(n);
        Bytes part = Hex("01 00 00 00 00 00 00  02 09");
        part.push_back(uint8_t(n));
        part.push_back(0);
        Bytes packet;
        for (size_t i = 0; i < n; ++i) packet.push_back(uint8_t(0xA0 + i));
        part.insert(part.end(), packet.begin(), packet.end());
        LoadPart(f, part);
        EXPECT_EQ(f.m_nParam, 9);
        EXPECT_EQ(f.m_data, packet);
        EXPECT_EQ(StorePart(f), part);
        Bytes device;
        EXPECT_TRUE(f.Encode(device));
        EXPECT_EQ(device.size(), 2 + n);
        EXPECT_TRUE(std::equal(packet.begin(), packet.end(), device.begin() + 2));
    }
}

TEST(CommandForms, OnlySerialAndWrapperStringsHaveALengthLimit)
{
    CJyCmd47 g;
    g.m_data.assign(118, 'x');
    Bytes out;
    EXPECT_TRUE(g.Encode(out));
    EXPECT_EQ(out.size(), 127u);
    g.m_data.push_back('x');
    EXPECT_FALSE(g.Encode(out));
    EXPECT_EQ(out.size(), 128u);   // filled all the same

    CJyCmd4B k;
    auto child = std::make_unique<CJyCmd47>();
    child->m_data.assign(114, 'x');   // 123 bytes inside a 5-byte wrapper
    k.SetChild(std::move(child));
    EXPECT_FALSE(k.Encode(out));
    EXPECT_EQ(out.size(), 128u);

    CJyCmd46 f;
    f.m_code.assign(300, 0);
    EXPECT_TRUE(f.Encode(out));
    EXPECT_EQ(out.size(), 305u);
}

} // namespace
