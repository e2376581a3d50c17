// The expansion devices of a multi-zone project through the document's
// commands: find, add through the address picker, delete of the selection,
// the hints the views are given, and the address warnings' texts.
#include "MultiZoneFixture.h"


namespace {

// Drives the document's expansion-device list together with the selection and the RS-232 target
// that follow it. SetUp makes a fresh QRV-66 document and attaches a hint log as a view. Put then
// appends devices straight to the list, and a test scripts a dialog answer and runs a command.
// What counts afterwards is the list, the selection, the target, the modified flag and the flags
// the log received. The address checks at the end work on sources instead of devices and use a new
// document for each case.
class ExpansionDevicesTest : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        ASSERT_NE(doc, nullptr);
        doc->AddView(&log);
    }
    void TearDown() override
    {
        // A fatal assertion in SetUp leaves doc null, and gtest still calls TearDown, hence the
        // test.
        if (doc) doc->RemoveView(&log);
        MultiZoneFixture::TearDown();
    }
    // The list owns the device, and its index is the order of the Put calls, which the tests rely
    // on when they write [0] or [1].
    void Put(uint8_t type, uint8_t address) { doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(type, address)); }
    // Kept in list order, so one comparison shows both which devices remain and that their order
    // did not change.
    std::vector<int> Addresses() const
    {
        std::vector<int> out;
        for (const auto& d : doc->GetExpDevices()) out.push_back(d->m_nAddress);
        return out;
    }

    std::unique_ptr<CQRV66Doc> doc;
    // Declared after doc and so destroyed before it; TearDown must detach the log, or the document
    // would be destroyed while still holding a view that is gone.
    HintLog log;
};

TEST_F(ExpansionDevicesTest, FindMatchesTypeAndAddressAndTakesTheFirst)
{
    Put(3, 4);
    Put(7, 4);
    Put(7, 4);
    // Indexes 1 and 2 both hold type 7 at address 4, so the pointer shows that the earlier one
    // wins. Index 0 shares only the address and must not be returned.
    EXPECT_EQ(doc->FindExpansionDevice(7, 4), doc->GetExpDevices()[1].get());
    EXPECT_EQ(doc->FindExpansionDevice(3, 4), doc->GetExpDevices()[0].get());
    EXPECT_EQ(doc->FindExpansionDevice(7, 5), nullptr);
}

TEST_F(ExpansionDevicesTest, AddOffersOnlyAddressesFreeOfAKda10)
{
    // A device of another type does not take an address from the KDA-1.0s.
    Put(7, 0);
    Put(3, 1);
    // Cleared after the preparation, so that a set flag at the end can only come from the add
    // command.
    doc->SetModifiedFlag(false);
    // The scripted choice of the address picker, the last address it offers.
    services.dialogs.addressAnswers = {15};
    doc->OnAddExpansionDevice();
    ASSERT_EQ(services.dialogs.addressCandidates.size(), 1u);
    Bytes expected;
    // Address 0 is held by a type 7 device and drops out. Address 1 is held only by a type 3
    // device and stays, which leaves 1 to 15.
    for (uint8_t a = 1; a < 16; ++a) expected.push_back(a);
    EXPECT_EQ(services.dialogs.addressCandidates[0], expected);
    EXPECT_EQ(services.dialogs.addressPreselected[0], 1);
    ASSERT_EQ(doc->GetExpDevices().size(), 3u);
    // The new device goes to the end of the list, behind the two put there by hand.
    EXPECT_EQ(doc->GetExpDevices()[2]->m_nType, 7);
    EXPECT_EQ(doc->GetExpDevices()[2]->m_nAddress, 15);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x10u});
}

