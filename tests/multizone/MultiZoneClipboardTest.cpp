// The program clipboard in the multi-zone documents: commands, keys, events
// and source banks; key swaps, keypad addresses, the Jy-Code and zone moves.
// Also tests CJyCmd56 and CVexaBankClip.
#include "MultiZoneFixture.h"

#include "model/AppClipboard.h"
#include "multizone/CVexaBankClip.h"

namespace {

// JyPadSourceBank compares the shown message with this text exactly, so the doubled newline and
// both tabs are part of what is expected.
const char kOtherKeypad[] =
    "This Keypad is not the same type as the keypad from which the \"Copy...\" action was taken.\n\n\tThis action "
    "cannot continue!\t";

// Gives zones 0 and 1 of one QRV-66 document the same Jy-Pad keys but different source keys: in
// zone 0 key 3 selects source 1 and key 5 source 4, in zone 1 key 3 selects source 2. A paste from
// one zone to the other therefore has to change both zone and source. Tests fill keys with Put,
// pick the key to copy from or paste to with SelectButtonData, and read the stored records back
// through Key and At.
class Clipboard : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        // The clipboard is global and outlives the document, so something copied in an earlier
        // test would change the paste texts here. TearDown clears it again for tests outside this
        // class.
        g_appClipboard.Clear();
        doc = New("QRV-66 Project");
        for (int id : {0, 1}) {
            CJyPZone* z = doc->FindZone(id);
            auto pad = std::make_unique<CJyPad>();
            pad->SetPlates(0, -1, -1, false);   // keys 0-12
            z->SetJyPad(std::move(pad));
        }
        doc->FindZone(0)->SetSourceKey(1, 3);
        doc->FindZone(0)->SetSourceKey(4, 5);
        doc->FindZone(1)->SetSourceKey(2, 3);
        // Key 6 refuses commands; the tests use it to make a paste fail.
        doc->FindZone(0)->SetMuteKey(keypadTypeJyPad, 6);
    }
    void TearDown() override
    {
        g_appClipboard.Clear();
        MultiZoneFixture::TearDown();
    }
    // Finds the record just as it is stored, or null. A source key is not translated: what Put
    // places on key 3 of source 1 lies under 0x31, which is 0x30 plus the source. Tiers count from
    // 0, and tier 15 holds the events.
    CButtonData* Key(int zone, int source, int tier, int key) { return doc->m_buttonBag.Find(zone, source, tier, key); }
    // Goes through the document, so its rules for mute and source keys apply. An ASSERT that fails
    // in a helper leaves the helper alone; the calling test runs on.
    void Put(int zone, int source, int tier, int key, std::unique_ptr<CJyCommand> cmd)
    {
        ASSERT_TRUE(doc->PlaceCommandOnKey(zone, source, tier, key, cmd));
    }
    // Null means a missing record as well as a command of another type.
    template <class T>
    T* At(int zone, int source, int tier, int key, int i)
    {
        CButtonData* r = Key(zone, source, tier, key);
        return r ? dynamic_cast<T*>(r->m_macro.GetAt(i)) : nullptr;
    }

    std::unique_ptr<CQRV66Doc> doc;
};

