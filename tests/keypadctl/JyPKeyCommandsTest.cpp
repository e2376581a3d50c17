// The commands on one key or source bank of a keypad-controller zone, and
// the rules the keypad view leans on: picture sizes, picking a key, drop
// targets, the Jy-Code, swapping keys, the program clipboard and drawing.
#include "KeypadFixture.h"

#include "model/AppClipboard.h"
#include "model/Galleries.h"
#include "platform/gfx/ArgbBitmap.h"
#include "platform/gfx/Painter.h"

namespace {

// Drives a project through the calls and command ids that the keypad view uses, and checks key
// records, zone roles, icons, clipboard and messages afterwards. Setup gives zone 0 two sources,
// slot 0 on key 0 and slot 3 on key 1, and sweeps the records so that the pad's keys have one
// under each source. Most tests select a record first, since the commands act on the current one,
// and queue the answers to questions before running the command. The clipboard and the resource
// directory are globals shared with other tests, so they are reset around each test.
class KeyCommands : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadFixture::SetUp();
        // Kept so that TearDown can put the global directory back for the tests that follow.
        root = g_strRootDir;
        g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
        doc = New();
        ASSERT_GT(g_keypadGallery.GetImageCount(), 0);
        // Zone 0: sources 0 and 3 on keys 0 and 1, editing keys.
        zone = &PadZone(*doc, 0);
        zone->SetSourceKey(0, 0);
        zone->SetSourceKey(3, 1);
        zone->SetCurrentSource(0);
        doc->SetCurrentZone(0);
        doc->m_nEditMode = keypadTypeJyPad;
        // The sweep also creates missing records, which is why later tests can look up keys such
        // as 2 or 12 without adding them first.
        doc->RemoveOrphanButtons();
        g_appClipboard.Clear();
    }
    void TearDown() override
    {
        g_appClipboard.Clear();
        doc.reset();
        g_strRootDir = root;
    }
    // The reference points into the record, which is created when absent, so adding to it changes
    // the project directly.
    CMacro& Macro(int zoneIndex, int slot, int key)
    {
        return doc->FindOrCreateButtonData(zoneIndex, slot, 0, key, true)->m_macro;
    }
    int Size(int zoneIndex, int slot, int key)
    {
        const CButtonData* r = doc->m_buttonBag.Find(zoneIndex, slot, 0, key);
        // -1 means no record and 0 a record without commands, so a test can tell a swept key from
        // an emptied one.
        return r ? r->m_macro.GetSize() : -1;
    }
    static POINT Centre(const CJyPad& pad, int key)
    {
        const POINT at = pad.GetKeyPosition(key);
        const RECT r = GetJyPadKeyRect(key, at.x, at.y);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    bool Enabled(unsigned id)
    {
        // With a CCmdUI the handler just reports the entry's state; with a null pointer, as in
        // Run, it carries the command out.
        CCmdUI ui(id);
        return doc->OnCmdMsg(id, &ui) && ui.m_bEnabled;
    }
    // A failed ASSERT in a helper returns from the helper alone, and the calling test goes on.
    void Run(unsigned id) { ASSERT_TRUE(doc->OnCmdMsg(id, nullptr)); }

    std::string root;
    std::unique_ptr<CJyPDoc> doc;
    CJyPZone* zone = nullptr;
};

TEST_F(KeyCommands, JyCodeOfAKey)
{
    struct Case {
        uint8_t group;
        int slot, zone, address, key;
        Bytes expect;
    } cases[] = {
        {0x35, 3, 2, 0xA, 12, Hex("35 33 2A 0C")},
        {0xFF, 7, 5, 0xF, 63, Hex("FF F7 5F 3F")},
        {0x35, 3, 2, -1, 12, Hex("35 33 2F 0C")},   // no keypad on the zone
    };
    for (const Case& c : cases) {
        // The table lists slot before zone, but the call takes zone before slot. In the first case
        // the second byte joins the group's high nibble 3 and slot 3 to 33, and the third joins
        // zone 2 and address A to 2A. An address of -1 gives the nibble F.
        const auto code = CJyPDoc::MakeJyCode(c.group, c.zone, c.slot, c.address, c.key);
        EXPECT_EQ(ToHex(Bytes(code.begin(), code.end())), ToHex(c.expect));
    }
}

