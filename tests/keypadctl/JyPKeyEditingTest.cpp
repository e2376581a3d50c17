// Key records, zone operations, priorities, stepping and the commands under
// a key of a keypad-controller project.
// Also tests JyPCommands and JyPadKeyStep.
#include "KeypadFixture.h"

namespace {

// Exercises the editing rules behind the keypad view, from the sweep of key records and adding
// commands to power conditions, zone operations, forced priorities, stepping and keypad addresses.
// Most tests start from TwoSources, which sets the zone up but does not sweep, so a test that
// needs a full set of records calls RemoveOrphanButtons itself. Editing commands act on the record
// chosen by SelectButtonData or on the current zone. Expected messages are compared whole, and an
// empty list proves that nothing was asked.
class KeyEditing : public KeypadFixture {
protected:
    // Zone 0: master plate (keys 0-12) with the infrared window, source 0 on
    // key 5 and source 2 on key 3.
    std::unique_ptr<CJyPDoc> TwoSources()
    {
        auto doc = New();
        CJyPZone& zone = PadZone(*doc, 0);
        // The last argument adds the infrared window, which takes the place of key 8.
        zone.GetJyPad()->SetPlates(0, -1, -1, true);
        zone.SetSourceKey(0, 5);
        zone.SetSourceKey(2, 3);
        zone.SetCurrentSource(0);
        doc->m_nEditMode = keypadTypeJyPad;
        doc->SetCurrentZone(0);
        return doc;
    }
    int Records(CJyPDoc& doc, int zone, int source) const
    {
        int n = 0;
        // Counts records of every tier and key, whether or not they hold commands.
        for (const auto& r : doc.m_buttonBag.Records()) n += r->m_nZone == zone && r->m_nSource == source;
        return n;
    }
    static void Run(CJyPDoc& doc, unsigned id) { ASSERT_TRUE(doc.OnCmdMsg(id, nullptr)); }
    static bool Enabled(CJyPDoc& doc, unsigned id)
    {
        CCmdUI ui(id);
        return doc.OnCmdMsg(id, &ui) && ui.m_bEnabled;
    }
};

TEST_F(KeyEditing, SweepKeepsOneRecordPerPadKeyOfEachAssignedSource)
{
    auto doc = TwoSources();
    doc->m_buttonBag.FindOrAdd(0, 0, 1, 2)->m_macro.Add(Delay(1));    // tier 1
    doc->m_buttonBag.FindOrAdd(0, 1, 0, 2)->m_macro.Add(Delay(1));    // slot 1 unassigned
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 40)->m_macro.Add(Delay(1));   // no such key on the pad
    doc->m_buttonBag.FindOrAdd(3, 0, 0, 2)->m_macro.Add(Delay(1));    // zone without a pad
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 2)->m_macro.Add(Delay(2));
    // The current key is one that the pad does not have, to see what the sweep does with a
    // selection that it removes.
    doc->SelectButtonData(0, 0, 0, 40);
    doc->RemoveOrphanButtons();
    // Keys 0-12 without key 8 (the infrared window) and without the other source's key.
    EXPECT_EQ(Records(*doc, 0, 0), 11);
    EXPECT_EQ(Records(*doc, 0, 2), 11);
    EXPECT_EQ(doc->m_buttonBag.GetSize(), 22);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 3), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 8), nullptr);
    ASSERT_NE(doc->m_buttonBag.Find(0, 0, 0, 2), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, 0, 2)->m_macro.GetSize(), 1);
    EXPECT_EQ(doc->m_pCurrentButtonData, nullptr);   // the current key was swept away
    // Five commands went in, and the one on an assigned source, an existing key and tier 0 is
    // left.
    EXPECT_EQ(doc->CountCommands(), 1);
}