TEST_F(Clipboard, SingleCommandCopyAndCut)
{
    doc->SelectButtonData(0, 0, 0, 10);
    EXPECT_EQ(doc->GetEditPasteText(), "");
    // The command goes onto the clipboard directly, with no key it came from. In copy mode it
    // survives a paste, so two pastes leave two commands.
    g_appClipboard.Set(CAppClipboard::modeCopy, Delay(), nullptr, CAppClipboard::kindCommand, 0);
    EXPECT_EQ(doc->GetEditPasteText(), "Paste Command\tCtrl+V");
    doc->OnEditPaste();
    doc->OnEditPaste();
    EXPECT_EQ(Key(0, 0, 0, 10)->m_macro.GetSize(), 2);
    EXPECT_TRUE(g_appClipboard.Holds(CAppClipboard::kindCommand));

    // A cut command pasted where it is refused stays for another try.
    g_appClipboard.Set(CAppClipboard::modeCut, Delay(), nullptr, CAppClipboard::kindCommand, 0);
    doc->SelectButtonData(0, 0, 0, 6);   // the mute key
    doc->OnEditPaste();
    EXPECT_TRUE(g_appClipboard.Holds(CAppClipboard::kindCommand));
    doc->SelectButtonData(0, 0, 0, 10);
    doc->OnEditPaste();
    EXPECT_EQ(Key(0, 0, 0, 10)->m_macro.GetSize(), 3);
    // The accepted paste uses up the cut: the kind drops back to 0 and nothing more is offered.
    EXPECT_EQ(g_appClipboard.m_nKind, 0);
    EXPECT_EQ(doc->GetEditPasteText(), "");

    // Another model's key is not for this one.
    g_appClipboard.Set(CAppClipboard::modeCopy, std::make_unique<CButtonBag>(), nullptr, 22, 0);
    EXPECT_EQ(doc->GetEditPasteText(), "");
}

TEST_F(Clipboard, KeyPastedIntoAnotherBankFollowsItsSource)
{
    // Both routing commands name source 1, whose bank they lie in. In bank 4 they must name 4, or
    // the pasted key would still switch to source 1. Tier index 1 stays empty, and the paste has
    // to carry that over too.
    Put(0, 1, 0, 10, VideoSource(0, 1));
    Put(0, 1, 0, 10, AudioSource(0, 1));
    Put(0, 1, 2, 10, Delay(3));
    doc->SelectButtonData(0, 1, 0, 10);
    doc->OnEditCopy();
    ASSERT_TRUE(g_appClipboard.Holds(doc->GetClipKey()));
    // Neither the placing through Put nor the copy sets the modified flag, so the check after the
    // paste shows that the paste did.
    EXPECT_FALSE(doc->IsModified());

    Put(0, 4, 1, 11, Delay(9));   // replaced: all three tiers are pasted
    doc->SelectButtonData(0, 4, 0, 11);
    EXPECT_EQ(doc->GetEditPasteText(), "Paste Key's Commands\tCtrl+V");
    doc->OnEditPaste();
    EXPECT_EQ(At<CJyCmd49>(0, 4, 0, 11, 0)->m_nSource, 4);
    EXPECT_EQ(At<CJyCmd56>(0, 4, 0, 11, 1)->m_nSource, 4);
    EXPECT_TRUE(Key(0, 4, 1, 11)->m_macro.IsEmpty());
    EXPECT_EQ(Key(0, 4, 2, 11)->m_macro.GetSize(), 1);
    EXPECT_TRUE(doc->IsModified());

    // Onto an event only the copied tier 1 goes.
    doc->SelectButtonData(0, 0, 15, 2);
    doc->OnEditPaste();
    ASSERT_EQ(Key(0, 0, 15, 2)->m_macro.GetSize(), 2);
    // The event record lies under source 0, yet the routing still names source 1: on an event the
    // source is not rewritten.
    EXPECT_EQ(At<CJyCmd56>(0, 0, 15, 2, 1)->m_nSource, 1);
}

