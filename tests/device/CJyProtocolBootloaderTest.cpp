// Routed packets to units on a controller's bus and the direct boot loader,
// end to end against the simulated device.
// Also tests DeviceVersion.
#include "support/DeviceFixture.h"

namespace {
SimFaultRule Reply(const std::string& hex, uint8_t command = 0xE0) { return ReplyRule(command, Hex(hex)); }

SimBusUnit Keypad(uint8_t address, bool longFrames)
{
    SimBusUnit u;
    u.product = 8;
    u.version = 0x0102;
    u.text = "VX1.02";
    u.address = address;
    u.longFrames = longFrames;
    return u;
}
} // namespace

using BootloaderTest = DeviceFixture;

TEST_F(BootloaderTest, RemoteQueries)
{
    sim.AddBusUnit(2, Keypad(3, true));
    SimBusUnit old = Keypad(5, false);
    old.product = 9;
    sim.AddBusUnit(1, old);
    SimBusUnit plain = Keypad(6, true);
    plain.longReplyHasSync = false;
    sim.AddBusUnit(1, plain);

    CJyProtocol protocol(&g_comm);
    DeviceVersion v;
    ASSERT_TRUE(protocol.RemoteQueryDevice(2, 3, v, false));
    EXPECT_EQ(ToHex(sim.Requests().back()), "E0 10 02 04 07 03 AA 55 41 03 00 BD");
    EXPECT_EQ(v, (DeviceVersion{8, 0x0102, "VX1.02"}));

    v = {};
    ASSERT_TRUE(protocol.RemoteQueryDevice(1, 5, v, true));
    EXPECT_EQ(ToHex(sim.Requests().back()), "E0 10 01 04 06 05 AA 55 41 02 BE");
    EXPECT_EQ(v, (DeviceVersion{9, 0x0102, "VX1.02"}));

    // A long query answered without the sync bytes is read in the short layout.
    v = {};
    ASSERT_TRUE(protocol.RemoteQueryDevice(1, 6, v, false));
    EXPECT_EQ(v, (DeviceVersion{8, 0x0102, "VX1.02"}));

    // The boot-loader query answers in the long layout whatever its bytes 1 and 2.
    v = {};
    ASSERT_TRUE(protocol.RemoteQueryBootloader(2, 3, v, false));
    EXPECT_EQ(ToHex(sim.Requests().back()), "E0 10 02 04 07 03 AA 55 80 03 00 7E");
    EXPECT_EQ(v, (DeviceVersion{8, 0x0102, "VX1.02"}));

    // Nobody at that address: no reply within the time-out.
    EXPECT_FALSE(protocol.RemoteQueryDevice(2, 9, v, false));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BootloaderTest, RemoteRepliesTooShortForTheirLayoutAreRefused)
{
    CJyProtocol protocol(&g_comm);
    struct Case {
        const char* reply;
        bool shortFrame;
        bool result;
    } cases[] = {
        {"05 03 08 01 02", true, false},                          // no final byte
        {"06 03 08 01 02 CC", true, true},                        // the shortest short reply
        {"03 03 08", true, false},
        {"0B AA 55 41 08 00 03 00 08 01 02", false, false},       // long layout without its final byte
        {"0C AA 55 41 09 00 03 00 08 01 02 CC", false, true},
    };
    for (const auto& c : cases) {
        sim.Inject(Reply(c.reply));
        DeviceVersion v{0x77, 0x7777, "unchanged"};
        EXPECT_EQ(protocol.RemoteQueryDevice(2, 3, v, c.shortFrame), c.result) << c.reply;
        if (c.result) {
            EXPECT_EQ(v, (DeviceVersion{8, 0x0102, ""})) << c.reply;
        } else {
            EXPECT_EQ(v, (DeviceVersion{0x77, 0x7777, "unchanged"})) << c.reply;
        }
    }
}

