/*
 * Drives CISPProtocol against a simulated boot loader and checks the records it logs, the flash
 * contents and the returned results. The fixture opens the shared g_comm port and plugs an
 * IspSimulator into sim; tests that need a separate chip plug in their own and must unplug it
 * before it goes out of scope. Some tests call Connect() first, while others set the ids directly
 * or go straight to one command. A simulator's record log accumulates across protocol objects, so
 * expected counts include earlier traffic.
 */
#include "device/CISPProtocol.h"
#include "device/CJyFirmware.h"
#include "device/CMyComm.h"
#include "support/DeviceFixture.h"
#include "support/Bytes.h"
#include "support/IspSimulator.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The boot loader behind the port.
class Isp : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        ASSERT_TRUE(g_comm.Open(3, 9600));   // boot loaders talk at 9600 baud
        g_comm.m_bIdleInput = false;
        sim.SetMode(&isp);
    }

    static CJyFirmware Firmware(std::initializer_list<const char*> lines)
    {
        CJyFirmware f;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        for (const char* l : lines) EXPECT_TRUE(f.AddTextRecord(l)) << l;
        f.m_wCrc = f.ComputeCrc();
        return f;
    }

    IspSimulator isp;
};

// A record is a colon, the bytes in upper-case hex and a checksum that brings the byte sum to zero
// modulo 256. For 02 0000 03 0C 10 the sum is 0x21, so the checksum is 0xDF; a sum of 0x20C keeps
// only its low byte and gives 0xF4.
TEST(IspRecord, CommandStrings)
{
    const struct { Bytes bytes; const char* text; } cases[] = {
        {Hex("02 0000 05 00 00"), ":020000050000F9"},            // manufacturer id
        {Hex("02 0000 05 00 01"), ":020000050001F8"},            // device id, first byte
        {Hex("02 0000 05 00 02"), ":020000050002F7"},
        {Hex("01 0000 02 16"), ":0100000216E7"},                 // oscillator
        {Hex("02 0000 03 0C 10"), ":020000030C10DF"},            // 4 KB block 1
        {Hex("03 0000 03 01 00 40"), ":03000003010040B9"},       // 8 KB block 2
        {Hex("08 0000 06 00000000 0000FFFF"), ":08000006000000000000FFFFF4"},
        {Hex("08 0000 06 00010000 0001FFFF"), ":08000006000100000001FFFFF2"},
        {Hex("02 0000 05 07 01"), ":020000050701F1"},            // status byte
        {Hex("02 0000 03 04 00"), ":020000030400F7"},
        {Hex("03 0000 03 06 01 FC"), ":030000030601FCF7"},
        {Hex("03 0000 03 06 00 00"), ":03000003060000F4"},
        {Hex("03 0000 03 0A 04 01"), ":030000030A0401EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CISPProtocol::MakeRecord(c.bytes)), c.text);
}

TEST_F(Isp, ConnectReadsIdsAndSetsTheOscillator)
{
    // Here -1 means the chip saw no such command. Maker 0x15 gets an oscillator byte that differs
    // by device id, while maker 0x58 gets the 0A04 command instead, so one record follows the
    // three id reads either way.
    const struct { uint8_t maker; uint16_t device; int osc; int cmd0A04; } cases[] = {
        {0x15, 0xC605, 0x16, -1},
        {0x15, 0xC28C, 0x0B, -1},
        {0x58, 0x1234, -1, 1},
    };
    for (const auto& c : cases) {
        IspSimulator chip;
        chip.SetIds(c.maker, c.device);
        sim.SetMode(&chip);
        CISPProtocol isp(&g_comm);
        EXPECT_EQ(g_comm.m_nUseCount, 1);
        ASSERT_TRUE(isp.Connect());
        EXPECT_EQ(isp.m_nManufacturerId, c.maker);
        EXPECT_EQ(isp.m_wDeviceId, c.device);
        EXPECT_EQ(chip.HandshakeBytes(), 21);
        auto r = chip.Records();
        ASSERT_EQ(r.size(), 4u);
        EXPECT_EQ(r[0], ":020000050001F8");
        EXPECT_EQ(r[1], ":020000050002F7");
        EXPECT_EQ(r[2], ":020000050000F9");
        EXPECT_EQ(chip.Oscillator(), c.osc);
        EXPECT_EQ(chip.Cmd0A04(), c.cmd0A04);
        sim.SetMode(nullptr);
    }
    // A protocol object holds one use of the port while it lives, so the count is back at zero
    // once the loop's objects are gone.
    EXPECT_EQ(g_comm.m_nUseCount, 0);
}

TEST_F(Isp, ConnectFailsOnABadHandshakeOrAnUnreadableId)
{
    {
        isp.SetHandshakeFault(true);
        CISPProtocol p(&g_comm);
        EXPECT_FALSE(p.Connect());
        EXPECT_TRUE(isp.Records().empty());
    }
    isp.SetHandshakeFault(false);
    isp.SetReadEchoFault(true);
    CISPProtocol p(&g_comm);
    EXPECT_FALSE(p.Connect());
    EXPECT_EQ(p.m_wDeviceId, 0);
    EXPECT_EQ(p.m_nManufacturerId, 0);
    EXPECT_EQ(isp.Records().size(), 1u);   // stopped at the first failed read
    EXPECT_EQ(isp.Oscillator(), -1);
    // A failed id read gives 0, unlike ReadStatusByte(), where 0 is a valid value and failure is
    // -1.
    EXPECT_EQ(p.ReadManufacturerId(), 0);
}

TEST_F(Isp, EraseFlashByBlocks)
{
    CJyFirmware upTo5FFF = Firmware({":0100000055AA", ":015FFF00663B", ":00000001FF"});
    CJyFirmware from4000 = Firmware({":01400000556A", ":015FFF00663B", ":00000001FF"});
    CJyFirmware upTo4000 = Firmware({":0100000055AA", ":014000006659", ":00000001FF"});
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    // Erasing covers the span from the lowest to the highest data address: upTo5FFF has no data in
    // 0x2000-0x3FFF, yet that block goes too. For 0xC28C the 4 KB blocks end at 0x3FFF, so data at
    // 0x4000 makes the call fail, but only after the four blocks below have been erased.
    const struct { uint8_t maker; uint16_t device; CJyFirmware* fw; bool ok; Ranges erased; } cases[] = {
        {0x15, 0xC605, &upTo5FFF, true, {{0x0000, 0x1FFF}, {0x2000, 0x3FFF}, {0x4000, 0x5FFF}}},
        {0x15, 0xD7EC, &from4000, true, {{0x4000, 0x5FFF}}},   // only the blocks the data are in
        {0x15, 0xC28C, &upTo4000, false, {{0x0000, 0x0FFF}, {0x1000, 0x1FFF}, {0x2000, 0x2FFF}, {0x3000, 0x3FFF}}},
        {0x15, 0x1111, &upTo5FFF, false, {}},                   // unknown chip
        {0x58, 0xC605, &upTo5FFF, true, {}},                    // erases itself
    };
    for (const auto& c : cases) {
        IspSimulator chip;
        sim.SetMode(&chip);
        CISPProtocol p(&g_comm);
        p.m_nManufacturerId = c.maker;
        p.m_wDeviceId = c.device;
        EXPECT_EQ(p.EraseFlash(c.fw), c.ok) << std::hex << c.device;
        EXPECT_EQ(chip.Erased(), c.erased) << std::hex << c.device;
        sim.SetMode(nullptr);
    }
}

TEST_F(Isp, ProgramFlashSendsDataRecordsWithRetries)
{
    CJyFirmware fw = Firmware({":020000040000FA", ":0300100001020AE0", ":020014000304E3", ":00000001FF"});
    sim.SetPacing(true);   // the device's answers take their time on the line
    CISPProtocol p(&g_comm);
    ASSERT_TRUE(p.Connect());
    ASSERT_TRUE(p.EraseFlash(&fw));
    isp.RejectDataRecords(2);   // two refusals of the first record, then accepted
    ASSERT_TRUE(p.ProgramFlash(&fw));
    // Address 0x13 lies between the two records and is not written, so it reads 0xFF.
    EXPECT_EQ(isp.Flash(0x10, 6), Hex("01 02 0A FF 03 04"));
    auto r = isp.Records();
    std::vector<std::string> tail(r.end() - 4, r.end());
    EXPECT_EQ(tail, (std::vector<std::string>{":0300100001020AE0", ":0300100001020AE0", ":0300100001020AE0",
                                              ":020014000304E3"}));

    // Two refusals still left a third try that succeeded; three use up the tries for a record and
    // end the programming.
    isp.RejectDataRecords(3);
    EXPECT_FALSE(p.ProgramFlash(&fw));
}

TEST_F(Isp, EraseBanksOnePerBankWithRetries)
{
    CJyFirmware fw = Firmware({":020000040000FA", ":0100000055AA", ":020000040001F9", ":0100000055AA", ":00000001FF"});
    // The first erase goes unanswered, so bank 0 is requested twice but appears once among the
    // erased ranges.
    isp.SilenceBankErases(1);
    CISPProtocol p(&g_comm);
    ASSERT_TRUE(p.EraseBanks(&fw));
    EXPECT_EQ(isp.Records(), (std::vector<std::string>{":08000006000000000000FFFFF4", ":08000006000000000000FFFFF4",
                                                       ":08000006000100000001FFFFF2"}));
    EXPECT_EQ(isp.Erased(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 0xFFFF}, {0x10000, 0x1FFFF}}));
}