// The routing sits inside a CJyCmd4B, so the paste has to reach through the wrapper and turn the
// child's zone 0, source 1 into zone 1, source 2.
TEST_F(Clipboard, WrappedRoutingFollowsTheKeyToAnotherZone)
{
    Put(0, 1, 0, 10, Wrapped(AudioSource(0, 1), 0, 1, "TogON-1"));
    doc->SelectButtonData(0, 1, 0, 10);
    doc->OnEditCopy();
    doc->SelectButtonData(1, 2, 0, 10);
    doc->OnEditPaste();
    auto* k = At<CJyCmd4B>(1, 2, 0, 10, 0);
    ASSERT_NE(k, nullptr);
    auto* v = dynamic_cast<CJyCmd56*>(k->GetChild());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nZone, 1);
    EXPECT_EQ(v->m_nSource, 2);
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(Clipboard, CutKeyPastesOnceAndARefusalKeepsIt)
{
    Put(0, 0, 0, 10, Delay(4));
    doc->SelectButtonData(0, 0, 0, 10);
    doc->OnEditCut();
    // The cut empties the macro but leaves the record in place, so Key can be dereferenced here.
    EXPECT_TRUE(Key(0, 0, 0, 10)->m_macro.IsEmpty());
    EXPECT_TRUE(doc->IsModified());

    doc->SelectButtonData(0, 0, 0, 6);   // the mute key refuses
    // Comparing the document's bytes also catches a paste that was refused on one tier but had
    // already changed another.
    const Bytes before = State(*doc);
    doc->OnEditPaste();
    EXPECT_EQ(State(*doc), before);
    EXPECT_TRUE(g_appClipboard.Holds(doc->GetClipKey()));

    doc->SelectButtonData(0, 0, 0, 11);
    doc->OnEditPaste();
    EXPECT_EQ(Key(0, 0, 0, 11)->m_macro.GetSize(), 1);
    EXPECT_EQ(doc->GetEditPasteText(), "");   // a second paste is not offered

    // A cut source key gives up its source-select commands.
    Put(0, 1, 0, 3, Delay(8));
    // The key is selected by its keypad number 3, while its commands lie under 0x31; the cut has
    // to follow that.
    doc->SelectButtonData(0, 1, 0, 3);
    doc->OnEditCut();
    EXPECT_TRUE(Key(0, 1, 0, 0x31)->m_macro.IsEmpty());
    doc->SelectButtonData(0, 1, 0, 12);
    doc->OnEditPaste();
    EXPECT_EQ(Key(0, 1, 0, 12)->m_macro.GetSize(), 1);
}

// An event's commands have their own clipboard kind and go onto the one selected tier. A key's
// clip would replace tiers 0 to 2, and the Delay(7) on tier 0 would be gone.
TEST_F(Clipboard, EventCommandsOnOneTier)
{
    Put(0, 0, 15, 3, Delay(2));
    doc->SelectButtonData(0, 0, 15, 3);
    doc->OnEditCopy();
    ASSERT_TRUE(g_appClipboard.Holds(doc->GetClipEvent()));
    Put(0, 0, 0, 10, Delay(7));
    doc->SelectButtonData(0, 0, 2, 10);
    doc->OnEditPaste();
    EXPECT_EQ(Key(0, 0, 2, 10)->m_macro.GetSize(), 1);
    EXPECT_EQ(Key(0, 0, 0, 10)->m_macro.GetSize(), 1);
    EXPECT_TRUE(g_appClipboard.Holds(doc->GetClipEvent()));   // copied, not cut
}

