// Event records and the orphan sweep, the default A/V routing and the remap
// of routing, level and tone commands.
#include "MultiZoneProject.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"

#include <set>
#include <tuple>

namespace {

using Address = std::tuple<int, int, int, int>;   // zone, source, tier, key

// Collects the zone, source, tier and key of the records in the bag; a tier of -1 takes all tiers.
// A set ignores order and hides duplicates, so a test that must rule out a doubled record has to
// check the bag's size as well.
std::set<Address> Records(const CQRV66Doc& doc, int tier = -1)
{
    std::set<Address> out;
    for (const auto& r : doc.m_buttonBag.Records())
        if (tier == -1 || r->m_nTier == tier) out.insert({r->m_nZone, r->m_nSource, r->m_nTier, r->m_nKey});
    return out;
}

// Builds the expected event-tier addresses. Note that sources is the last source id, inclusive,
// while zones is a count: zones 4, sources 0 to 6 and both bells give 2 x 7 + 4 x 3 + 2 = 28
// records.
std::set<Address> EventRecords(int zones, int firstSource, int sources, bool bell1, bool bell2)
{
    std::set<Address> out;
    // Keys 1 and 2 exist per source and are filed under zone 0; keys 3, 4 and 7 exist per zone and
    // are filed under source 0. The doorbell keys 5 and 6 exist once, at zone 0 and source 0.
    for (int key : {1, 2})
        for (int s = firstSource; s <= sources; ++s) out.insert({0, s, kEventTier, key});
    for (int z = 0; z < zones; ++z)
        for (int key : {3, 4, 7}) out.insert({z, 0, kEventTier, key});
    if (bell1) out.insert({0, 0, kEventTier, 5});
    if (bell2) out.insert({0, 0, kEventTier, 6});
    return out;
}

// Returns the commands' names, not their codes, in macro order, so one comparison checks which
// commands are present, their order and their wording.
std::vector<std::string> Opcodes(const CMacro& m)
{
    std::vector<std::string> out;
    for (const auto& c : m.Commands()) out.push_back(c->GetName());
    return out;
}

class Events : public MultiZoneProject {};

TEST_F(Events, EventRecordsOfEachModel)
{
    auto qrv64 = New<CQRV64Doc>();
    qrv64->RemoveOrphanButtons();
    EXPECT_EQ(Records(*qrv64), EventRecords(4, 0, 6, true, true));
    // The set comparison above cannot see two records at one address; the count of 28 can.
    EXPECT_EQ(qrv64->m_buttonBag.GetSize(), 28);

    auto qrv66 = New<CQRV66Doc>();
    // Set before the sweep because the sweep reads the jack's state: with jack 1 no longer a
    // doorbell, key 5 gets no record while key 6 still does.
    qrv66->SetJackDoorbell(1, false);
    qrv66->RemoveOrphanButtons();
    EXPECT_EQ(Records(*qrv66), EventRecords(6, 0, 6, false, true));

    // The built-in tuners have no per-source system events.
    auto qrv88 = New<CQRV88Doc>();
    qrv88->RemoveOrphanButtons();
    EXPECT_EQ(Records(*qrv88), EventRecords(8, 2, 8, true, true));
    // The sweep added 28 records, yet it leaves the modified flag clear.
    EXPECT_FALSE(qrv64->IsModified());
}

TEST_F(Events, DoorbellEventFollowsTheJack)
{
    auto doc = New<CQRV66Doc>();
    doc->RemoveOrphanButtons();
    // Gives the bell's macro a command, so that the empty macro at the end shows a newly made
    // record and not the old one kept or restored.
    doc->m_buttonBag.Find(0, 0, kEventTier, 6)->m_macro.Add(AllOff(*doc));
    doc->SetJackDoorbell(2, false);
    doc->RemoveOrphanButtons();
    EXPECT_EQ(doc->m_buttonBag.Find(0, 0, kEventTier, 6), nullptr);
    doc->SetJackDoorbell(2, true);
    doc->RemoveOrphanButtons();
    // Looked up afresh, since the sweep between removed the earlier record and a pointer to it
    // would dangle.
    const CButtonData* bell = doc->m_buttonBag.Find(0, 0, kEventTier, 6);
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->m_macro.IsEmpty());
}

