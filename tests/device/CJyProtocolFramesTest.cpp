// Also tests Crc16, Hex and Product.
// Byte formats of the packet layer, unit frames and routes, and the shared
// helpers, against bytes written out by hand.
#include "device/CJyProtocol.h"
#include "device/Crc16.h"
#include "device/Hex.h"
#include "device/Product.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

// The expected value is the well-known check value of CRC-16/ARC, which starts from 0 and so gives
// 0 for no bytes.
TEST(Crc16, CheckValueAndFrames)
{
    EXPECT_EQ(Crc16(Str("123456789")), 0xBB3D);
    EXPECT_EQ(Crc16(Bytes{}), 0x0000);
    EXPECT_EQ(Crc16(Hex("01 04 40")), 0xF052);
    // Continuing a running CRC gives the same as one pass.
    Bytes all = Str("123456789");
    // The first 4 bytes are summed alone and their CRC goes in as the start value for the other 5.
    EXPECT_EQ(Crc16(all.data() + 4, 5, Crc16(all.data(), 4)), 0xBB3D);
}

// A packet is 01, a length byte, the payload and the CRC, high byte first. The length counts
// itself, the payload and the CRC but not the 01, so it is the payload size + 3: ping 1 + 3 = 04,
// read 9 + 3 = 0C, routed 12 + 3 = 0F.
TEST(PacketBytes, Requests)
{
    struct Case {
        const char* name;
        Bytes payload;
        const char* packet;
    } cases[] = {
        {"ping", Hex("40"), "01 04 40 F0 52"},
        {"identify", Hex("41"), "01 04 41 30 93"},
        {"storage", Hex("55"), "01 04 55 3F 93"},
        {"read 0x1000-0x10FF", Hex("50 00 10 00 00 FF 10 00 00"), "01 0C 50 00 10 00 00 FF 10 00 00 D0 18"},
        {"routed long A to unit 3 on zone 2", Hex("E0 10 02 04 07 03 AA 55 41 03 00 BD"),
         "01 0F E0 10 02 04 07 03 AA 55 41 03 00 BD 57 13"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToHex(CJyProtocol::BuildPacket(c.payload)), ToHex(Hex(c.packet))) << c.name;
}

TEST(PacketBytes, LengthByteLimits)
{
    // 252 is the largest payload: 252 + 3 = 255 = 0xFF, and the leading 01 makes the packet 256
    // bytes.
    Bytes max(252, 0x4F);
    Bytes packet = CJyProtocol::BuildPacket(max);
    ASSERT_EQ(packet.size(), 256u);
    EXPECT_EQ(packet[1], 0xFF);
    // One byte more would wrap the length to 0x00: refused, never sent.
    EXPECT_TRUE(CJyProtocol::BuildPacket(Bytes(253, 0x4F)).empty());
    EXPECT_TRUE(CJyProtocol::BuildPacket({}).empty());
    // A protocol without a port sends nothing.
    CJyProtocol none;
    EXPECT_FALSE(none.SendPacket(Hex("40")));
}

// The last byte of a frame brings the sum of all its bytes to 0 modulo 256: AA+55+C1+02 = 0x1C2,
// and 0x100 - 0xC2 = 0x3E. The length counts itself, the data after the command and the checksum.
// It is one byte in a short frame and two, low byte first, in a long one.
TEST(UnitFrames, ShortLongAndRoute)
{
    Bytes m = Hex("C1");
    CJyProtocol::WrapShortFrame(m);
    EXPECT_EQ(ToHex(m), ToHex(Hex("AA 55 C1 02 3E")));

    m = Hex("41");
    CJyProtocol::WrapLongFrame(m);
    EXPECT_EQ(ToHex(m), ToHex(Hex("AA 55 41 03 00 BD")));

    m = Hex("4F 00 01 00 00 11 22");   // "O", flash address 0x100, two bytes
    CJyProtocol::WrapShortFrame(m);
    // AA+55+4F+08+00+01+00+00+11+22 = 0x18A -> 0x76
    EXPECT_EQ(ToHex(m), ToHex(Hex("AA 55 4F 08 00 01 00 00 11 22 76")));

    m = Hex("4F 00 01 00 00 11 22");
    CJyProtocol::WrapLongFrame(m);
    EXPECT_EQ(ToHex(m), ToHex(Hex("AA 55 4F 09 00 00 01 00 00 11 22 75")));

    m = Hex("03 AA 55 41 03 00 BD");
    // The three numbers follow E0 in the order given, then comes 07, the size of the frame behind
    // it.
    CJyProtocol::AddRoute(0x10, 2, 4, m);
    EXPECT_EQ(ToHex(m), ToHex(Hex("E0 10 02 04 07 03 AA 55 41 03 00 BD")));
}

TEST(UnitFrames, ParseRemoteReply)
{
    // Product, then the version with its high byte first; the rest is text.
    Bytes r = Cat({Hex("08 01 02"), Str("V1.2")});
    DeviceVersion v = CJyProtocol::ParseRemoteReply(r.data(), static_cast<uint8_t>(r.size()));
    EXPECT_EQ(v.product, 8);
    EXPECT_EQ(v.version, 0x0102);
    EXPECT_EQ(v.text, "V1.2");
    // Too short to hold product and version: nothing is read.
    DeviceVersion none = CJyProtocol::ParseRemoteReply(r.data(), 2);
    EXPECT_EQ(none, DeviceVersion{});
}

TEST(Hex, BothWaysAndRefusals)
{
    Bytes d = Str("0A1BFF");
    ASSERT_TRUE(HexToBytes(d));
    EXPECT_EQ(ToHex(d), ToHex(Hex("0A 1B FF")));
    BytesToHex(d);
    EXPECT_EQ(std::string(d.begin(), d.end()), "0A1BFF");

    // Refused in turn: lower case, a letter beyond F, two odd lengths and a space.
    for (const char* bad : {"0a", "0G", "1", "ABC", " 1"}) {
        Bytes b = Str(bad);
        EXPECT_FALSE(HexToBytes(b)) << bad;
        EXPECT_EQ(std::string(b.begin(), b.end()), bad) << "left unchanged";
    }
}

TEST(Products, NamesAndSupport)
{
    EXPECT_EQ(GetProductName(2), "JYC-1.0");
    EXPECT_EQ(GetProductName(5), "QRV-66");
    EXPECT_EQ(GetProductName(7), "KDA-1.0 (Exp. to RS232)");
    EXPECT_EQ(GetProductName(10), "KDA-1.0 (IR to RS232)");
    EXPECT_EQ(GetProductName(12), "QRV-64");
    EXPECT_EQ(GetProductName(37), "VEXA RF - Coordinator");
    EXPECT_EQ(GetProductName(40), "VEXA FREE");
    EXPECT_EQ(GetProductName(1), "PV-2.0");   // the touch panel, named (not "UNKNOWN")
    EXPECT_EQ(GetProductName(99), "UNKNOWN");

    // Support depends on product and version together: product 2 passes at 0x01FF but not at
    // 0x0200, while product 12 passes at 0x0203 but not at 0x0103.
    struct Case {
        uint8_t product;
        uint16_t version;
        bool supported;
    } cases[] = {
        {12, 0x0203, true}, {12, 0x0103, false}, {3, 0x0100, false}, {0, 0x0100, false}, {0, 0x0200, false},
        {1, 0x0105, true},  {2, 0x01FF, true},   {2, 0x0200, false}, {5, 0x0200, true}, {6, 0x0201, true},
        {7, 0x0100, false}, {40, 0x0100, true},  {41, 0x0100, false}, {39, 0x0100, false}, {15, 0x0100, false},
    };
    // The cast to int makes the product print as a number; a uint8_t would print as a character.
    for (const auto& c : cases)
        EXPECT_EQ(IsSupported(c.product, c.version), c.supported) << int(c.product) << " " << std::hex << c.version;
}