TEST_F(Clipboard, JyPadSourceBank)
{
    CJyPZone* from = doc->FindZone(0);
    // The bank that gets copied is the one of the current zone's current source, so both are set
    // before the copy, and again for the target before the paste.
    from->SetCurrentSource(1);
    // 0x20005 travels with the bank. The icon 0x10003 stays behind, which is why key 11 of the
    // target still has its own 0x20009 at the end.
    from->GetJyPad()->SetKeyValue(10, 0x20005);
    from->GetJyPad()->SetKeyValue(11, 0x10003);   // a source icon
    Put(0, 1, 0, 10, AudioSource(0, 1));
    Put(0, 1, 0, 3, Delay(6));   // the source key: its macro is the source-select macro
    doc->m_nEditMode = keypadTypeJyPad;
    doc->SetCurrentZone(0);
    doc->SelectButtonData(0, 1, 0, 3);
    ASSERT_TRUE(doc->OnUpdateCopySourceBankCommands());
    doc->OnCopySourceBankCommands();
    ASSERT_TRUE(g_appClipboard.Holds(doc->GetClipJyPadBank()));
    EXPECT_EQ(g_appClipboard.m_nExtra, 3);

    CJyPZone* to = doc->FindZone(1);
    to->SetCurrentSource(2);
    to->GetJyPad()->SetKeyValue(11, 0x20009);
    doc->SetCurrentZone(1);
    doc->SelectButtonData(1, 2, 0, 3);
    EXPECT_EQ(doc->GetEditPasteText(), "Paste Source Bank Commands\tCtrl+V");
    // The paste asks first. After a No the bank must still be on the clipboard, or the second try
    // would have nothing to paste.
    services.messages.answers = {IDNO};
    doc->OnEditPaste();
    EXPECT_EQ(At<CJyCmd56>(1, 2, 0, 10, 0), nullptr);

    services.messages.answers = {IDYES};
    doc->OnEditPaste();
    auto* v = At<CJyCmd56>(1, 2, 0, 10, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nZone, 1);
    EXPECT_EQ(v->m_nSource, 2);
    // The source-select macro changes its number with the bank: 0x31 for source 1 becomes 0x32 for
    // source 2.
    ASSERT_NE(Key(1, 2, 0, 0x32), nullptr);
    EXPECT_EQ(Key(1, 2, 0, 0x32)->m_macro.GetSize(), 1);   // the source key's commands came along
    EXPECT_EQ(to->GetJyPad()->GetKeyValue(10), 0x20005);
    EXPECT_EQ(to->GetJyPad()->GetKeyValue(11), 0x20009);   // source icons are not copied
    EXPECT_TRUE(g_appClipboard.Holds(doc->GetClipJyPadBank()));

    // Not in another keypad mode, and not onto another DLVP variant.
    doc->m_nEditMode = keypadTypeDLVP;
    EXPECT_EQ(doc->GetEditPasteText(), "");
    auto dlvp = std::make_unique<CDLVP>();
    dlvp->SetVariant(CDLVP::variantDLVP11);
    // This clip is made by hand with an empty button bag. What counts is its variant, DLVP11,
    // against the DLVP21 of the target zone.
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(dlvp), std::make_unique<CButtonBag>(), doc->GetClipDLVPBank(),
                       3);
    auto other = std::make_unique<CDLVP>();
    other->SetVariant(CDLVP::variantDLVP21);
    to->SetDLVP(std::move(other));
    services.messages.shown.clear();
    const Bytes before = State(*doc);
    doc->OnEditPaste();
    EXPECT_EQ(services.messages.Last(), kOtherKeypad);
    // A single message means that the variant is checked before the paste question is asked.
    EXPECT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(State(*doc), before);
}

// One paste with three outcomes: key 10 has its wrapped routing remapped, key 11 is refused, and
// key 9 is emptied. The refusal of one key must not stop the others, so key 12 still gets its
// command.
TEST_F(Clipboard, SourceBankPasteRemapsWrappedCommandsAndARefusedKeyKeepsItsCommands)
{
    CJyPZone* from = doc->FindZone(0);
    from->SetCurrentSource(1);
    Put(0, 1, 0, 10, Wrapped(AudioSource(0, 1), 8, 1, "SrcPwr"));
    Put(0, 1, 0, 11, Delay(2));
    Put(0, 1, 0, 12, Delay(3));
    doc->m_nEditMode = keypadTypeJyPad;
    doc->SetCurrentZone(0);
    doc->SelectButtonData(0, 1, 0, 3);
    doc->OnCopySourceBankCommands();

    CJyPZone* to = doc->FindZone(1);
    to->SetCurrentSource(2);
    to->SetMuteKey(keypadTypeJyPad, 11);   // refuses the copied key 11
    // FindOrAdd writes the record directly; Put would fail here, since the mute key refuses
    // commands.
    doc->m_buttonBag.FindOrAdd(1, 2, 0, 11)->m_macro.Add(Delay(7));   // what the mute key held (an old file)
    Put(1, 2, 0, 9, Delay(8));   // a key the copy has nothing for
    doc->SetCurrentZone(1);
    doc->SelectButtonData(1, 2, 0, 3);
    services.messages.shown.clear();
    services.messages.answers = {IDYES};
    doc->OnEditPaste();
    auto* k = At<CJyCmd4B>(1, 2, 0, 10, 0);
    ASSERT_NE(k, nullptr);
    auto* v = dynamic_cast<CJyCmd56*>(k->GetInnermostCommand());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_nZone, 1);
    EXPECT_EQ(v->m_nSource, 2);
    ASSERT_NE(At<CJyCmd42>(1, 2, 0, 11, 0), nullptr);
    EXPECT_EQ(At<CJyCmd42>(1, 2, 0, 11, 0)->m_nDelay, 7);
    EXPECT_EQ(Key(1, 2, 0, 12)->m_macro.GetSize(), 1);
    EXPECT_TRUE(Key(1, 2, 0, 9)->m_macro.IsEmpty());
    ASSERT_EQ(services.messages.shown.size(), 2u);   // the question, then one refusal
    // The name is that of the copied command, read from key 11 of zone 0, and not that of the
    // Delay(7) which stays. "Tier 1" in the text is tier index 0.
    EXPECT_EQ(services.messages.Last(),
              "Commands can not be placed on Mute (Relay/Preamp) Keys!\n\nNot pasted (its key keeps the commands it "
              "had):\n\t\"" + Key(0, 1, 0, 11)->m_macro.GetAt(0)->GetName() + "\" (Tier 1)");
}