TEST_F(KeyCommands, PictureSizeFollowsThePlateCount)
{
    struct Case {
        int master, function, numeric;
        PictureSize size;
    } cases[] = {
        {0, -1, -1, {135, 262}},
        {0, 1, -1, {275, 262}},
        {2, 0, 1, {415, 262}},
        {1, -1, -1, {275, 262}},   // alone in the centre: the picture reaches it
        {0, -1, 2, {415, 262}},
        {-1, -1, -1, {0, 0}},   // a pad of a damaged file: no picture
    };
    for (const Case& c : cases) {
        // The arguments are plate positions, -1 for an absent plate. The width follows the
        // outermost position, 135 + 140 * position: plates at 0 and 2 give 415 although the middle
        // is empty, and a lone plate at 1 gives 275.
        zone->GetJyPad()->SetPlates(c.master, c.function, c.numeric, false);
        EXPECT_EQ(CJyPDoc::GetKeypadPictureSize(zone), c.size) << c.master << c.function << c.numeric;
    }
    // A zone without a pad, and no zone at all, both give the empty size instead of failing.
    CJyPZone bare;
    EXPECT_EQ(CJyPDoc::GetKeypadPictureSize(&bare), PictureSize{});
    EXPECT_EQ(CJyPDoc::GetKeypadPictureSize(nullptr), PictureSize{});
}

TEST_F(KeyCommands, PickingAKeySelectsItUnderItsSource)
{
    const CJyPad& pad = *zone->GetJyPad();
    POINT p = Centre(pad, 1);
    EXPECT_EQ(doc->HitTestKeypad(nullptr, p.x, p.y), 1);
    // Key 1 selects source 3, so picking it also makes that source current, and the record chosen
    // is the one under slot 3.
    EXPECT_EQ(zone->GetCurrentSource(), 3);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->GetPackedKey(), MakeButtonKey(0, 3, 0, 1));

    p = Centre(pad, 5);
    EXPECT_EQ(doc->HitTestKeypad(nullptr, p.x, p.y), 5);
    // Key 5 selects no source, so the source chosen by the previous pick stays in force.
    EXPECT_EQ(doc->GetCurrentButtonData()->GetPackedKey(), MakeButtonKey(0, 3, 0, 5));

    // The last pixel of the 135 by 262 picture lies on no key. A miss also drops the current
    // record, so later commands have nothing to act on.
    EXPECT_EQ(doc->HitTestKeypad(nullptr, 134, 261), -1);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);

    // A zone without sources has no key to select.
    CJyPZone& other = PadZone(*doc, 1);
    doc->SetCurrentZone(1);
    p = Centre(*other.GetJyPad(), 5);
    EXPECT_EQ(doc->HitTestKeypad(nullptr, p.x, p.y), -1);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

TEST_F(KeyCommands, DropTargetsShareTheDraggedFace)
{
    const CJyPad& pad = *zone->GetJyPad();
    const POINT five = Centre(pad, 5), eleven = Centre(pad, 11), two = Centre(pad, 2);
    // The first argument is the key being dragged. Its face decides which places accept it.
    EXPECT_EQ(doc->FindDropTarget(2, five.x, five.y), 5);
    EXPECT_EQ(doc->FindDropTarget(2, two.x, two.y), 2);     // its own place
    EXPECT_EQ(doc->FindDropTarget(9, eleven.x, eleven.y), -1);   // another face
    EXPECT_EQ(doc->FindDropTarget(2, 134, 261), -1);
}

