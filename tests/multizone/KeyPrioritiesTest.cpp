// Priority on and off through the document's commands: which keys the
// commands are offered for, the confirmations, and the hints the views get.
#include "MultiZoneFixture.h"

#include "model/CJyPad.h"

namespace {

// Zone 0 with a Jy-Pad: source slot 0 on key 2, the mute key 6 and the
// power-off key 7; zone 0 is current.
class KeyPrioritiesTest : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        ASSERT_NE(doc, nullptr);
        CJyPZone& z = *doc->FindZone(0);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, -1, -1, false);
        z.SetJyPad(std::move(pad));
        z.SetSourceKey(0, 2);
        z.SetMuteKey(keypadTypeJyPad, 6);
        z.SetPowerOffKey(keypadTypeJyPad, 7);
        doc->SetCurrentZone(0);
        // Attached last, so hints sent while the zone is being set up are not recorded.
        doc->AddView(&log);
    }
    void TearDown() override
    {
        if (doc) doc->RemoveView(&log);
        MultiZoneFixture::TearDown();
    }
    // Looks in zone 0 only and adds nothing. A null result means the key has no data in that tier,
    // which the tests use to see whether a command made it.
    CButtonData* Key(int source, int tier, int key) { return doc->m_buttonBag.Find(0, source, tier, key); }

    std::unique_ptr<CQRV66Doc> doc;
    HintLog log;
};

TEST_F(KeyPrioritiesTest, OffAndPunchAreNotOfferedForSourceMuteOrPowerOffKeys)
{
    struct Case {
        // Key 10 has no special role; 2, 6 and 7 are the source, mute and power-off keys given in
        // SetUp.
        int key;
        bool offered;
    } cases[] = {{10, true}, {2, false}, {6, false}, {7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Makes sure the selected data exists, so that a refusal comes from the key's role and not
        // from missing data.
        doc->m_buttonBag.FindOrAdd(0, 0, 0, c.key);
        doc->SelectButtonData(0, 0, 0, c.key);
        EXPECT_EQ(doc->OnUpdatePriorityOff(), c.offered);
        EXPECT_EQ(doc->OnUpdatePunchPrioritySetting(), c.offered);
    }
    // Four times -1 selects nothing, and then neither command is offered.
    doc->SelectButtonData(-1, -1, -1, -1);
    EXPECT_FALSE(doc->OnUpdatePriorityOff());
    EXPECT_FALSE(doc->OnUpdatePunchPrioritySetting());
}

TEST_F(KeyPrioritiesTest, OneKeyTakesItsThreeTiersAndTellsTheViews)
{
    // Only tier 1 is put in by hand; the command has to reach tiers 0 and 2 as well.
    doc->m_buttonBag.FindOrAdd(0, 0, 1, 10);
    doc->SelectButtonData(0, 0, 1, 10);
    doc->SetModifiedFlag(false);
    log.flags.clear();
    doc->OnPriorityOff();
    for (int t = 0; t < 3; ++t) {
        ASSERT_NE(Key(0, t, 10), nullptr) << t;   // made where missing
        EXPECT_TRUE(Key(0, t, 10)->IsPriorityOff()) << t;
    }
    EXPECT_TRUE(doc->IsPriorityOffChecked());
    EXPECT_FALSE(doc->IsPriorityOnChecked());
    EXPECT_TRUE(doc->IsModified());
    // One hint for the key as a whole, not one for each of its three tiers.
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x01u});

    log.flags.clear();
    doc->OnPriorityOn();
    // Turning priority on clears the mark but keeps the data, so all three lookups still find
    // their tier.
    for (int t = 0; t < 3; ++t) EXPECT_FALSE(Key(0, t, 10)->IsPriorityOff()) << t;
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x01u});
}

TEST_F(KeyPrioritiesTest, ForcingAsksFirstAndNoChangesNothing)
{
    // Run before the state is taken, so that anything it removes does not count as a change.
    doc->RemoveOrphanButtons();
    // The source command is expected to work on this source, whose keys are looked up below as
    // source 0.
    doc->FindZone(0)->SetCurrentSource(0);
    doc->SetModifiedFlag(false);
    const Bytes before = State(*doc);

    // Each command asks once, so an answer is supplied anew before every call.
    services.messages.answers = {IDNO};
    doc->OnForceZonePriorityOff();
    EXPECT_EQ(services.messages.Last(), "This will affect EVERY KEY that is under this zone!\n\nDo you want to continue?");
    services.messages.answers = {IDNO};
    doc->OnForceSourcePriorityOff();
    services.messages.answers = {IDNO};
    doc->OnForceGlobalPriorityOff();
    // A refused command must not even add button data, as that would show in the state.
    EXPECT_EQ(State(*doc), before);
    EXPECT_FALSE(doc->IsModified());

    // Source: the views are told with flags 3; zone and global tell none.
    log.flags.clear();
    services.messages.answers = {IDYES};
    doc->OnForceSourcePriorityOff();
    EXPECT_EQ(log.flags, std::vector<uint32_t>{0x03u});
    ASSERT_NE(Key(0, 0, 10), nullptr);
    ASSERT_NE(Key(0, 0, 0x30), nullptr);
    EXPECT_TRUE(Key(0, 0, 10)->IsPriorityOff());
    EXPECT_FALSE(Key(0, 0, 0x30)->IsPriorityOff());   // the bank's own source key
    log.flags.clear();
    services.messages.answers = {IDYES};
    doc->OnForceZonePriorityOn();
    services.messages.answers = {IDYES};
    doc->OnForceGlobalPriorityOn();
    // Covers both accepted commands since the last clear, the zone's and the global one.
    EXPECT_TRUE(log.flags.empty());
    EXPECT_FALSE(Key(0, 0, 10)->IsPriorityOff());
    // The flag was still false after the three refusals, so the accepted commands set it.
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