TEST_F(Isp, StatusByte)
{
    {
        isp.SetStatus(0);
        CISPProtocol p(&g_comm);
        EXPECT_EQ(p.ReadStatusByte(), 0);
        EXPECT_TRUE(p.ClearStatusByte());
        EXPECT_EQ(isp.Records().size(), 2u);   // a zero status needs no further record
    }
    isp.SetStatus(0x5A);
    isp.RefuseStatusClears(2);
    CISPProtocol p(&g_comm);
    EXPECT_EQ(p.ReadStatusByte(), 0x5A);
    EXPECT_TRUE(p.ClearStatusByte());
    EXPECT_EQ(isp.Status(), 0);
    auto r = isp.Records();
    // ReadStatusByte() makes one of the two reads and ClearStatusByte() the other, to see whether
    // a clear is needed. The total is 2 + 2 + 4 + 3 = 11.
    ASSERT_EQ(r.size(), 2u + 2 + 2 * 2 + 3);   // the reads above, two reads, two refused rounds, one good
    EXPECT_EQ(std::vector<std::string>(r.end() - 3, r.end()),
              (std::vector<std::string>{":020000030400F7", ":030000030601FCF7", ":03000003060000F4"}));
}

TEST_F(Isp, StatusClearingStopsOnEscape)
{
    isp.SetStatus(1);
    // Enough refusals that Escape has to end the retries. One read and two refused rounds of two
    // records make 5, hence the limit below 6.
    isp.RefuseStatusClears(1000);
    input.escapeAfter = 2;
    CISPProtocol p(&g_comm);
    EXPECT_FALSE(p.ClearStatusByte());
    EXPECT_LT(isp.Records().size(), 6u);
    EXPECT_EQ(isp.Status(), 1);

    // A status byte behind a wrong echo, or none at all.
    IspSimulator chip;
    chip.SetReadEchoFault(true);
    sim.SetMode(&chip);
    g_comm.PurgeInput();
    EXPECT_EQ(p.ReadStatusByte(), -1);
    sim.SetMode(nullptr);
    EXPECT_EQ(p.ReadStatusByte(), -1);
}