TEST_F(KeyCommands, SwappingNineAndElevenMovesMacrosIconsAndRoles)
{
    Macro(0, 0, 9).Add(Delay(1));
    Macro(0, 3, 9).Add(Delay(2));
    Macro(0, 3, 9).Add(Delay(3));
    Macro(0, 0, 11).Add(Delay(4));
    zone->GetJyPad()->SetKeyValue(9, 0x50011);
    zone->GetJyPad()->SetKeyValue(11, 0x70012);
    zone->SetMuteKey(keypadTypeJyPad, 9);

    // SwapKeys does not apply the face rule of FindDropTarget: 9 and 11 differ in face and are
    // exchanged all the same. The caller has to settle whether the drop is allowed.
    doc->SwapKeys(zone, 9, 11);
    EXPECT_EQ(Size(0, 0, 11), 1);
    EXPECT_EQ(Size(0, 3, 11), 2);
    EXPECT_EQ(Size(0, 0, 9), 1);
    // Both keys held one command under slot 0, so the size alone would not show a swap. The delay
    // of 4 that came from key 11 does.
    EXPECT_EQ(static_cast<CJyCmd42*>(doc->m_buttonBag.Find(0, 0, 0, 9)->m_macro.GetAt(0))->GetDelay(), 4);
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(11), 0x50011);
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(9), 0x70012);
    EXPECT_EQ(zone->GetMuteKey(keypadTypeJyPad), 11);
}

TEST_F(KeyCommands, KeyCommandsPasteThroughThePlacementRules)
{
    Macro(0, 0, 2).Add(Delay(1));
    Macro(0, 0, 2).Add(Delay(2));
    zone->SetMuteKey(keypadTypeJyPad, 9);
    doc->SelectButtonData(0, 0, 0, 2);
    doc->CopyKeyCommands(false);
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));

    doc->SelectButtonData(0, 0, 0, 9);
    EXPECT_EQ(doc->GetPasteText(), "Paste Key's Commands\tCtrl+V");
    doc->Paste();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Commands can not be placed on Mute (Relay) Keys!"});
    // The refused paste leaves the record empty and the clipboard full, so the user can go on to
    // another key.
    EXPECT_EQ(Size(0, 0, 9), 0);
    EXPECT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));

    doc->SelectButtonData(0, 0, 0, 3);
    doc->Paste();
    EXPECT_EQ(Size(0, 0, 3), 2);
    EXPECT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));

    // A cut empties the key; its paste empties the clipboard.
    doc->CopyKeyCommands(true);
    EXPECT_EQ(Size(0, 0, 3), 0);
    EXPECT_TRUE(doc->IsModified());
    doc->SelectButtonData(0, 0, 0, 4);
    doc->Paste();
    EXPECT_EQ(Size(0, 0, 4), 2);
    EXPECT_FALSE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));
    EXPECT_EQ(doc->GetPasteText(), "");

    // More than a key may hold is refused whole.
    auto many = std::make_unique<CMacro>();
    // One command above the limit. Key 4 keeps its two commands, so the paste does not fill the
    // key up to the limit and drop the rest.
    for (int i = 0; i < CJyPDoc::kMaxMacroCommands + 1; ++i) many->Add(Delay(1));
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(many), nullptr, CJyPDoc::kClipKeyCommands, 0);
    services.messages.shown.clear();
    doc->Paste();
    EXPECT_EQ(Shown(), std::vector<std::string>{"(Error!) The maximum command limit has been reached.\t"});
    EXPECT_EQ(Size(0, 0, 4), 2);
}