// A VEXA3 bank has its buttons in a list per source, so the clip holds that list beside the
// commands. The button id 0x52 is also the key number of its commands: list and records have to
// arrive together.
TEST_F(Clipboard, VexaBankCarriesTheSourceMenu)
{
    CJyPZone* from = doc->FindZone(0);
    from->SetVEXA3(std::make_unique<CVEXA3>());
    from->SetCurrentSource(1);
    from->AddVirtualButtonList(1);
    from->AddVirtualButton(1, 0x52, "Disc 1");
    Put(0, 1, 0, 0x52, Delay(1));
    doc->m_nEditMode = keypadTypeVEXA3;
    doc->SetCurrentZone(0);
    doc->OnCopySourceBankCommands();
    ASSERT_TRUE(g_appClipboard.Holds(doc->GetClipVEXABank()));
    auto* clip = dynamic_cast<CVexaBankClip*>(g_appClipboard.m_pObject.get());
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->m_pList, nullptr);

    CJyPZone* to = doc->FindZone(1);
    to->SetVEXA3(std::make_unique<CVEXA3>());
    to->SetCurrentSource(2);
    to->AddVirtualButtonList(2);
    // The paste replaces the target's list instead of merging into it, so "Old" and 0x60 must be
    // gone afterwards.
    to->AddVirtualButton(2, 0x60, "Old");
    doc->SetCurrentZone(1);
    doc->SelectButtonData(1, 2, 0, 0x32);
    services.messages.answers = {IDYES};
    doc->OnEditPaste();
    const VirtualButtonList* l = to->FindVirtualButtonList(2);
    EXPECT_EQ(l->m_names, std::vector<std::string>{"Disc 1"});
    EXPECT_EQ(l->m_commandIds, Bytes{0x52});
    ASSERT_NE(Key(1, 2, 0, 0x52), nullptr);
    EXPECT_EQ(Key(1, 2, 0, 0x52)->m_macro.GetSize(), 1);
}

// A swap follows the key number through the zone's banks and tiers: source 1 on tier 0 and source
// 4 on tier 2 both change places.
TEST_F(Clipboard, SwapKeys)
{
    CJyPZone* z = doc->FindZone(0);
    doc->m_nEditMode = keypadTypeJyPad;
    Put(0, 1, 0, 10, Delay(1));
    Put(0, 4, 2, 11, Delay(2));
    // 11 + 0x100 is 267, which is 11 again once cut to a byte.
    doc->SwapKeys(z, 10, 11 + 0x100);   // keys are bytes
    EXPECT_EQ(Key(0, 1, 0, 11)->m_macro.GetSize(), 1);
    EXPECT_EQ(Key(0, 4, 2, 10)->m_macro.GetSize(), 1);
    EXPECT_EQ(Key(0, 1, 0, 10), nullptr);

    // A source key and a plain key: the plain key's commands move to the
    // source key's old place; the source-select macro stays.
    Put(0, 1, 0, 3, Delay(3));               // onto the source-select key 0x31
    // Put stored Delay(3) under 0x31; this adds a record under key 3 itself. After the swap that
    // place must hold Delay(4) once, with nothing left of this copy.
    doc->FindOrCreateButtonData(0, 1, 0, 3, true);   // the key's own copy
    Put(0, 1, 0, 12, Delay(4));
    doc->SwapKeys(z, 3, 12);
    EXPECT_EQ(z->GetSourceKey(1), 12);
    ASSERT_NE(Key(0, 1, 0, 3), nullptr);
    ASSERT_EQ(Key(0, 1, 0, 3)->m_macro.GetSize(), 1);
    EXPECT_EQ(Key(0, 1, 0, 3)->m_macro.GetAt(0)->EncodedBytes(), Delay(4)->EncodedBytes());
    EXPECT_EQ(Key(0, 1, 0, 0x31)->m_macro.GetSize(), 1);

    // Two source keys exchange sources; their data stays.
    doc->SwapKeys(z, 12, 5);
    EXPECT_EQ(z->GetSourceKey(1), 5);
    EXPECT_EQ(z->GetSourceKey(4), 12);
}