TEST_F(BootloaderTest, RemoteUpgradeOfABusUnit)
{
    sim.AddBusUnit(4, Keypad(3, true));
    CJyProtocol protocol(&g_comm);
    ASSERT_TRUE(protocol.RemoteJumpToBootloader(4, 3, false));
    ASSERT_TRUE(sim.BusUnit(4, 3).inBootloader);

    // In its boot loader the unit answers at 0xFE, in short frames.
    ASSERT_TRUE(protocol.RemoteBootloaderErase(4, 0xFE));
    EXPECT_EQ(ToHex(sim.Requests().back()), "E0 10 04 32 06 FE AA 55 C1 02 3E");
    const Bytes data(237, 0x5A);
    ASSERT_TRUE(protocol.RemoteBootloaderWrite(4, 0xFE, 0x00010000, data));
    const Bytes sent = sim.Requests().back();
    EXPECT_EQ(sent.size(), 252u);
    EXPECT_EQ(ToHex(Bytes(sent.begin(), sent.begin() + 14)), "E0 10 04 07 F7 FE AA 55 4F F3 00 00 01 00");
    ASSERT_TRUE(protocol.RemoteBootloaderValidate(4, 0xFE));
    SimBusUnit unit = sim.BusUnit(4, 3);
    EXPECT_EQ(unit.erases, 1);
    EXPECT_EQ(unit.flashWrites.at(0x00010000), data);
    EXPECT_FALSE(unit.inBootloader);

    // A record one byte longer than a packet can carry is refused before anything is sent.
    const size_t before = sim.Requests().size();
    EXPECT_FALSE(protocol.RemoteBootloaderWrite(4, 0xFE, 0, Bytes(238, 1)));
    EXPECT_EQ(sim.Requests().size(), before);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BootloaderTest, RemoteWriteAndValidateWantExactlyTheUnitsYes)
{
    SimBusUnit unit = Keypad(3, true);
    unit.inBootloader = true;
    unit.validateOk = false;
    sim.AddBusUnit(4, unit);
    CJyProtocol protocol(&g_comm);
    EXPECT_FALSE(protocol.RemoteBootloaderValidate(4, 0xFE));   // the unit says 02 00
    sim.Inject(Reply("03 02 01"));
    EXPECT_FALSE(protocol.RemoteBootloaderValidate(4, 0xFE));
    sim.Inject(Reply("01"));
    EXPECT_FALSE(protocol.RemoteBootloaderWrite(4, 0xFE, 0, Hex("01 02")));
    sim.Inject(Reply("02 01"));
    EXPECT_TRUE(protocol.RemoteBootloaderValidate(4, 0xFE));
    // Erase and jump take any complete record.
    sim.Inject(Reply("01"));
    EXPECT_TRUE(protocol.RemoteBootloaderErase(4, 0xFE));
}

TEST_F(BootloaderTest, DirectBootloader)
{
    sim.SetIdentity(37, 0x0100, "RF");
    CJyProtocol protocol(&g_comm);
    ASSERT_TRUE(protocol.JumpToBootloader());
    EXPECT_TRUE(sim.InBootloader());
    ASSERT_TRUE(protocol.BootloaderErase());
    EXPECT_EQ(sim.BootloaderErases(), 1);
    const Bytes data(247, 0xA5);
    ASSERT_TRUE(protocol.BootloaderWrite(0x0800, data));
    const Bytes sent = sim.Requests().back();
    EXPECT_EQ(sent.size(), 252u);
    EXPECT_EQ(ToHex(Bytes(sent.begin(), sent.begin() + 5)), "4F 00 08 00 00");
    EXPECT_EQ(sim.BootloaderWrites().at(0x0800), data);
    ASSERT_TRUE(protocol.BootloaderValidate());
    EXPECT_FALSE(sim.InBootloader());

    EXPECT_FALSE(protocol.BootloaderWrite(0, Bytes(248, 1)));
    // The routed form of yes is not the device's acknowledge.
    sim.Inject(Reply("02 01", 'O'));
    EXPECT_FALSE(protocol.BootloaderWrite(0, Hex("01")));
    sim.Inject(Reply("02 01", 0xC2));
    EXPECT_FALSE(protocol.BootloaderValidate());
    SimFaultRule silent;
    silent.kind = SimFault::Silence;
    silent.command = 0xC3;
    sim.Inject(silent);
    EXPECT_FALSE(protocol.JumpToBootloader());
    EXPECT_TRUE(messages.shown.empty());
}