TEST_F(KeyCommands, ASourceBankPasteNeverPutsCommandsOnTheMuteKey)
{
    // Zone 0, source 0: its own key 0, keys 5 and 9 with commands, icons.
    Macro(0, 0, 0).Add(Delay(1));
    Macro(0, 0, 5).Add(Delay(2));
    Macro(0, 0, 9).Add(Delay(3));
    CJyPad& from = *zone->GetJyPad();
    from.SetKeyValue(5, 0x10025);   // a source icon: never copied
    from.SetKeyValue(6, 0x20026);
    // A key without an icon is copied as well, and it clears the icon on key 12 of the target.
    from.SetKeyValue(12, -1);
    doc->SelectButtonData(0, 0, 0, 0);
    ASSERT_TRUE(Enabled(CJyPDoc::ID_JYP_COPY_SOURCE_BANK));
    Run(CJyPDoc::ID_JYP_COPY_SOURCE_BANK);
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipSourceBank));
    EXPECT_EQ(g_appClipboard.m_nExtra, 0);

    // Zone 1: source 1 on key 2, mute key 9.
    CJyPZone& to = PadZone(*doc, 1);
    to.SetSourceKey(1, 2);
    to.SetMuteKey(keypadTypeJyPad, 9);
    to.GetJyPad()->SetKeyValue(2, 0x10099);
    to.GetJyPad()->SetKeyValue(5, 0x20055);
    to.GetJyPad()->SetKeyValue(12, 0x80012);
    doc->SetCurrentZone(1);
    to.SetCurrentSource(1);
    // Key 7 has no commands in the copied bank, so this one shows whether a paste replaces the
    // target's commands or merges with them.
    Macro(1, 1, 7).Add(Delay(9));

    doc->SelectButtonData(1, 1, 0, 5);
    EXPECT_EQ(doc->GetPasteText(), "");   // not a source key
    doc->SelectButtonData(1, 1, 0, 2);
    EXPECT_EQ(doc->GetPasteText(), "Paste Source Bank Commands\tCtrl+V");
    // Queued before the paste, because a question is answered while the call is still running.
    services.messages.answers.push_back(IDYES);
    doc->Paste();
    ASSERT_FALSE(services.messages.shown.empty());
    EXPECT_EQ(services.messages.Last(), "Commands can not be placed on Mute (Relay) Keys!");
    // Source 0 sits on key 0 and the target source on key 2, so the command from key 0 moves to
    // key 2 while the other keys keep their numbers.
    EXPECT_EQ(Size(1, 1, 2), 1);   // the copied source's own key lands on this one's
    EXPECT_EQ(Size(1, 1, 5), 1);
    EXPECT_EQ(Size(1, 1, 7), 0);   // overwritten
    // Either no record or an empty one will do; what counts is that the command copied from key 9
    // is not there.
    EXPECT_LE(Size(1, 1, 9), 0);
    EXPECT_EQ(to.GetJyPad()->GetKeyValue(2), 0x10099);   // a source key keeps its icon
    EXPECT_EQ(to.GetJyPad()->GetKeyValue(5), 0x20055);   // a source icon is not taken
    EXPECT_EQ(to.GetJyPad()->GetKeyValue(6), 0x20026);
    EXPECT_EQ(to.GetJyPad()->GetKeyValue(12), -1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KeyCommands, MuteAndPowerOffKeysTurnTheCurrentRecordOnOnly)
{
    Macro(0, 0, 4).Add(Delay(1));
    Macro(0, 3, 4).Add(Delay(2));
    doc->m_buttonBag.Find(0, 0, 0, 4)->SetPriorityOff(true);
    doc->m_buttonBag.Find(0, 3, 0, 4)->SetPriorityOff(true);
    // Key 4 starts as the power-off key, so giving it the mute role must also take the other role
    // away.
    zone->SetPowerOffKey(keypadTypeJyPad, 4);
    doc->SelectButtonData(0, 0, 0, 4);
    EXPECT_TRUE(Enabled(CJyPDoc::ID_JYP_MUTE_KEY));

    services.messages.answers.push_back(IDYES);
    Run(CJyPDoc::ID_JYP_MUTE_KEY);
    // The first message is the question and the second the notice. ASSERT stops the test before
    // the index below could run past the list.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "The Mute (Relay) Key must have Priority set to 'ON'. This change has been made.");
    EXPECT_EQ(zone->GetMuteKey(keypadTypeJyPad), 4);
    EXPECT_EQ(zone->GetPowerOffKey(keypadTypeJyPad), -1);
    // The mute key holds no commands under any source, so both macros go, not just the one under
    // the current source.
    for (int slot : {0, 3}) EXPECT_EQ(Size(0, slot, 4), 0) << slot;
    // The macros go under every source; the flag changes on the current record.
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 4)->IsPriorityOff());
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 3, 0, 4)->IsPriorityOff());
    // Again on the mute key: cleared without a question.
    services.messages.shown.clear();
    Run(CJyPDoc::ID_JYP_MUTE_KEY);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(zone->GetMuteKey(keypadTypeJyPad), -1);

    // The power-off key likewise, its commands kept.
    Macro(0, 3, 6).Add(Delay(5));
    doc->FindOrCreateButtonData(0, 3, 0, 6, true)->SetPriorityOff(true);
    doc->FindOrCreateButtonData(0, 0, 0, 6, true)->SetPriorityOff(true);
    zone->SetMuteKey(keypadTypeJyPad, 6);
    doc->SelectButtonData(0, 0, 0, 6);
    Run(CJyPDoc::ID_JYP_POWER_OFF_KEY);
    // No question comes first, because a power-off key may keep its commands and nothing is lost.
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "The Zone Power Off Key must have Priority set to 'ON'. This change has been made."});
    EXPECT_EQ(zone->GetPowerOffKey(keypadTypeJyPad), 6);
    EXPECT_EQ(zone->GetMuteKey(keypadTypeJyPad), -1);
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 6)->IsPriorityOff());
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 3, 0, 6)->IsPriorityOff());
    EXPECT_EQ(Size(0, 3, 6), 1);

    // A current record already ON: no message, and the role goes again.
    services.messages.shown.clear();
    Run(CJyPDoc::ID_JYP_POWER_OFF_KEY);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(zone->GetPowerOffKey(keypadTypeJyPad), -1);
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 3, 0, 6)->IsPriorityOff());
}