TEST_F(Isp, ProgramFlashFramedWritesLinearAddressesAndStopsOnEscape)
{
    sim.SetMode(nullptr);
    // The 04 record sets the upper address half to 0x0001, so data at 0x0010 lands at 0x10010 and
    // the memory has to reach past 64 KB.
    sim.SetMemorySize(0x20000);
    CJyFirmware fw = Firmware({":020000040001F9", ":0300100001020AE0", ":020014000304E3", ":00000001FF"});
    CISPProtocol p(&g_comm);
    ASSERT_TRUE(p.ProgramFlashFramed(&fw));
    EXPECT_EQ(sim.ProgramBlocks(), (std::vector<std::pair<uint32_t, size_t>>{{0x10010, 3}, {0x10014, 2}}));
    EXPECT_EQ(sim.Memory(0x10010, 6), Hex("01 02 0A FF 03 04"));
    EXPECT_GE(input.discards, 1);

    sim.ClearLog();
    // Polls are counted afresh so that Escape falls inside this run: the address record and the
    // first data record go through, then programming stops with one block written.
    input.polls = 0;
    input.escapeAfter = 1;   // seen after the second record
    EXPECT_FALSE(p.ProgramFlashFramed(&fw));
    EXPECT_EQ(sim.ProgramBlocks().size(), 1u);
}

} // namespace