TEST_F(Events, JyPadKeysAndTheirSourceKey)
{
    auto doc = New<CQRV66Doc>();
    CJyPZone& z = *doc->FindZone(1);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, true);   // keys 0-12, the infrared window on key 8
    z.SetJyPad(std::move(pad));
    z.SetSourceKey(2, 0);
    Key(*doc, 1, 2, 0, 0)->m_macro.Add(AllOff(*doc));   // the physical source key's own commands
    Key(*doc, 1, 2, 1, 20)->m_macro.Add(AllOff(*doc));   // a key the pad does not have
    // Points the document's current button at a record that the sweep will delete; the sweep has
    // to clear this pointer or it would be left dangling.
    doc->m_pCurrentButtonData = Key(*doc, 1, 2, 1, 20);
    doc->RemoveOrphanButtons();

    // Merges tiers 0 to 2 so that the event-tier records, which the sweep also creates, stay out
    // of the comparison.
    std::set<Address> keys = Records(*doc, 0);
    for (auto a : Records(*doc, 1)) keys.insert(a);
    for (auto a : Records(*doc, 2)) keys.insert(a);
    // Key 0 selects source 2, so it has a record on tier 0 alone, beside the source-select key
    // 0x30 + 2 = 0x32. The other keys, 1 to 12 without 8, have three tiers: 2 + 11 x 3 = 35
    // records.
    std::set<Address> expect{{1, 2, 0, 0}, {1, 2, 0, 0x32}};
    for (int k = 1; k <= 12; ++k)
        for (int t = 0; t < 3 && k != 8; ++t) expect.insert({1, 2, t, k});
    EXPECT_EQ(keys, expect);
    // The source key keeps its record but loses its commands.
    EXPECT_TRUE(doc->m_buttonBag.Find(1, 2, 0, 0)->m_macro.IsEmpty());
    EXPECT_EQ(doc->m_pCurrentButtonData, nullptr);   // its record went with the sweep
}

TEST_F(Events, VirtualButtonsByKindAndBank)
{
    auto doc = New<CQRV66Doc>();
    // Source 1 becomes an auxiliary input, and its button 0x52 then gets no record on any tier. Id
    // 9 is slot 1 of the second bank (9 - 8 = 1), and its button 0x53 gets one on all three.
    Assign(*doc->GetSources()[1], "AUX", 1, kSourceAuxInput, 2, 1, "AUX2");
    CJyPZone& z = *doc->FindZone(0);
    z.AddVirtualButton(1, 0x52, "One");
    z.AddVirtualButton(9, 0x53, "Two");
    doc->RemoveOrphanButtons();
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(doc->m_buttonBag.Find(0, 1, t, 0x52), nullptr);
        EXPECT_NE(doc->m_buttonBag.Find(0, 9, t, 0x53), nullptr);
    }
}

TEST_F(Events, VexaKeepsWhatItHasAndCreatesNothing)
{
    auto doc = New<CQRV66Doc>();
    CJyPZone& z = *doc->FindZone(0);
    z.SetVEXA3(std::make_unique<CVEXA3>());
    z.AddVirtualButtonList(3);
    const int vexaKey = z.GetVEXA3()->GetKeyCodeAt(0);
    Key(*doc, 0, 3, 2, vexaKey)->m_macro.Add(AllOff(*doc));
    Key(*doc, 0, 3, 0, 0x33)->m_macro.Add(AllOff(*doc));
    Key(*doc, 0, 4, 0, vexaKey)->m_macro.Add(AllOff(*doc));   // source 4 is not used in the zone
    doc->RemoveOrphanButtons();
    // Records with commands survive for source 3, which the zone uses. The sweep adds no empty
    // ones beside them: vexaKey was filled on tier 2, so it is absent from tier 0, and tier 1
    // stays empty.
    EXPECT_EQ(Records(*doc, 0), (std::set<Address>{{0, 3, 0, 0x33}}));
    EXPECT_EQ(Records(*doc, 2), (std::set<Address>{{0, 3, 2, vexaKey}}));
    EXPECT_TRUE(Records(*doc, 1).empty());
}

// ---- Default routing -----------------------------------------------------------------