TEST_F(ExpansionDevicesTest, CancelOrAFullBusAddsNothing)
{
    // An answer of -1 is the picker being cancelled.
    services.dialogs.addressAnswers = {-1};
    doc->OnAddExpansionDevice();
    EXPECT_TRUE(doc->GetExpDevices().empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(log.flags.empty());

    // Takes all sixteen addresses, 0 to 15, so that no candidate is left.
    for (uint8_t a = 0; a < 16; ++a) Put(7, a);
    // The cancelled call above left its candidates here; without the clear the emptiness check
    // below would fail for the wrong reason.
    services.dialogs.addressCandidates.clear();
    doc->OnAddExpansionDevice();
    EXPECT_TRUE(services.dialogs.addressCandidates.empty());   // no picker at all
    EXPECT_EQ(services.messages.Last(), "The maximum number of units has been reached!");
    EXPECT_EQ(doc->GetExpDevices().size(), 16u);
}

TEST_F(ExpansionDevicesTest, DeleteTakesOnlyTheSelectedDeviceStillInTheList)
{
    Put(7, 3);
    Put(7, 8);
    Put(7, 9);
    doc->SetModifiedFlag(false);

    // Nothing selected: the command is off and does nothing.
    EXPECT_FALSE(doc->OnUpdateDeleteExpansionDevice());
    doc->OnDeleteExpansionDevice();
    EXPECT_EQ(Addresses(), (std::vector<int>{3, 8, 9}));

    // A selection no longer in the list is left alone.
    CExpDevice gone(7, 8);
    // Same type and address as the second device but another object. Deleting by value would
    // remove address 8, so the command has to compare pointers.
    doc->SelectExpansionDevice(&gone);
    doc->OnDeleteExpansionDevice();
    EXPECT_EQ(Addresses(), (std::vector<int>{3, 8, 9}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(log.flags.empty());

    doc->SelectExpansionDevice(doc->GetExpDevices()[1].get());
    EXPECT_TRUE(doc->OnUpdateDeleteExpansionDevice());
    // Selecting a device also makes it the RS-232 target, with its type and address.
    EXPECT_EQ(doc->GetRS232TargetType(), 7);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 8);
    doc->OnDeleteExpansionDevice();
    EXPECT_EQ(Addresses(), (std::vector<int>{3, 9}));
    // The deleted device is destroyed with its list entry, so a selection left behind would point
    // at freed memory.
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    // Both halves of the target read -1 when there is none.
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_EQ(doc->GetRS232TargetAddress(), -1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0xFFFFFFFFu});
}

TEST_F(ExpansionDevicesTest, EachCheckWarnsWithItsOwnTextAndChangesNothing)
{
    // The kind goes to both sources, optionA to slot 0 and optionB to slot 1. The opening is only
    // the start of the expected message.
    struct Case {
        int kind, optionA, optionB;
        // A pointer to a const member function, so the compiler already bars changes to the
        // document's own members. The State comparison also covers the sources, which are reached
        // through pointers.
        void (CQRV66Doc::*check)() const;
        const char* opening;
    } cases[] = {
        {2, 0, 0, &CQRV66Doc::ValidateJukeboxAddresses,
         "One or more sources that are configured as a VEXA Jukebox 'JBX?' has a KDA-1.0 address that conflicts"},
        {4, 0, 0, &CQRV66Doc::ValidateTunerAddresses,
         "One or more sources that are configured as a NRT 2.0 'TUNER?' has a KDA-1.0 address that conflicts"},
        {7, 3, 3, &CQRV66Doc::ValidateArcamAddresses,
         "One or more sources that are configured as an Arcam MS250 'SVR?' has a KDA-1.0 address that conflicts"},
        {10, 7, 7, &CQRV66Doc::ValidateMusicServerAddresses,
         "One or more sources that are configured as a JUKEVO-4000 'SVR?' has a KDA-1.0 address that conflicts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new document for each case keeps the sources of one kind from adding a conflict to the
        // next.
        auto fresh = New("QRV-66 Project");
        // Two sources of the kind at one whole address byte.
        for (int slot = 0; slot < 2; ++slot) {
            fresh->GetSources()[slot]->m_nKind = c.kind;
            fresh->GetSources()[slot]->m_nOption = slot ? c.optionB : c.optionA;
            fresh->GetSources()[slot]->m_nAddress = 0x23;
        }
        const Bytes before = State(*fresh);
        services.messages.shown.clear();
        ((*fresh).*c.check)();
        // One message for the conflicting pair, not one for each source.
        ASSERT_EQ(services.messages.shown.size(), 1u);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        EXPECT_EQ(services.messages.shown[0].text.rfind(c.opening, 0), 0u) << services.messages.shown[0].text;
        EXPECT_NE(services.messages.shown[0].text.find("\n\nPlease review the addresses and adjust as necessary."), std::string::npos);
        EXPECT_EQ(State(*fresh), before);
    }
}

// A first press on a device's tree item makes it the RS-232 target; a second
// gives the target up and leaves it selected, so that it can still be deleted.
TEST_F(ExpansionDevicesTest, PressTogglesTheTargetAndKeepsTheSelection)
{
    Put(7, 3);
    Put(7, 9);
    ExpansionDevices& devices = doc->GetExpansionDevices();
    CExpDevice* first = doc->GetExpDevices()[0].get();
    CExpDevice* second = doc->GetExpDevices()[1].get();
    // Nothing is selected yet, so this press both selects the device and makes it the target.
    devices.Press(second);
    EXPECT_EQ(doc->GetSelectedExpDevice(), second);
    EXPECT_EQ(doc->GetRS232TargetType(), 7);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);
    EXPECT_TRUE(devices.IsTarget(*second));
    EXPECT_FALSE(devices.IsTarget(*first));

    devices.Press(first);   // another device takes the target over
    EXPECT_EQ(doc->GetRS232TargetAddress(), 3);
    // The same device pressed twice running: the target falls back to -1 while the selection
    // remains.
    devices.Press(first);
    EXPECT_EQ(doc->GetSelectedExpDevice(), first);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_EQ(doc->GetRS232TargetAddress(), -1);
    // The delete command depends on the selection, not on the target, and so stays available.
    EXPECT_TRUE(doc->OnUpdateDeleteExpansionDevice());

    // Select sets the target again, to address 9, so that the press on the heading has a target to
    // leave alone.
    devices.Select(second);
    devices.Press(nullptr);   // the heading: nothing selected, the target stays
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);
}

