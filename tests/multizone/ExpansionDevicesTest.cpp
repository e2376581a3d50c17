// The device list, selection and RS-232 target a multi-zone project keeps.
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ExpansionDevices.h"
#include "support/FamilyProject.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class ExpansionDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        RegisterMultiZoneTemplates();
        doc = NewDocument<CQRV66Doc>("QRV-66 Project", services, profile.dir.File("p.jtp"));
        ASSERT_TRUE(doc);
        for (uint8_t a : {3, 9}) devices().Devices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, a));
    }
    ExpansionDevices& devices() { return doc->GetExpansionDevices(); }
    CExpDevice* at(size_t i) { return devices().Devices()[i].get(); }

    TempProfile profile;
    FakeServices services;
    std::unique_ptr<CQRV66Doc> doc;
};

// A first press makes the device the target; a second gives the target up
// and leaves it selected, so that it can still be deleted.
TEST_F(ExpansionDevicesTest, PressTogglesTheTargetAndKeepsTheSelection)
{
    devices().Press(at(1));
    EXPECT_EQ(devices().Selected(), at(1));
    EXPECT_EQ(doc->GetRS232TargetType(), kKda10ProductCode);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);
    EXPECT_TRUE(devices().IsTarget(*at(1)));
    EXPECT_FALSE(devices().IsTarget(*at(0)));

    devices().Press(at(0));   // another device takes the target over
    EXPECT_EQ(doc->GetRS232TargetAddress(), 3);

    devices().Press(at(0));
    EXPECT_EQ(devices().Selected(), at(0));
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_EQ(doc->GetRS232TargetAddress(), -1);
    EXPECT_TRUE(doc->OnUpdateDeleteExpansionDevice());

    devices().Press(nullptr);   // the heading: nothing selected, the target stays
    devices().Select(at(1));
    devices().Press(nullptr);
    EXPECT_EQ(devices().Selected(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);
}

TEST_F(ExpansionDevicesTest, ForgettingKeepsTheListAndTakingHandsItOver)
{
    devices().Select(at(1));
    devices().ForgetSelection();
    EXPECT_EQ(devices().Selected(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);

    devices().Select(at(1));
    devices().Forget();
    EXPECT_EQ(devices().Selected(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_EQ(devices().Devices().size(), 2u);

    devices().Select(at(0));
    ExpansionDevices::DeviceList taken = devices().Take();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(devices().Devices().empty());
    EXPECT_EQ(devices().Selected(), nullptr);
    EXPECT_EQ(devices().Find(kKda10ProductCode, 3), nullptr);

    devices().Devices().push_back(std::move(taken[0]));
    devices().Select(at(0));
    devices().Clear();
    EXPECT_TRUE(devices().Devices().empty());
    EXPECT_EQ(devices().Selected(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
}

} // namespace