TEST_F(Events, DefaultRoutingTwiceKeepsOneRoutingAtTheHead)
{
    auto doc = New<CQRV66Doc>();
    CJyPZone& z = *doc->FindZone(2);
    z.SetVEXA3(std::make_unique<CVEXA3>());   // keeps the select keys of the sources it uses
    z.AddVirtualButtonList(1);
    z.AddVirtualButtonList(9);
    // An older audio routing sits between two contact closures. Placing the defaults must remove
    // it, although it addresses zone 5, and keep the closures in their order.
    Key(*doc, 2, 1, 0, 0x31)->m_macro.Add(Closure(*doc, 0, 0));
    Key(*doc, 2, 1, 0, 0x31)->m_macro.Add(Audio(*doc, 5, 5));
    Key(*doc, 2, 1, 0, 0x31)->m_macro.Add(Closure(*doc, 0, 1));
    for (const auto& c : doc->m_buttonBag.Find(2, 1, 0, 0x31)->m_macro.Commands()) doc->NameBuiltInCommand(c.get());
    // Cleared after the setup so that the flag checked at the end can come from the routing alone.
    doc->SetModifiedFlag(false);
    const int undo = doc->UndoCount();
    doc->SetCurrentZone(2);
    doc->OnPlaceDefaultAVRouting();
    doc->OnPlaceDefaultAVRouting();
    // Names count from one while ids count from zero, so zone 2 and source 1 read "Zone 3 Video
    // 2". The second call replaces the pair placed by the first instead of adding another.
    EXPECT_EQ(Opcodes(doc->m_buttonBag.Find(2, 1, 0, 0x31)->m_macro),
              (std::vector<std::string>{"Zone 3 Video 2", "Zone 3 Audio 2", "Contact Closure #1 - Open",
                                        "Contact Closure #1 - Close"}));
    // The second bank routes its slot; ids the zone does not use are swept.
    EXPECT_EQ(Opcodes(doc->m_buttonBag.Find(2, 9, 0, 0x39)->m_macro),
              (std::vector<std::string>{"Zone 3 Video 2", "Zone 3 Audio 2"}));
    EXPECT_EQ(doc->m_buttonBag.Find(2, 0, 0, 0x30), nullptr);
    EXPECT_TRUE(doc->IsModified());
    // The undo list is capped at 5 entries, hence the minimum.
    EXPECT_EQ(doc->UndoCount(), std::min(undo + 2, 5));   // one step each time
    // Row 1 is the audio half of the pair; video comes first.
    const CJyCommand* v = doc->m_buttonBag.Find(2, 1, 0, 0x31)->m_macro.GetAt(1);
    EXPECT_EQ(v->EncodedBytes(), Hex("56 05 00 00 01 02"));
    EXPECT_EQ(v->GetSourceDescription(), "QRV-66 [Corvalen - A/V Ctlr]");
}

TEST_F(Events, DefaultRoutingOfTheOtherModels)
{
    auto qrv64 = New<CQRV64Doc>();
    qrv64->FindZone(0)->SetVEXA3(std::make_unique<CVEXA3>());
    qrv64->FindZone(0)->AddVirtualButtonList(0);
    qrv64->PlaceDefaultAVRouting(0);
    EXPECT_EQ(Opcodes(qrv64->m_buttonBag.Find(0, 0, 0, 0x30)->m_macro), (std::vector<std::string>{"Zone 1 Audio 1"}));

    auto qrv88 = New<CQRV88Doc>();
    qrv88->FindZone(0)->SetVEXA3(std::make_unique<CVEXA3>());
    qrv88->FindZone(0)->AddVirtualButtonList(0);
    qrv88->FindZone(0)->AddVirtualButtonList(2);
    qrv88->PlaceDefaultAVRouting(0);
    // On the QRV-88 source 0 is a tuner with no picture, so its default clears the video and still
    // routes the audio. Source 2 gets both.
    EXPECT_EQ(Opcodes(qrv88->m_buttonBag.Find(0, 0, 0, 0x30)->m_macro),
              (std::vector<std::string>{"Zone 1 Video Clear", "Zone 1 Audio 1"}));
    EXPECT_EQ(Opcodes(qrv88->m_buttonBag.Find(0, 2, 0, 0x32)->m_macro),
              (std::vector<std::string>{"Zone 1 Video 3", "Zone 1 Audio 3"}));

    // No such zone: nothing happens.
    auto none = New<CQRV66Doc>();
    none->SetModifiedFlag(false);
    none->PlaceDefaultAVRouting(9);
    EXPECT_FALSE(none->IsModified());
    // A sweep would have created event records here, so an empty bag shows that the call stopped
    // before sweeping.
    EXPECT_EQ(none->m_buttonBag.GetSize(), 0);
}