TEST_F(KeyEditing, AddCommandRules)
{
    auto doc = TwoSources();
    std::unique_ptr<CJyCommand> none;
    std::unique_ptr<CJyCommand> cmd = Delay(1);
    // The command is passed by reference to its owner. A refusal leaves it with the caller, as the
    // next line shows, and success takes it and leaves the pointer null.
    EXPECT_FALSE(doc->AddCommand(cmd));   // no current key
    EXPECT_NE(cmd, nullptr);
    EXPECT_TRUE(services.messages.shown.empty());

    doc->FindZone(0)->SetMuteKey(keypadTypeJyPad, 9);
    doc->SelectButtonData(0, 0, 0, 9);
    // A null command asks whether the current key would take one. The answer is given without a
    // message, unlike the refusal of a real command below.
    EXPECT_FALSE(doc->AddCommand(none));
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_FALSE(doc->AddCommand(cmd));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Commands can not be placed on Mute (Relay) Keys!"});

    services.messages.shown.clear();
    CButtonData* key = doc->SelectButtonData(0, 0, 0, 2);
    for (int i = 0; i < 63; ++i) key->m_macro.Add(Delay(1));
    // The question adds nothing: the key still has 63 commands, so the next call can add the 64th.
    EXPECT_TRUE(doc->AddCommand(none));
    EXPECT_TRUE(doc->AddCommand(cmd));   // the 64th
    EXPECT_EQ(cmd, nullptr);
    cmd = Delay(2);
    EXPECT_FALSE(doc->AddCommand(cmd));
    EXPECT_EQ(Shown(), std::vector<std::string>{"(Error!) The maximum command limit has been reached.\t"});
    EXPECT_EQ(key->m_macro.GetSize(), 64);

    key->m_macro.RemoveAll();
    auto rs = std::make_unique<CJyCmd47>();
    rs->m_nTargetAddress = 7;
    rs->m_nSubAddress = 3;
    cmd = std::move(rs);
    EXPECT_TRUE(doc->AddCommand(cmd));
    // AddCommand overwrites the addresses the command came with, so 7 and 3 become 2 and 0.
    EXPECT_EQ(key->m_macro.GetAt(0)->m_nTargetAddress, 2);
    EXPECT_EQ(key->m_macro.GetAt(0)->m_nSubAddress, 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KeyEditing, MuteRelayInsertsThroughTheirCommandIds)
{
    auto doc = TwoSources();
    EXPECT_FALSE(Enabled(*doc, 32857));
    CButtonData* key = doc->SelectButtonData(0, 0, 0, 2);
    ASSERT_TRUE(Enabled(*doc, 32857));
    Run(*doc, 32857);   // "Global - Mute Toggle"
    Run(*doc, 32898);   // "Keypad - Mute On (Energized)"
    ASSERT_EQ(key->m_macro.GetSize(), 2);
    auto* q = dynamic_cast<CJyCmd51*>(key->m_macro.GetAt(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_nMode, 0x02 | 0x08);
    EXPECT_EQ(q->m_strBrand, "Corvalen");
    EXPECT_EQ(q->m_strComponent, "A/V Ctlr");
    EXPECT_EQ(q->m_strModel, "JYC-1.0");
    EXPECT_EQ(static_cast<CJyCmd51*>(key->m_macro.GetAt(1))->m_nMode, 0x04);

    doc->FindZone(0)->SetMuteKey(keypadTypeJyPad, 9);
    CButtonData* mute = doc->SelectButtonData(0, 0, 0, 9);
    // The command counts as handled although it is refused, so Run passes; the empty macro and the
    // message show the refusal.
    Run(*doc, 32857);
    EXPECT_TRUE(mute->m_macro.IsEmpty());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Commands can not be placed on Mute (Relay) Keys!"});
}

TEST_F(KeyEditing, PowerConditionsWrapAndUnwrap)
{
    auto doc = TwoSources();
    CButtonData* key = doc->SelectButtonData(0, 0, 0, 2);
    key->m_macro.Add(Delay(3));
    CJyCommand* plain = key->m_macro.GetAt(0);

    // The arguments are the command's index, the mode and the status input. Mode 0 disables, 1
    // allows ON and 2 allows OFF. Inputs count from 0 but the name counts from 1, so input 2 is
    // stored as condition 2 and named "TogOFF-3".
    ASSERT_TRUE(doc->ApplyPowerManagement(0, 2, 2));   // allow OFF, "Status Input 3"
    auto* k = dynamic_cast<CJyCmd4B*>(key->m_macro.GetAt(0));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_nCondition, 2);
    EXPECT_EQ(k->m_nState, 0);
    EXPECT_EQ(k->m_strName, "TogOFF-3");
    EXPECT_EQ(k->m_nTargetAddress, 2);
    ASSERT_NE(k->GetChild(), nullptr);
    EXPECT_EQ(k->GetChild()->m_nOpcode, 'B');

    // The source-power wrapping stays around a new status condition.
    doc->OnCommonSourcePowerOff(0);
    auto* src = dynamic_cast<CJyCmd4B*>(key->m_macro.GetAt(0));
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->m_nCondition, 8);
    EXPECT_EQ(src->m_strName, "SrcPwr");
    // The new status condition replaces the old one inside the source-power wrapper, so the order
    // of nesting stays the same.
    ASSERT_TRUE(doc->ApplyPowerManagement(0, 1, 0));
    src = dynamic_cast<CJyCmd4B*>(key->m_macro.GetAt(0));
    ASSERT_NE(src, nullptr);
    auto* inner = dynamic_cast<CJyCmd4B*>(src->GetChild());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->m_strName, "TogON-1");
    EXPECT_EQ(inner->m_nState, 1);
    // Disabling keeps only the source power condition.
    ASSERT_TRUE(doc->ApplyPowerManagement(0, 0, 0));
    src = dynamic_cast<CJyCmd4B*>(key->m_macro.GetAt(0));
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->m_nCondition, 8);
    EXPECT_EQ(src->GetChild()->m_nOpcode, 'B');

    // "Common Source Power Off Command" on the power-off key: wrap, then unwrap to the same object.
    key->m_macro.RemoveAll();
    doc->FindZone(0)->SetPowerOffKey(keypadTypeJyPad, 2);
    key->m_macro.Add(Delay(4));
    // Kept to compare by address: after wrapping and unwrapping, the macro must hold this very
    // object and not a copy. That works because the wrapper takes over the command and hands it
    // back.
    plain = key->m_macro.GetAt(0);
    EXPECT_TRUE(doc->OnUpdateCommonSourcePowerOff(0));
    doc->OnCommonSourcePowerOff(0);
    EXPECT_TRUE(doc->IsCommonSourcePowerOffChecked(0));
    doc->OnCommonSourcePowerOff(0);
    EXPECT_EQ(key->m_macro.GetAt(0), plain);

    // A condition around nothing has no command to keep.
    key->m_macro.SetAt(0, std::make_unique<CJyCmd4B>());
    EXPECT_FALSE(doc->ApplyPowerManagement(0, 1, 0));
    EXPECT_EQ(key->m_macro.GetSize(), 1);
}

