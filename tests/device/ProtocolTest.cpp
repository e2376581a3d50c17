// The device operations end to end against the simulated device.
#include "DeviceFixture.h"

#include "device/Product.h"

using ProtocolTest = DeviceFixture;

// Checks that identifying takes a single request: together with the ping the log holds two, so
// index 1 is the ping, one byte 40. Neither operation may show a message.
TEST_F(ProtocolTest, IdentifyAndPing)
{
    sim.SetIdentity(12, 0x0203, "QRV-64 V2.03");
    CJyProtocol protocol(&g_comm);
    ASSERT_TRUE(protocol.Identify());
    EXPECT_EQ(protocol.m_product, 12);
    EXPECT_EQ(protocol.m_version, 0x0203);
    EXPECT_EQ(protocol.m_versionText, "QRV-64 V2.03");
    EXPECT_TRUE(protocol.m_bSupported);
    EXPECT_TRUE(protocol.Ping());
    ASSERT_EQ(sim.Requests().size(), 2u);
    EXPECT_EQ(ToHex(sim.Requests()[1]), "40");
    EXPECT_TRUE(messages.shown.empty());
}
