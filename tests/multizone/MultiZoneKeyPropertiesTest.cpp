// Key and source properties: priorities, mute and power-off keys, punching a
// key into every bank, tier switches and deleting a key's commands.
#include "MultiZoneFixture.h"

namespace {

// Compared with the whole message, so wording and line breaks both count.
const char kMuteCommands[] =
    "Commands can not exist on Mute (Relay/Preamp) Keys!\n\nDo you want to continue and have the command(s) deleted "
    "automatically?";

class KeyProperties : public MultiZoneFixture {
protected:
    // Zone 0 of every unit: a Jy-Pad (keys 0-12), source slot 0 on key 2 and
    // slot 1 on key 3; the current zone is 0.
    void SetUp() override
    {
        // New needs the templates that the base registers, so the base runs first.
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        Equip(*doc->FindZone(0));
        doc->SetCurrentZone(0);
    }
    static void Equip(CJyPZone& z)
    {
        // The plates are set while the local pointer still owns the pad; after the move it is
        // empty.
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, -1, -1, false);
        z.SetJyPad(std::move(pad));
        // Arguments are slot, then key: slot 0 is selected by key 2.
        z.SetSourceKey(0, 2);
        z.SetSourceKey(1, 3);
    }
    // Null when the bag holds no record for that key.
    CButtonData* Key(int source, int tier, int key, int zone = 0) { return doc->m_buttonBag.Find(zone, source, tier, key); }
    void Put(int source, int tier, int key, std::unique_ptr<CJyCommand> cmd)
    {
        // A failed ASSERT leaves this helper but not the calling test, which runs on.
        ASSERT_TRUE(doc->PlaceCommandOnKey(0, source, tier, key, cmd));
    }

    std::unique_ptr<CQRV66Doc> doc;
};

TEST_F(KeyProperties, MuteKeyTakesNoCommands)
{
    // Mute keys are kept per keypad type, so the mode decides which one the command marks.
    doc->m_nEditMode = keypadTypeJyPad;
    // Six commands: banks 0, 5 and 9, each on tiers 0 and 2, so clearing has to reach beyond the
    // selected bank and tier.
    for (int s : {0, 5, 9})
        for (int t : {0, 2}) Put(s, t, 10, Delay());
    doc->SelectButtonData(0, 0, 0, 10);
    // Starts off so that marking the key has to turn priority back on and say so.
    doc->GetCurrentButtonData()->SetPriorityOff(true);
    ASSERT_TRUE(doc->OnUpdateMuteRelayKey());
    EXPECT_EQ(doc->GetMuteRelayKeyText(), "Mute (Preamp) Key");

    // Snapshot for the refusal: answering no must leave the stored document byte for byte the
    // same.
    const Bytes before = State(*doc);
    services.messages.answers = {IDNO};
    doc->OnMuteRelayKey();
    EXPECT_EQ(services.messages.Last(), kMuteCommands);
    EXPECT_EQ(State(*doc), before);

    services.messages.answers = {IDYES};
    doc->OnMuteRelayKey();
    EXPECT_TRUE(doc->IsMuteRelayKeyChecked());
    EXPECT_EQ(doc->FindZone(0)->GetMuteKey(keypadTypeJyPad), 10);
    // This notice comes after the delete question, so it is the last message rather than
    // kMuteCommands.
    EXPECT_EQ(services.messages.Last(),
              "The Mute (Relay/Preamp) Key must have Priority set to 'ON'. This change has been made.");
    EXPECT_FALSE(doc->GetCurrentButtonData()->IsPriorityOff());
    for (int s : {0, 5})
        for (int t : {0, 2}) EXPECT_TRUE(Key(s, t, 10)->m_macro.IsEmpty());
    EXPECT_EQ(Key(9, 0, 10)->m_macro.GetSize(), 1);   // virtual-button banks are not the slots'

    // The power-off mark takes over from the mute mark and back.
    doc->OnZonePowerOffKey();
    // -1 means the zone has no mute key for this keypad.
    EXPECT_EQ(doc->FindZone(0)->GetMuteKey(keypadTypeJyPad), -1);
    EXPECT_TRUE(doc->IsZonePowerOffKeyChecked());
    // Emptied so that the next check proves neither the question nor the priority notice appears.
    // Bank 9 still holds its command and must not trigger the question.
    services.messages.shown.clear();
    doc->OnMuteRelayKey();
    EXPECT_TRUE(services.messages.shown.empty());   // nothing left to delete
    EXPECT_FALSE(doc->IsZonePowerOffKeyChecked());
    // The same command on a key already marked takes the mark off.
    doc->OnMuteRelayKey();
    EXPECT_FALSE(doc->IsMuteRelayKeyChecked());

    doc->FindZone(0)->m_bPreampMuting = false;
    EXPECT_EQ(doc->GetMuteRelayKeyText(), "Mute (Relay) Key");
    // Key 2 selects slot 0, and a source key cannot become the mute key.
    doc->SelectButtonData(0, 0, 0, 2);   // a source key
    EXPECT_FALSE(doc->OnUpdateMuteRelayKey());
}