TEST_F(KeyCommands, ForceSourcePriorityOffLeavesTheOwnMuteAndPowerOffKeysOn)
{
    zone->SetMuteKey(keypadTypeJyPad, 9);
    zone->SetPowerOffKey(keypadTypeJyPad, 10);
    doc->SelectButtonData(0, 0, 0, 0);
    ASSERT_TRUE(Enabled(CJyPDoc::ID_JYP_FORCE_SOURCE_PRIORITY_OFF));
    services.messages.answers.push_back(IDYES);
    Run(CJyPDoc::ID_JYP_FORCE_SOURCE_PRIORITY_OFF);
    EXPECT_EQ(services.messages.Last(), "This will affect EVERY KEY under this source!\n\nDo you want to continue?");
    // The source's own key is passed over along with the mute and power-off keys, so it still has
    // priority on.
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, 0)->IsPriorityOff());
    for (int key : {2, 5, 12}) EXPECT_TRUE(doc->m_buttonBag.Find(0, 0, 0, key)->IsPriorityOff()) << key;
    for (int key : {9, 10}) EXPECT_FALSE(doc->m_buttonBag.Find(0, 0, 0, key)->IsPriorityOff()) << key;
    // The other source is untouched.
    EXPECT_FALSE(doc->m_buttonBag.Find(0, 3, 0, 5)->IsPriorityOff());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(KeyCommands, PriorityOfOneKeyAndPunchedThroughEverySource)
{
    doc->SelectButtonData(0, 0, 0, 5);
    ASSERT_TRUE(Enabled(CJyPDoc::ID_JYP_PRIORITY_OFF));
    Run(CJyPDoc::ID_JYP_PRIORITY_OFF);
    EXPECT_TRUE(doc->GetCurrentButtonData()->IsPriorityOff());
    services.messages.answers.push_back(IDYES);
    // The punch copies the flag of the current record, set just above, to key 5 under source 3.
    Run(CJyPDoc::ID_JYP_PUNCH_PRIORITY);
    EXPECT_EQ(services.messages.Last(), "This will affect the same key under every source!\n\nDo you want to continue?");
    EXPECT_TRUE(doc->m_buttonBag.Find(0, 3, 0, 5)->IsPriorityOff());

    // Source, mute and power-off keys keep priority on.
    zone->SetMuteKey(keypadTypeJyPad, 9);
    // Key 0 is a source key and key 9 the mute key. Turning priority on stays available for them,
    // since it agrees with the rule.
    for (int key : {0, 9}) {
        doc->SelectButtonData(0, 0, 0, key);
        EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_PRIORITY_OFF)) << key;
        EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_PUNCH_PRIORITY)) << key;
        EXPECT_TRUE(Enabled(CJyPDoc::ID_JYP_PRIORITY_ON)) << key;
    }
}