TEST_F(KeyEditing, ZoneOperationsMoveCopyAndDeleteKeyRecords)
{
    auto doc = TwoSources();
    doc->FindZone(0)->m_strName = "Den";
    doc->m_buttonBag.FindOrAdd(0, 0, 0, 2)->m_macro.Add(Delay(2));
    doc->RemoveOrphanButtons();
    CJyPZone* z0 = doc->FindZone(0);
    CJyPZone* z1 = doc->FindZone(1);
    CJyPZone* z4 = doc->FindZone(4);

    doc->CopyZone(z0);
    // One copy serves two pastes. The name, the sources and the records come along, but each
    // target keeps its own zone number.
    doc->PasteZone(z1);
    doc->PasteZone(z4);
    for (int z : {1, 4}) {
        EXPECT_EQ(doc->FindZone(z)->m_nZoneNumber, z);
        EXPECT_EQ(doc->FindZone(z)->m_strName, "Den");
        EXPECT_EQ(Records(*doc, z, 0), 11);
        ASSERT_NE(doc->m_buttonBag.Find(z, 0, 0, 2), nullptr);
        EXPECT_EQ(doc->m_buttonBag.Find(z, 0, 0, 2)->m_macro.GetSize(), 1);
    }

    doc->MoveZone(z1, doc->FindZone(2));
    // z1 was fetched before the move and is still valid: the zone object stays in its place and
    // just loses its contents.
    EXPECT_FALSE(z1->IsSetUp());
    EXPECT_EQ(Records(*doc, 1, 0) + Records(*doc, 1, 2), 0);
    EXPECT_EQ(Records(*doc, 2, 0), 11);
    // A move also makes the target the current zone.
    EXPECT_EQ(doc->GetCurrentZoneIndex(), 2);

    doc->CloneZone(z0, z4);
    // Zone 4 already had 11 records for this source from the paste. The clone replaces them, or
    // the count would be 22.
    EXPECT_EQ(Records(*doc, 4, 2), 11);
    EXPECT_EQ(Records(*doc, 0, 2), 11);
    doc->CloneZone(z0, z0);   // a zone onto itself: nothing

    // Delete All Commands and Delete Zone ask nothing and are one undo step each.
    doc->SetCurrentZone(4);
    Run(*doc, ID_JYP_DELETE_ALL_COMMANDS);
    EXPECT_TRUE(doc->m_buttonBag.Find(4, 0, 0, 2)->m_macro.IsEmpty());
    // The commands go but the key records stay, so the zone can be edited on without a sweep.
    EXPECT_EQ(Records(*doc, 4, 0), 11);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_buttonBag.Find(4, 0, 0, 2)->m_macro.GetSize(), 1);

    doc->DeleteZone(doc->FindZone(4));
    EXPECT_EQ(doc->FindZone(4)->m_strName, "");
    EXPECT_FALSE(doc->FindZone(4)->IsSetUp());
    EXPECT_EQ(Records(*doc, 4, 0), 0);
    // A deleted zone is reset and not taken out of the list, so the numbers of the other zones do
    // not shift.
    EXPECT_EQ(doc->m_zones.size(), 6u);
    doc->OnEditUndo();
    EXPECT_EQ(doc->FindZone(4)->m_strName, "Den");
    // Nothing above may have asked or reported anything, the paste and the clone over existing
    // zones included.
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(KeyEditing, ForcedPrioritiesAskFirst)
{
    auto doc = TwoSources();
    doc->FindZone(0)->SetMuteKey(keypadTypeJyPad, 9);
    doc->RemoveOrphanButtons();
    services.messages.answers.push_back(IDNO);
    Run(*doc, ID_JYP_GLOBAL_PRIORITY_OFF);
    ASSERT_EQ(Shown(), std::vector<std::string>{"This will affect EVERY KEY!\n\nDo you want to continue?"});
    EXPECT_EQ(services.messages.shown[0].type & MB_DEFMASK, unsigned(MB_DEFBUTTON1));
    // After the answer No the flags must be as they were.
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 2)->IsPriorityOff());

    services.messages.answers.push_back(IDYES);
    Run(*doc, ID_JYP_GLOBAL_PRIORITY_OFF);
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 0, 0, 2)->IsPriorityOff());
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 2, 0, 2)->IsPriorityOff());
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 5)->IsPriorityOff());   // the source's own key
    // The source's own key and the mute key must have priority on, so forcing it off for every key
    // passes them over.
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 9)->IsPriorityOff());   // the mute key
    EXPECT_EQ(Records(*doc, 0, 0), 11);

    services.messages.answers.push_back(IDYES);
    Run(*doc, ID_JYP_ZONE_PRIORITY_ON);
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 2)->IsPriorityOff());
}

