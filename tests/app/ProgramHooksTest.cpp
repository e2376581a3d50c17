// Tools › product and firmware report against the simulated device.
#include "support/DeviceFixture.h"
#include "app/ProgramHooks.h"

namespace {

// Gives the simulated device an identity, runs the report and checks that one message box came up
// with the right text and the information icon.
class ProductReport : public DeviceFixture {};

TEST_F(ProductReport, NamesKnownProductsAndRefusesUnknownOnes)
{
    struct Case {
        uint8_t product;
        uint16_t version;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {5, 0x0201, "QRV-66 V2.01", "Product Name:\t QRV-66\t\nFirmware Version:\t QRV-66 V2.01\t\n\nThis version is supported!"},
        {3, 0x0100, "X V1.00", "Invalid or unknown product!\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sim.SetIdentity(c.product, c.version, c.text);
        // Boxes from the previous case would otherwise add to the count checked below.
        messages.shown.clear();
        ShowProductFirmwareVersion();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.shown);
        // The mask compares the icon bits alone; a refusal carries the same icon as a success.
        EXPECT_EQ(messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    }
}

} // namespace