TEST_F(KeyProperties, GlobalPriorityReachesEveryUnit)
{
    // With a second unit, the command has to reach keys outside the working set.
    doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
    CJyPZone* z = doc->FindZone(0);
    z->SetMuteKey(keypadTypeJyPad, 6);
    z->SetPowerOffKey(keypadTypeJyPad, 7);
    doc->RemoveOrphanButtons();
    // Keys 6 and 7 go in with opposite settings, off and on, and both have to come out as they
    // went in.
    Key(0, 0, 6)->SetPriorityOff(true);
    // Both units receive the same working set, so one set of expectations fits both.
    doc->SaveWorkingSetToUnit(0);
    doc->SaveWorkingSetToUnit(1);
    doc->SelectButtonData(0, 0, 0, 10);

    services.messages.answers = {IDNO};
    doc->OnForceGlobalPriorityOff();
    EXPECT_FALSE(Key(0, 0, 10)->IsPriorityOff());

    services.messages.answers = {IDYES};
    doc->OnForceGlobalPriorityOff();
    EXPECT_EQ(services.messages.Last(), "This will affect EVERY KEY!\n\nDo you want to continue?");
    // The pass over the units must end where it began: unit 0 current, and the selection pointing
    // at the record now in the working bag.
    EXPECT_EQ(doc->GetCurrentUnit(), 0);
    ASSERT_EQ(doc->GetCurrentButtonData(), Key(0, 0, 10));
    EXPECT_TRUE(doc->IsModified());
    // Unit 0 is current, so its keys are read from the working bag; unit 1's come from its stored
    // bag.
    for (CButtonBag* bag : {&doc->m_buttonBag, &doc->GetUnit(1)->m_keys}) {
        EXPECT_TRUE(bag->Find(0, 0, 0, 10)->IsPriorityOff());
        EXPECT_TRUE(bag->Find(0, 1, 2, 12)->IsPriorityOff());
        // Source-select keys are numbered 0x30 plus the slot: 0x30 for slot 0, 0x31 for slot 1.
        EXPECT_FALSE(bag->Find(0, 0, 0, 0x30)->IsPriorityOff());   // source-select keys stay on
        EXPECT_FALSE(bag->Find(0, 1, 0, 0x31)->IsPriorityOff());
        EXPECT_TRUE(bag->Find(0, 0, 0, 6)->IsPriorityOff());       // mute key untouched
        EXPECT_FALSE(bag->Find(0, 0, 0, 7)->IsPriorityOff());      // power-off key untouched
        EXPECT_EQ(bag->Find(0, 0, 0, 200), nullptr);               // nothing kept that nothing uses
    }
}

TEST_F(KeyProperties, SourceAndZonePriority)
{
    doc->RemoveOrphanButtons();
    // The source command works on the zone's current source, here bank 1, whichever key is
    // selected.
    doc->FindZone(0)->SetCurrentSource(1);
    services.messages.answers = {IDYES};
    doc->OnForceSourcePriorityOff();
    EXPECT_EQ(services.messages.Last(), "This will affect EVERY KEY under this source!\n\nDo you want to continue?");
    EXPECT_TRUE(Key(1, 0, 10)->IsPriorityOff());
    EXPECT_TRUE(Key(1, 1, 0)->IsPriorityOff());
    EXPECT_FALSE(Key(1, 0, 0x31)->IsPriorityOff());   // the bank's own source
    EXPECT_FALSE(Key(0, 0, 10)->IsPriorityOff());     // other banks untouched

    services.messages.answers = {IDYES};
    // Puts key 10 back on, undoing the source-wide change before the punch is tried.
    doc->OnForceZonePriorityOn();
    EXPECT_FALSE(Key(1, 0, 10)->IsPriorityOff());

    // Punching a key's setting into every bank that has a source key.
    doc->SelectButtonData(0, 0, 1, 11);
    // Set in bank 0 on tier 1 only; the punch must carry it to all three tiers of bank 1.
    doc->GetCurrentButtonData()->SetPriorityOff(true);
    ASSERT_TRUE(doc->OnUpdatePunchPrioritySetting());
    services.messages.answers = {IDYES};
    doc->OnPunchPrioritySetting();
    for (int t = 0; t < 3; ++t) EXPECT_TRUE(Key(1, t, 11)->IsPriorityOff());

    doc->SelectButtonData(0, 1, 0, 11);
    // Chosen from tier 0, the setting still applies to tiers 0 to 2 of this source.
    doc->OnPriorityOn();
    for (int t = 0; t < 3; ++t) EXPECT_FALSE(Key(1, t, 11)->IsPriorityOff());
    EXPECT_TRUE(doc->IsPriorityOnChecked());
    doc->OnPriorityOff();
    for (int t = 0; t < 3; ++t) EXPECT_TRUE(Key(1, t, 11)->IsPriorityOff());

    // A VEXA keypad's keys get their flag under every source the zone uses.
    doc->FindZone(0)->SetVEXA3(std::make_unique<CVEXA3>());
    services.messages.answers = {IDYES};
    doc->OnForceZonePriorityOff();
    // Stops here if the keypad's key has no record, since the next line dereferences it.
    ASSERT_NE(Key(1, 2, 0x4B), nullptr);
    EXPECT_TRUE(Key(1, 2, 0x4B)->IsPriorityOff());
    EXPECT_FALSE(Key(1, 2, 0x31)->IsPriorityOff());
}