TEST_F(Clipboard, KeypadAddressesAndJyCode)
{
    CJyPZone* z = doc->FindZone(2);
    z->AddKeypad(5, keypadModelJyPad);
    z->AddKeypad(7, keypadModelDLVP11);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    z->SetJyPad(std::move(pad));
    doc->SetCurrentZone(2);
    doc->m_nEditMode = keypadTypeJyPad;
    // An address can be chosen if a keypad of the type being edited has it: 5 is a Jy-Pad, 7 is a
    // DLVP, 4 is unused.
    EXPECT_TRUE(doc->OnUpdateKeypadAddress(5));
    EXPECT_FALSE(doc->OnUpdateKeypadAddress(7));   // another model
    EXPECT_FALSE(doc->OnUpdateKeypadAddress(4));
    doc->SetCurrentKeypadAddress(5);
    EXPECT_TRUE(doc->IsKeypadAddressChecked(5));
    EXPECT_FALSE(doc->IsModified());

    doc->m_nCodeGroup = 0x61;
    doc->SelectButtonData(2, 3, 0, 0x0A);
    uint8_t code[4];
    ASSERT_TRUE(doc->GetCurrentKeyJyCode(code));
    // The first byte is the code group and the last the key number. Once key 0x0A selects source
    // 3, the last byte becomes 0x30 + 3 = 0x33.
    EXPECT_EQ(Bytes(code, code + 4), Hex("61 63 45 0a"));
    z->SetSourceKey(3, 0x0A);   // a source key sends its source-select code
    ASSERT_TRUE(doc->GetCurrentKeyJyCode(code));
    EXPECT_EQ(code[3], 0x33);
    doc->OnExportProntoHex();
    // The export puts text on the system clipboard, not on g_appClipboard. A learned code in
    // Pronto format starts with the word 0000.
    EXPECT_EQ(services.clipboard.text.substr(0, 4), "0000");
}

TEST_F(Clipboard, CopyAndMoveZoneKeys)
{
    Put(0, 1, 0, 10, AudioSource(0, 1));
    Put(1, 2, 0, 9, Delay(5));
    doc->FindZone(1)->SetSourceKey(1, 4);   // bank 1 is in use in the target zone too
    // True copies, false moves. The keys keep their bank number, so the routing lands in source 1
    // of zone 1 with its zone rewritten.
    doc->CopyOrMoveZoneKeys(0, 1, true);
    EXPECT_EQ(At<CJyCmd56>(0, 1, 0, 10, 0)->m_nZone, 0);
    EXPECT_EQ(At<CJyCmd56>(1, 1, 0, 10, 0)->m_nZone, 1);
    ASSERT_NE(Key(1, 2, 0, 9), nullptr);   // the target's keys made room (the sweep keeps the record)
    EXPECT_TRUE(Key(1, 2, 0, 9)->m_macro.IsEmpty());
    // The target's keys are cleared to make room; with one zone as both source and target that
    // would delete the keys being moved.
    doc->CopyOrMoveZoneKeys(1, 1, false);  // onto itself: nothing lost
    EXPECT_NE(Key(1, 1, 0, 10), nullptr);
}

} // namespace