// ---- Remap --------------------------------------------------------------------------------

TEST_F(Events, RemapQrv66AndQrv64)
{
    auto qrv66 = New<CQRV66Doc>();
    auto qrv64 = New<CQRV64Doc>();
    struct Case {
        CQRV66Doc* doc;
        std::unique_ptr<CJyCommand> cmd;
        int oldZone, newZone, oldSource, newSource;
        std::string name;
    };
    auto video = [&](CQRV66Doc& d, int zone, int source) {
        // The character is the command's code: 'I' is 0x49, which makes a CJyCmd49.
        auto c = d.MakeBuiltInCommand('I');
        auto* i = dynamic_cast<CJyCmd49*>(c.get());
        i->m_nZone = uint8_t(zone);
        i->m_nSource = uint8_t(source);
        // A marker text: if it is still there after the remap, the command was not renamed.
        i->m_strName = "as it was";
        return c;
    };
    // Zone and source are matched separately, and -1 leaves that part alone. Audio of zone 0,
    // source 2 under 0 to 3 and 1 to 4 moves its zone only, giving "Zone 4 Audio 3"; zone 0,
    // source 1 under 2 to 3 and 1 to 4 moves its source only, giving "Zone 1 Audio 5".
    Case cases[] = {
        {qrv64.get(), Audio(*qrv64, 0, 2), 0, 3, 1, 4, "Zone 4 Audio 3"},
        {qrv64.get(), Audio(*qrv64, 0, 1), 2, 3, 1, 4, "Zone 1 Audio 5"},
        {qrv64.get(), Level(*qrv64, 1, 5, 13), 1, 0, 1, 4, "Zone 1 Preset 0dB"},
        {qrv64.get(), Tone(*qrv64, 1, 3), 1, 2, -1, -1, "Zone 3 Treble Up"},
        {qrv64.get(), video(*qrv64, 0, 1), 0, 3, 1, 4, "as it was"},       // the QRV-64 routes no video
        {qrv66.get(), video(*qrv66, 0, 1), 0, 3, 1, 4, "Zone 4 Video 5"},
        {qrv66.get(), Audio(*qrv66, 0, 1), -1, -1, 1, 4, "Zone 1 Audio 5"},
    };
    // Taken by reference because a Case owns its command through a unique_ptr and cannot be
    // copied; the remap edits that command in place.
    for (Case& c : cases) {
        c.doc->RemapRoutingCommand(c.cmd.get(), c.oldZone, c.newZone, c.oldSource, c.newSource);
        EXPECT_EQ(c.cmd->GetName(), c.name);
    }
}

TEST_F(Events, RemapQrv88)
{
    auto doc = New<CQRV88Doc>();
    auto video = [&](int source) {
        auto c = doc->MakeBuiltInCommand('I');
        dynamic_cast<CJyCmd49*>(c.get())->m_nSource = uint8_t(source);
        return c;
    };
    auto preset = [&](int tuner) {
        auto c = doc->MakeBuiltInCommand('b');
        dynamic_cast<CJyCmd62*>(c.get())->m_nTuner = uint8_t(tuner);
        return c;
    };
    auto control = [&](int tuner) {
        auto c = doc->MakeBuiltInCommand('c');
        dynamic_cast<CJyCmd63*>(c.get())->m_nTuner = uint8_t(tuner);
        dynamic_cast<CJyCmd63*>(c.get())->m_nAction = 3;
        return c;
    };
    struct Case {
        std::unique_ptr<CJyCommand> cmd;
        int oldZone, newZone, oldSource, newSource;
        std::string name;
    };
    // Video source 255 means clear and stands for the tuner sources, so a move from 1 to 4 turns
    // it into "Video 5", and a move from 3 to 0 turns video 3 into a clear. Second-bank ids are
    // reduced to their slot: 11 to 12 acts as 3 to 4. A preset moved to source 5, which is no
    // tuner, keeps its tuner.
    Case cases[] = {
        {preset(0), 0, 2, 0, 1, "Zone 3 Tuner 2 Preset 1"},
        {preset(0), 0, 0, 0, 5, "Zone 1 Tuner 1 Preset 1"},
        {control(0), 0, 0, 0, 1, "Tuner 2 AM/FM"},
        {video(255), 0, 0, 1, 4, "Zone 1 Video 5"},
        {video(3), 0, 0, 3, 0, "Zone 1 Video Clear"},
        {video(3), 0, 0, 11, 12, "Zone 1 Video 5"},
        {video(255), 0, 0, 1, 0, "Zone 1 Video Clear"},
        {video(255), 0, 1, -1, -1, "Zone 2 Video Clear"},
    };
    for (Case& c : cases) {
        doc->RemapRoutingCommand(c.cmd.get(), c.oldZone, c.newZone, c.oldSource, c.newSource);
        EXPECT_EQ(c.cmd->GetName(), c.name);
    }
}

