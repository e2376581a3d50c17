// What the helper dialogs accept and refuse.
// Also tests SerialPortRules.
#include "shell/DialogRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialSettings, RefusedCombinations)
{
    // Refusals are compared as whole strings, so any change in the wording fails the test.
    const std::string k7N1 = "This setting (7 data bits, No Parity, 1 Stop Bit) is not supported.";
    const std::string k8P2 = "This setting (8 data bits, Even/Odd Parity, 2 Stop Bits) is not supported.";
    // data bits index 0 = 7 bits; stop index 0 = 1 bit; parity 0 none, 1 odd, 2 even.
    const struct { int baud, data, stop, parity; std::string refusal; } cases[] = {
        {7, 1, 0, 0, ""},       // 8N1
        {7, 0, 0, 1, ""},       // 7O1
        {7, 0, 1, 0, ""},       // 7N2
        {4, 0, 0, 2, ""},       // 7E1
        {7, 1, 0, 1, ""},       // 8O1
        {7, 1, 1, 0, ""},       // 8N2
        {7, 0, 0, 0, k7N1},
        {0, 1, 1, 1, k8P2},
        {0, 1, 1, 2, k8P2},
    };
    // The four indices are printed run together on failure: the 7N1 row shows as 7000.
    for (const auto& c : cases)
        EXPECT_EQ(CheckSerialSettings({c.baud, c.data, c.stop, c.parity}), c.refusal)
            << c.baud << c.data << c.stop << c.parity;
}

TEST(SerialSettings, EveryGroupNeedsAChoice)
{
    EXPECT_FALSE(CheckSerialSettings({}).empty());
    // This line and the next three each take the accepted setting {7, 1, 0, 0} and put -1, no
    // choice, in one group.
    EXPECT_FALSE(CheckSerialSettings({-1, 1, 0, 0}).empty());
    EXPECT_FALSE(CheckSerialSettings({7, -1, 0, 0}).empty());
    EXPECT_FALSE(CheckSerialSettings({7, 1, -1, 0}).empty());
    EXPECT_FALSE(CheckSerialSettings({7, 1, 0, -1}).empty());
    // Baud index 7 is accepted and 8 is refused, which pins the upper end of the baud list.
    EXPECT_FALSE(CheckSerialSettings({8, 1, 0, 0}).empty());
}

TEST(ImportInfo, MissingFieldsInOrder)
{
    EXPECT_EQ(CheckImportInfo("", "", ""), "You must enter a Brand name!");
    EXPECT_EQ(CheckImportInfo("SONY", "", ""), "You must enter a Component name!");
    // The brand is asked for first even when the other two fields are filled in.
    EXPECT_EQ(CheckImportInfo("", "TV", "X1"), "You must enter a Brand name!");
    EXPECT_EQ(CheckImportInfo("SONY", "TV", ""), "You must enter a Model name!");
    EXPECT_EQ(CheckImportInfo("SONY", "TV", "X1"), "");
}

TEST(AddressPicker, ExactAddressOnly)
{
    const Bytes candidates = {0x10, 0x12, 0x01, 0x0A};
    EXPECT_EQ(FindAddressIndex(candidates, 0x12), 1);
    EXPECT_EQ(FindAddressIndex(candidates, 0x01), 2);
    // 1 is no candidate although "10" begins with "1".
    EXPECT_EQ(FindAddressIndex({0x10, 0x12}, 1), -1);
    // An address of -1 matches no candidate, and -1 is also the answer for not found.
    EXPECT_EQ(FindAddressIndex(candidates, -1), -1);
    // Addresses are shown in hex without a leading zero, while code groups are padded to two
    // digits after 0x.
    EXPECT_EQ(AddressText(0x0A), "A");
    EXPECT_EQ(AddressText(0xAB), "AB");
    EXPECT_EQ(CodeGroupText(0x0A), "0x0A");
    EXPECT_EQ(CodeGroupText(0xFF), "0xFF");
}

TEST(PowerManagement, InputOnlyForPoweringModes)
{
    EXPECT_FALSE(PowerInputEnabled(0));
    EXPECT_TRUE(PowerInputEnabled(1));
    EXPECT_TRUE(PowerInputEnabled(2));
    EXPECT_FALSE(PowerInputEnabled(-1));
}

TEST(Options, AutoSaveRange)
{
    EXPECT_EQ(CheckAutoSave(0), "");
    EXPECT_EQ(CheckAutoSave(10), "");
    // Both ends of the range 0 to 10 are accepted, and the nearest value outside each end is
    // refused.
    EXPECT_FALSE(CheckAutoSave(11).empty());
    EXPECT_FALSE(CheckAutoSave(-1).empty());
}

TEST(IpAddress, TextAndParse)
{
    // The highest byte comes first: 0xC0 is 192, 0xA8 is 168, then 0 and 1.
    EXPECT_EQ(IpAddressText(0xC0A80001u), "192.168.0.1");
    EXPECT_EQ(IpAddressText(0), "0.0.0.0");
    const struct { const char* text; bool ok; uint32_t value; } cases[] = {
        {"192.168.0.1", true, 0xC0A80001u}, {"255.255.255.255", true, 0xFFFFFFFFu}, {"0.0.0.0", true, 0},
        {"256.1.1.1", false, 7}, {"1.2.3", false, 7}, {"1.2.3.4.5", false, 7}, {"1..3.4", false, 7},
        {"a.b.c.d", false, 7}, {"", false, 7}, {"0001.2.3.4", false, 7},
    };
    for (const auto& c : cases) {
        // Starts at 7, the value the refused rows expect, so a failed parse that writes to its
        // output is caught. "0001.2.3.4" is refused for its four digits, although the number
        // itself would be in range.
        uint32_t v = 7;
        EXPECT_EQ(ParseIpAddress(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

} // namespace