TEST_F(KeyProperties, PunchKeysCommandsRemapsTheSource)
{
    // Gives slot 4 a source key, which makes bank 4 a target of the punch.
    doc->FindZone(0)->SetSourceKey(4, 5);
    // The command names its own bank's source, 1, so its copy in bank 4 must name 4 instead.
    Put(1, 0, 10, AudioSource(0, 1));
    Put(1, 2, 10, Delay());
    // Occupies the target key, so a refusal can be seen to leave it and a punch to put the audio
    // command at index 0.
    Put(4, 0, 10, Delay(33));
    doc->SelectButtonData(0, 1, 0, 10);
    services.messages.answers = {IDNO};
    doc->OnPunchKeysCommands();
    EXPECT_EQ(Key(4, 0, 10)->m_macro.GetSize(), 1);

    services.messages.answers = {IDYES};
    doc->OnPunchKeysCommands();
    auto* v = dynamic_cast<CJyCmd56*>(Key(4, 0, 10)->m_macro.GetAt(0));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nSource, 4);
    // The original still names source 1, so the remapping was done on a copy.
    EXPECT_EQ(dynamic_cast<CJyCmd56*>(Key(1, 0, 10)->m_macro.GetAt(0))->m_nSource, 1);
    // Tier 2 is punched as well, although the selected key is on tier 0.
    EXPECT_EQ(Key(4, 2, 10)->m_macro.GetSize(), 1);
    EXPECT_EQ(Key(0, 0, 10)->m_macro.GetSize(), 1);

    doc->SelectButtonData(0, 1, 0, 2);   // source keys are not punched
    EXPECT_FALSE(doc->OnUpdatePunchKeysCommands());
}

TEST_F(KeyProperties, TierSwitchAndDeletingCommands)
{
    doc->SelectButtonData(0, 0, 0, 10);
    doc->OnInsertTierCommand(4);
    auto* y = dynamic_cast<CJyCmd59*>(doc->GetCurrentMacro()->GetAt(0));
    ASSERT_NE(y, nullptr);
    // The menu counts tiers from 1 and the command stores them from 0, so tier 4 becomes 3.
    EXPECT_EQ(y->m_p1, 3);
    EXPECT_EQ(y->m_strName, "Switch To Tier 4");
    EXPECT_EQ(y->m_strBrand, "Corvalen");
    EXPECT_EQ(y->m_strComponent, "A/V Ctlr");
    EXPECT_EQ(y->m_strModel, "QRV-66");
    EXPECT_EQ(y->m_nTargetAddress, 5);

    // A source key's commands are its source-select macros.
    Put(0, 0, 2, Delay());
    // Key 2 and key 0x30 lead to the same macro, so these two placements give the size of 2
    // checked below.
    Put(0, 0, 0x30, Delay());
    doc->SelectButtonData(0, 0, 0, 2);
    services.messages.answers = {IDNO};
    doc->OnDeleteKeyCommands();
    EXPECT_EQ(Key(0, 0, 0x30)->m_macro.GetSize(), 2);
    services.messages.answers = {IDYES};
    doc->OnDeleteKeyCommands();
    EXPECT_EQ(services.messages.Last(), "This will delete all associated commands. Continue?");
    EXPECT_TRUE(Key(0, 0, 0x30)->m_macro.IsEmpty());
    EXPECT_TRUE(doc->GetCurrentMacro()->IsEmpty());
    // The tier command on key 10 survives, as deletion is limited to the selected key.
    EXPECT_EQ(Key(0, 0, 10)->m_macro.GetSize(), 1);

    doc->m_nEditMode = 8;
    EXPECT_FALSE(doc->OnUpdateEditTier());
    // The update check refuses this mode, yet calling the handler directly still changes the tier.
    doc->OnEditTier(2);
    EXPECT_TRUE(doc->IsEditTierChecked(2));
}

} // namespace