TEST_F(Events, RemapMacroRenamesBuiltInsOnly)
{
    auto doc = New<CQRV66Doc>();
    CMacro macro;
    macro.Add(Audio(*doc, 1, 1));
    // This packet's name is the user's own text, so it must come through unchanged between two
    // built-in commands that are renamed.
    auto packet = std::make_unique<CJyCmd66>();
    packet->m_strName = "Projector on";
    macro.Add(std::move(packet));
    macro.Add(Level(*doc, 1, 1, 1));
    doc->RemapMacro(&macro, 1, 4, 1, 2);
    EXPECT_EQ(Opcodes(macro), (std::vector<std::string>{"Zone 5 Audio 3", "Projector on", "Zone 5 Volume Up"}));
}

TEST_F(Events, RemapMacroReachesCommandsInsidePowerConditions)
{
    auto qrv66 = New<CQRV66Doc>();
    auto qrv64 = New<CQRV64Doc>();
    auto qrv88 = New<CQRV88Doc>();
    // Inside one condition and inside two: each runs the same command as a plain one.
    auto wrap = [](std::unique_ptr<CJyCommand> c, int depth) {
        for (int i = 0; i < depth; ++i) {
            auto k = std::make_unique<CJyCmd4B>();
            k->m_nCondition = i == 0 ? 0 : 8;
            k->m_nState = 1;
            k->m_strName = i == 0 ? "TogON-1" : "SrcPwr";
            // Ownership moves inward: the condition takes the command, then becomes the command
            // for the next round. At depth 2 "TogON-1" is therefore the inner condition and
            // "SrcPwr" the outer.
            k->SetChild(std::move(c));
            c = std::move(k);
        }
        return c;
    };
    auto inner = [](const CMacro& m, int row) {
        const CJyCommand* c = m.GetAt(row);
        // A plain command is returned as it is, so the same checks serve wrapped and unwrapped
        // rows.
        if (auto* k = dynamic_cast<const CJyCmd4B*>(c)) c = k->GetInnermostCommand();
        return c;
    };
    for (CQRV66Doc* doc : std::initializer_list<CQRV66Doc*>{qrv66.get(), qrv64.get(), qrv88.get()}) {
        SCOPED_TRACE(doc->m_strModelName);
        CMacro macro;
        macro.Add(Audio(*doc, 1, 2));
        macro.Add(wrap(Audio(*doc, 1, 2), 1));
        macro.Add(wrap(Audio(*doc, 1, 2), 2));
        macro.Add(wrap(Level(*doc, 1, 1, 1), 2));
        macro.Add(wrap(Tone(*doc, 1, 3), 1));
        macro.Add(wrap(Audio(*doc, 0, 2), 2));   // another zone: not this move's
        doc->RemapMacro(&macro, 1, 3, 2, 5);
        for (int row : {0, 1, 2}) {
            auto* v = dynamic_cast<const CJyCmd56*>(inner(macro, row));
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->m_nZone, 3) << row;
            EXPECT_EQ(v->m_nSource, 5) << row;
        }
        EXPECT_EQ(dynamic_cast<const CJyCmd57*>(inner(macro, 3))->m_nZone, 3);
        EXPECT_EQ(dynamic_cast<const CJyCmd58*>(inner(macro, 4))->m_nZone, 3);
        EXPECT_EQ(dynamic_cast<const CJyCmd56*>(inner(macro, 5))->m_nZone, 0);
        // The name lists the conditions from the outside in, then the remapped command: zone 3 and
        // source 5 read "Zone 4 Audio 6". The outer name has to be rebuilt too when the innermost
        // command changes.
        EXPECT_EQ(macro.GetAt(2)->GetName(), "(SrcPwr, TogON-1) Zone 4 Audio 6");
    }
}

} // namespace