TEST_F(KeyEditing, KeySteppingSkipsOtherSourcesKeysAndTheInfraredWindow)
{
    auto doc = TwoSources();
    doc->SelectButtonData(0, 0, 0, 2);
    std::vector<int> keys;
    for (int i = 0; i < 12; ++i) {
        Run(*doc, ID_JYP_NEXT_KEY);
        keys.push_back(doc->m_pCurrentButtonData->m_nKey);
    }
    // From key 2 the walk skips 3, the other source's key, and 8, the infrared window, but stops
    // at 5, the source's own key. There are eleven stops, so the twelfth step is at 4 again.
    EXPECT_EQ(keys, (std::vector<int>{4, 5, 6, 7, 9, 10, 11, 12, 0, 1, 2, 4}));
    Run(*doc, ID_JYP_PREVIOUS_KEY);
    Run(*doc, ID_JYP_PREVIOUS_KEY);
    // Two steps back from 4 lead over 2 to 1, with key 3 skipped in this direction too.
    EXPECT_EQ(doc->m_pCurrentButtonData->m_nKey, 1);

    // A pad whose only keys select other sources: nothing new is chosen.
    auto only = New();
    CJyPZone& zone = *only->FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    pad->AddKey(0);
    pad->AddKey(1);
    zone.SetJyPad(std::move(pad));
    zone.SetSourceKey(0, 0);
    zone.SetSourceKey(1, 1);
    zone.SetCurrentSource(0);
    only->m_nEditMode = keypadTypeJyPad;
    only->SelectButtonData(0, 0, 0, 0);
    Run(*only, ID_JYP_NEXT_KEY);
    // Key 1 belongs to the other source, so the search goes round once and ends on the key it
    // started from. It must stop there and not run on.
    EXPECT_EQ(only->m_pCurrentButtonData->m_nKey, 0);
}

TEST_F(KeyEditing, KeypadAddressEntries)
{
    auto doc = TwoSources();
    doc->FindZone(0)->AddKeypad(3, keypadModelJyPad);
    // An address entry is enabled when the zone has a keypad at that address; 3 was just added and
    // 2 is free.
    EXPECT_FALSE(Enabled(*doc, ID_JYP_KEYPAD_ADDRESS_0 + 2));
    ASSERT_TRUE(Enabled(*doc, ID_JYP_KEYPAD_ADDRESS_0 + 3));
    Run(*doc, ID_JYP_KEYPAD_ADDRESS_0 + 3);
    CCmdUI ui(ID_JYP_KEYPAD_ADDRESS_0 + 3);
    doc->OnCmdMsg(ui.m_nID, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    // Choosing an address is a matter of the view and does not mark the project as changed.
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