TEST_F(KeyCommands, EveryKeyEntryNeedsASelectedKey)
{
    // Without an icon on key 5 the delete-icon entry would be disabled even with the key selected,
    // and the first check below would fail.
    zone->GetJyPad()->SetKeyValue(5, 0x10031);
    for (unsigned id : {CJyPDoc::ID_JYP_PRIORITY_ON, CJyPDoc::ID_JYP_PRIORITY_OFF, CJyPDoc::ID_JYP_PUNCH_PRIORITY,
                        CJyPDoc::ID_JYP_MUTE_KEY, CJyPDoc::ID_JYP_POWER_OFF_KEY, CJyPDoc::ID_JYP_TX_JYCODE,
                        CJyPDoc::ID_JYP_DELETE_ICON, CJyPDoc::ID_JYP_PUNCH_KEY_COMMANDS}) {
        doc->SelectButtonData(0, 0, 0, 5);
        EXPECT_TRUE(Enabled(id)) << id;
        // Indexes of -1 match no record and leave nothing current.
        doc->SelectButtonData(-1, -1, 0, -1);
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(KeyCommands, DeleteIconOnlyForAKeyWithAnIcon)
{
    doc->SelectButtonData(0, 0, 0, 5);
    zone->GetJyPad()->SetKeyValue(5, -1);
    EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_DELETE_ICON));
    zone->GetJyPad()->SetKeyValue(5, 0x10031);
    EXPECT_TRUE(Enabled(CJyPDoc::ID_JYP_DELETE_ICON));
    Run(CJyPDoc::ID_JYP_DELETE_ICON);
    EXPECT_EQ(zone->GetJyPad()->GetKeyValue(5), -1);
    EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_DELETE_ICON));
    doc->SelectButtonData(0, 0, 0, 0);   // a source key
    EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_DELETE_ICON));
}

TEST_F(KeyCommands, PunchingAKeyGivesEverySourceItsCommands)
{
    Macro(0, 0, 5).Add(Delay(1));
    Macro(0, 0, 5).Add(Delay(2));
    Macro(0, 3, 5).Add(Delay(7));
    doc->SelectButtonData(0, 0, 0, 5);
    services.messages.answers.push_back(IDYES);
    Run(CJyPDoc::ID_JYP_PUNCH_KEY_COMMANDS);
    // The two commands replace the one already under source 3; appending them would have given
    // three. The second delay, 2, shows that the order is kept.
    ASSERT_EQ(Size(0, 3, 5), 2);
    EXPECT_EQ(static_cast<CJyCmd42*>(doc->m_buttonBag.Find(0, 3, 0, 5)->m_macro.GetAt(1))->GetDelay(), 2);
    EXPECT_EQ(Size(0, 0, 5), 2);
    // Key 0 selects a source, so its commands can not be spread over the other sources.
    doc->SelectButtonData(0, 0, 0, 0);
    EXPECT_FALSE(Enabled(CJyPDoc::ID_JYP_PUNCH_KEY_COMMANDS));
}

TEST_F(KeyCommands, DrawingReadsTierZeroAndChangesNothing)
{
    auto render = [&] {
        CArgbBitmap bmp(135, 262, 0xFF969696);
        {
            // The inner block ends the painter's life before the bitmap is returned and read.
            CPainter g(bmp);
            doc->DrawKeypad(&g, nullptr);
        }
        return bmp;
    };
    const POINT at = zone->GetJyPad()->GetKeyPosition(5);
    const RECT face = GetJyPadKeyRect(5, at.x, at.y);
    ASSERT_FALSE(face.IsEmpty());
    const int x = face.left + face.Width() / 4, y = face.top + face.Height() / 4;

    const ARGB dimmed = render().GetPixel(x, y);
    Macro(0, 0, 5).Add(Delay(1));
    // Records and stored bytes are taken after the command is added, so a later difference can
    // come only from drawing or from the tier change.
    const size_t records = doc->m_buttonBag.Records().size();
    const Bytes before = Store(*doc);
    const ARGB lit = render().GetPixel(x, y);
    EXPECT_NE(lit, dimmed);
    // Tier 1 has no commands for key 5. The pixel stays lit because drawing looks at tier 0
    // whatever the current tier is, and it creates no records for the other tier.
    doc->m_nCurrentTier = 1;
    EXPECT_EQ(render().GetPixel(x, y), lit);
    EXPECT_EQ(doc->m_buttonBag.Records().size(), records);
    // The tier goes back before the comparison, so that it can not be the cause of a difference in
    // the stored bytes.
    doc->m_nCurrentTier = 0;
    EXPECT_EQ(Store(*doc), before);
}

} // namespace