TEST_F(ExpansionDevicesTest, ForgettingKeepsTheListAndTakingHandsItOver)
{
    Put(7, 3);
    Put(7, 9);
    ExpansionDevices& devices = doc->GetExpansionDevices();
    devices.Select(doc->GetExpDevices()[1].get());
    // Drops the selection only; the target keeps address 9.
    devices.ForgetSelection();
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetAddress(), 9);

    devices.Select(doc->GetExpDevices()[1].get());
    // Drops selection and target but leaves both devices in the list.
    devices.Forget();
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
    EXPECT_EQ(Addresses(), (std::vector<int>{3, 9}));

    devices.Select(doc->GetExpDevices()[0].get());
    // Moves ownership of the devices to the caller. The selection has to go as well, since it
    // would point at a device the document no longer owns.
    ExpansionDevices::DeviceList taken = devices.Take();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(doc->GetExpDevices().empty());
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    EXPECT_EQ(doc->FindExpansionDevice(7, 3), nullptr);

    // Gives one device back so that Clear has a device, a selection and a target to remove; the
    // other stays with the test.
    doc->GetExpDevices().push_back(std::move(taken[0]));
    devices.Select(doc->GetExpDevices()[0].get());
    devices.Clear();
    EXPECT_TRUE(doc->GetExpDevices().empty());
    EXPECT_EQ(doc->GetSelectedExpDevice(), nullptr);
    EXPECT_EQ(doc->GetRS232TargetType(), -1);
}

} // namespace
