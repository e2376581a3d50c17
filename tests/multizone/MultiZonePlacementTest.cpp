// Placement rules of the three multi-zone models, macro pastes, the command
// list and the power conditions of a key's commands.
#include "MultiZoneFixture.h"

#include "platform/doc/ListSink.h"

#include <functional>

namespace {

// The loops below tell the models apart by comparing pointers with these arrays, so the loop
// variable has to be taken from these very constants. An equal string stored elsewhere would not
// match.
const char kQRV66[] = "QRV-66 Project";
const char kQRV64[] = "QRV-64 Project";
const char kQRV88[] = "QRV-88 Project";

// The refusal texts are compared whole, so any change of wording or spacing in the program has to
// be repeated here.
const char kOtherZone[] = "Zones are not permitted to control other zones!";
const char kMuteKey[] = "Commands can not be placed on Mute (Relay/Preamp) Keys!";
const char kSourceTier[] = "Source buttons only support commands underneath Tier 1!";
const char kPowerOffTier[] = "Power Off buttons only support commands underneath Tier 1!";
// The refusal names the step that is missing: in a project without an
// adapter, adding one.
const char kNoSerial[] =
    "An expansion serial device is not currently selected!\n\nRS-232 commands go out through a KDA-1.0 adapter, "
    "and this project has none yet. Right-click \"Expansion Devices\" in the project tree, choose \"Add Expansion "
    "Device\" and the adapter's address, click the new adapter (it then reads SELECTED) and place the command "
    "again.";
const char kNoVideo[] = "The QRV-64 does not support Video Routing Commands!";
// The tab at the end belongs to the expected text.
const char kLimit[] = "(Error!) The maximum command limit has been reached.\t";

// Builds the prepared project that the tests share. Each call returns a new document owned by the
// caller, so what one case places can't leak into the next unless a test keeps using the same
// document.
class Placement : public MultiZoneFixture {
protected:
    // Zone 1: source slot 2 on key 4, mute key 6, power-off key 7; zone 0 has
    // mute key 6 too (the number of the doorbell-2 event).
    std::unique_ptr<CQRV66Doc> Prepared(const std::string& type)
    {
        // The cases rely on these numbers: key 4 is a source key of zone 1, key 6 its mute key and
        // key 7 its power-off key, while keys 10 and 11 are left without a role.
        auto doc = New(type);
        CJyPZone* z = doc->FindZone(1);
        z->SetSourceKey(2, 4);
        z->SetMuteKey(keypadTypeJyPad, 6);
        z->SetPowerOffKey(keypadTypeJyPad, 7);
        // Gives the event case on key 6 its meaning: zone 0 has a mute key with that number, yet a
        // command placed on tier 15, key 6 must be accepted, because tier 15 holds events and not
        // keypad keys.
        doc->FindZone(0)->SetMuteKey(keypadTypeJyPad, 6);
        return doc;
    }
};

// One placement attempt and its expected outcome on each model. Tiers count from 0 here, so tier 1
// is what the case names call tier 2, and tier 15 stands for the events.
struct RuleCase {
    const char* what;
    int zone, source, tier, key;
    // A factory and not a finished command, because a successful placement takes the command over
    // and each model needs one of its own.
    std::function<std::unique_ptr<CJyCommand>()> make;
    // Expected message per model (QRV-66, QRV-64, QRV-88); "" = placed silently.
    const char* message66;
    const char* message64;
    const char* message88;
};

// Runs each case against each model. A placement either succeeds silently and takes the command,
// or shows exactly one message and changes nothing.
TEST_F(Placement, RulesOfEachModel)
{
    // Several cases come in pairs that differ in one value, to pin where a rule ends: another
    // zone's tone is refused at tier index 2 but accepted at 3, and a delay on power-off key 7 is
    // refused at tier index 2 but accepted at 0.
    const RuleCase cases[] = {
        {"own zone's source", 1, 0, 0, 10, [] { return AudioSource(1, 3); }, "", "", ""},
        {"another zone's source", 1, 0, 0, 10, [] { return AudioSource(2, 3); }, kOtherZone, kOtherZone, kOtherZone},
        {"another zone's source in an event", 1, 0, 15, 3, [] { return AudioSource(2, 3); }, "", "", ""},
        {"global level on a key", 1, 0, 0, 10, [] { return Level(128, 0); }, kOtherZone, kOtherZone, kOtherZone},
        {"other zone's tone", 1, 0, 2, 10, [] { return Tone(0); }, kOtherZone, kOtherZone, kOtherZone},
        {"other zone's tone on tier 4", 1, 0, 3, 10, [] { return Tone(0); }, "", "", ""},
        {"wrapped other zone's source", 1, 0, 0, 10, [] { return Wrapped(AudioSource(2, 1), 8, 1, "SrcPwr"); },
         kOtherZone, kOtherZone, kOtherZone},
        {"mute toggle in an event", 0, 0, 15, 2, [] { return Level(3, 2); }, "This Event does not support Mute Toggle!",
         "This Event does not support Mute Toggle!", "This Event does not support Mute Toggle!"},
        {"mute on in an event", 0, 0, 15, 2, [] { return Level(3, 0); }, "", "", ""},
        {"keypad mute relay in an event", 1, 0, 15, 4, [] { return MuteRelay(0x04); },
         "Keypad - Mute Relay Commands are not supported under any event",
         "Keypad - Mute Relay Commands are not supported under any event",
         "Keypad - Mute Relay Commands are not supported under any event"},
        {"zone mute relay in an event", 1, 0, 15, 4, [] { return MuteRelay(0x05); }, "", "", ""},
        {"IR on system on", 0, 6, 15, 2, [] { return std::make_unique<CJyCmd45>(); }, "", "", ""},
        {"IR on doorbell 1", 0, 0, 15, 5, [] { return std::make_unique<CJyCmd45>(); },
         "This Event does not support IR commands!", "This Event does not support IR commands!",
         "This Event does not support IR commands!"},
        {"wrapped IR code on party mode", 0, 0, 15, 7,
         [] { return Wrapped(std::make_unique<CJyCmd46>(), 0, 1, "TogON-1"); },
         "This Event does not support IR commands!", "This Event does not support IR commands!",
         "This Event does not support IR commands!"},
        {"mute key", 1, 0, 0, 6, [] { return Delay(); }, kMuteKey, kMuteKey, kMuteKey},
        {"event numbered like a mute key", 0, 0, 15, 6, [] { return Delay(); }, "", "", ""},
        {"source key on tier 2", 1, 2, 1, 4, [] { return Delay(); }, kSourceTier, kSourceTier, kSourceTier},
        {"source-select key on tier 2", 1, 2, 1, 0x32, [] { return Delay(); }, kSourceTier, "", ""},
        {"power-off key on tier 3", 1, 0, 2, 7, [] { return Delay(); }, kPowerOffTier, kPowerOffTier, kPowerOffTier},
        {"power-off key on tier 1", 1, 0, 0, 7, [] { return Delay(); }, "", "", ""},
        {"RS-232 without adapter", 1, 0, 0, 10, [] { return std::make_unique<CJyCmd47>(); }, kNoSerial, "", ""},
        {"RS-232 in an event without adapter", 0, 0, 15, 1, [] { return std::make_unique<CJyCmd47>(); }, kNoSerial,
         "", ""},
        {"video routing", 1, 0, 0, 10, [] { return VideoSource(1, 2); }, "", kNoVideo, ""},
        {"tuner control in an event", 0, 0, 15, 2, [] { return std::make_unique<CJyCmd63>(); }, "", "",
         "Tuner 'Control' commands cannot be placed in Events!"},
        {"tuner preset in an event", 0, 0, 15, 2, [] { return std::make_unique<CJyCmd62>(); }, "", "", ""},
    };
    for (const char* model : {kQRV66, kQRV64, kQRV88}) {
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(std::string(model) + ": " + c.what);
            // A fresh project per case, so that the limit of commands, the state comparison and
            // the search for the last command aren't affected by earlier cases.
            auto doc = Prepared(model);
            const std::string expected = model == kQRV66 ? c.message66 : model == kQRV64 ? c.message64 : c.message88;
            // The serialized project before the attempt; a refusal has to leave it byte for byte
            // the same.
            const Bytes before = State(*doc);
            services.messages.shown.clear();
            std::unique_ptr<CJyCommand> cmd = c.make();
            // Kept because a successful placement empties cmd. The address then identifies the
            // very object in the macro, or shows that a refused command stayed with the caller.
            const CJyCommand* raw = cmd.get();
            bool placed = doc->PlaceCommandOnKey(c.zone, c.source, c.tier, c.key, cmd);
            EXPECT_EQ(placed, expected.empty());
            if (expected.empty()) {
                EXPECT_TRUE(services.messages.shown.empty());
                EXPECT_EQ(cmd, nullptr);
                // On the first three tiers a source key stores its commands under 0x30 plus the
                // source slot, so source 2 uses 0x32. On tier 15 the number is an event's and
                // stays as it is: key 4 there is looked up as 4 although zone 1 has a source on
                // key 4.
                int key = c.tier < 3 && doc->IsSourceKey(c.zone, c.key) ? 0x30 + c.source : c.key;
                CButtonData* r = doc->m_buttonBag.Find(c.zone, c.source, c.tier, key);
                ASSERT_NE(r, nullptr);
                // The new command goes to the end of the macro, and it is the same object that was
                // passed in, not a copy.
                EXPECT_EQ(r->m_macro.GetAt(r->m_macro.GetSize() - 1), raw);
            } else {
                // An assertion that stops the test, since the next lines read the message at index
                // 0.
                ASSERT_EQ(services.messages.shown.size(), 1u);
                EXPECT_EQ(services.messages.Last(), expected);
                // The missing adapter is something the user can put right, so that text comes with
                // the information icon; the other refusals in the table have no icon.
                EXPECT_EQ(services.messages.shown[0].type,
                          expected == kNoSerial ? unsigned(MB_OK | MB_ICONINFORMATION) : unsigned(MB_OK));
                EXPECT_EQ(cmd.get(), raw);   // still the caller's
                EXPECT_EQ(State(*doc), before);
            }
        }
    }
}

// Checks the address a serial command gets when it is added, with and without a selected adapter,
// and the text the command list shows for it.
TEST_F(Placement, SerialCommandTargets)
{
    // With an adapter the target is 7 and the sub address is 0x50 plus the adapter's address: 3
    // gives 0x53 and 10 gives 0x5A, shown as "Add. A" in the list. Without one the QRV-64 uses
    // target 12 and the QRV-88 target 6. The QRV-66 has no such row because it refuses the command
    // then.
    struct Case {
        const char* model;
        int adapter;   // -1 none
        int target, sub;
        const char* info;
    } cases[] = {
        {kQRV64, -1, 12, 0x00, "QRV-64 RS-232"},
        {kQRV64, 3, 7, 0x53, "KDA-1.0 (Exp. to RS232) Add. 3 RS-232"},
        {kQRV88, -1, 6, 0x00, "QRV-88 RS-232"},
        {kQRV88, 3, 7, 0x53, "KDA-1.0 (Exp. to RS232) Add. 3 RS-232"},
        {kQRV66, 10, 7, 0x5A, "KDA-1.0 (Exp. to RS232) Add. A RS-232"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " adapter " + std::to_string(c.adapter));
        auto doc = New(c.model);
        if (c.adapter >= 0) {
            doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, uint8_t(c.adapter)));
            // Adding the adapter to the list isn't the whole step; it also has to be the selected
            // one. The document keeps ownership, and only a plain pointer is passed here.
            doc->SelectExpansionDevice(doc->GetExpDevices().back().get());
        }
        // AddCommand places on the current key, so a key has to be selected first.
        doc->SelectButtonData(0, 0, 0, 10);
        // Inside a power condition the serial command itself is addressed.
        std::unique_ptr<CJyCommand> cmd = Wrapped(Named(std::make_unique<CJyCmd47>(), "Power"), 8, 1, "SrcPwr");
        // A value put on the wrapper by hand. It must still be 5 afterwards, which shows that only
        // the serial command inside is given a new address.
        cmd->m_nTargetAddress = 5;
        ASSERT_TRUE(doc->AddCommand(cmd));
        auto* k = dynamic_cast<CJyCmd4B*>(doc->GetCurrentMacro()->GetAt(0));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->m_nTargetAddress, 5);
        EXPECT_EQ(k->GetChild()->m_nTargetAddress, c.target);
        EXPECT_EQ(k->GetChild()->m_nSubAddress, c.sub);

        // The list shows where a bare serial command goes.
        std::unique_ptr<CJyCommand> bare = std::make_unique<CJyCmd47>();
        ASSERT_TRUE(doc->AddCommand(bare));
        // Column 0 holds the row number counted from 1, column 1 the command's name with its
        // conditions in brackets, and column 3 the destination of a serial command.
        MemoryList list;
        doc->FillCommandList(&list);
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.Text(0, 0), "1");
        EXPECT_EQ(list.Text(0, 1), "(SrcPwr) Power");
        EXPECT_EQ(list.rows[0].image, 5);   // the innermost command's image
        EXPECT_EQ(list.Text(0, 3), "");     // a wrapper is no serial command
        EXPECT_EQ(list.Text(1, 0), "2");
        EXPECT_EQ(list.Text(1, 3), c.info);
    }
}

// Covers the limit of 64 commands per macro and calls with an empty command pointer, which ask
// whether a key would take a command without placing one.
TEST_F(Placement, CommandLimitAndQuestions)
{
    auto doc = Prepared(kQRV66);
    std::unique_ptr<CJyCommand> none;
    // 63 commands leave exactly one place free, so the question that follows is still answered
    // with yes; after the 64th it is answered with no.
    for (int i = 0; i < 63; ++i) {
        auto d = Delay();
        ASSERT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 10, d));
    }
    EXPECT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 10, none));   // room for the 64th
    auto d64 = Delay();
    ASSERT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 10, d64));
    EXPECT_FALSE(doc->PlaceCommandOnKey(1, 0, 0, 10, none));
    EXPECT_TRUE(services.messages.shown.empty());

    // A real command beyond the limit does get a message, unlike the question just before it, and
    // the macro stays at 64.
    auto d65 = Delay();
    EXPECT_FALSE(doc->PlaceCommandOnKey(1, 0, 0, 10, d65));
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), kLimit);
    EXPECT_EQ(services.messages.shown[0].type, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro.GetSize(), 64);

    // Questions answer without a message; the rules after them do not count.
    services.messages.shown.clear();
    EXPECT_FALSE(doc->PlaceCommandOnKey(1, 0, 0, 6, none));   // mute key
    // With a real command the tier rule for power-off keys would refuse this. A question has no
    // command to judge, so it stops at the checks on the key and its room.
    EXPECT_TRUE(doc->PlaceCommandOnKey(1, 0, 1, 7, none));    // power-off key on tier 2
    EXPECT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 11, none));
    EXPECT_TRUE(services.messages.shown.empty());
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 11), nullptr);   // asking creates nothing
}

// An expansion port command arrives with the open sub address 0xFD. Placing it in an event asks
// for the unit's address, while placing it on a key leaves the address open.
TEST_F(Placement, UnitAddressOfExpansionPortCommands)
{
    // Returns the base class pointer because PlaceCommandOnKey takes a reference to exactly that
    // type; a pointer to the derived class could not be bound to it.
    auto port = [](const char* model, const char* name) {
        auto c = std::make_unique<CJyCmd90>();
        c->m_nSubAddress = 0xFD;
        c->m_strModel = model;
        c->m_strName = name;
        return std::unique_ptr<CJyCommand>(std::move(c));
    };
    // The inputs are the model name and the scripted answer of the address dialog; the rest is the
    // expected outcome. The sub and name fields are checked after refusals too, where they must be
    // unchanged.
    struct Case {
        const char* model;
        int answer;   // -1 cancel
        bool asked, placed;
        int sub;
        const char* name;
    };
    // The answer is added to a base that depends on the model: 0x30 + 5 = 0x35, 0x40 + 11 = 0x4B
    // and 0x50 + 3 = 0x53. The name gets the address as a hexadecimal digit, so 11 becomes "Add.
    // B". Cancelling leaves both 0xFD and the name alone and places nothing.
    const Case known[] = {
        {"VEXA BASE", 5, true, true, 0x35, "Base On (Add. 5)"},
        {"VEXA JUKEBOX", 11, true, true, 0x4B, "Base On (Add. B)"},
        {"NRT 2.0", 3, true, true, 0x53, "Base On (Add. 3)"},
        {"NRT 2.0", -1, true, false, 0xFD, "Base On"},
    };
    // Exact model names only. The QRV-66 and QRV-88 place any other model as
    // it is; the QRV-64 refuses it without a word.
    const char* const others[] = {"VEXA Base", "KDA-1.0"};
    for (const char* type : {kQRV66, kQRV88, kQRV64}) {
        // One document serves all cases of a model, so the event's macro grows from case to case
        // and has to be counted before and after each attempt.
        auto doc = Prepared(type);
        std::vector<Case> cases(std::begin(known), std::end(known));
        // An answer of 5 is prepared although no question is expected; if the dialog did open, the
        // changed address and name would show it as well.
        for (const char* other : others) cases.push_back({other, 5, false, type != kQRV64, 0xFD, "Base On"});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(type) + " " + c.model + " " + std::to_string(c.answer));
            services.dialogs.addressCandidates.clear();
            services.dialogs.addressAnswers = {c.answer};
            services.messages.shown.clear();
            // The event has no record until something is placed there, hence the null check that
            // counts a missing record as 0 commands.
            const CButtonData* event = doc->m_buttonBag.Find(0, 0, 15, 2);
            const int before = event ? event->m_macro.GetSize() : 0;
            std::unique_ptr<CJyCommand> cmd = port(c.model, "Base On");
            // Stays valid in both outcomes: after a placement the macro owns the command, after a
            // refusal cmd still does.
            CJyCommand* raw = cmd.get();
            EXPECT_EQ(doc->PlaceCommandOnKey(0, 0, 15, 2, cmd), c.placed);
            EXPECT_EQ(services.dialogs.addressCandidates.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                // The dialog offers all sixteen addresses from 0 to 15 and preselects 0.
                EXPECT_EQ(services.dialogs.addressCandidates[0], Hex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f"));
                EXPECT_EQ(services.dialogs.addressPreselected[0], 0);
            }
            EXPECT_TRUE(services.messages.shown.empty());
            EXPECT_EQ(raw->m_nSubAddress, c.sub);
            EXPECT_EQ(raw->m_strName, c.name);
            // Looked up again because the placement may have just created the record.
            event = doc->m_buttonBag.Find(0, 0, 15, 2);
            EXPECT_EQ(event ? event->m_macro.GetSize() : 0, before + (c.placed ? 1 : 0));
        }
        // On a key the command keeps its open address and asks nothing, whatever its model.
        for (const char* model : {"VEXA BASE", "KDA-1.0"}) {
            services.dialogs.addressCandidates.clear();
            std::unique_ptr<CJyCommand> onKey = port(model, "Base On");
            ASSERT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 10, onKey));
            EXPECT_TRUE(services.dialogs.addressCandidates.empty());
            // Guards the GetAt(0) call below against an empty macro.
            ASSERT_GT(doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro.GetSize(), 0);
            EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro.GetAt(0)->m_nSubAddress, 0xFD);
        }
    }
}

// AddCommand takes the command by reference and empties the caller's pointer only on success. Both
// kinds of refusal here, no current key and a command the model lacks, leave it filled, so the
// same delay can be added later.
TEST_F(Placement, AddCommandOwnershipAndModifiedMark)
{
    auto doc = Prepared(kQRV64);
    std::unique_ptr<CJyCommand> cmd = Delay();
    EXPECT_FALSE(doc->AddCommand(cmd));   // no current key, and the user is told so
    EXPECT_NE(cmd, nullptr);
    EXPECT_EQ(services.messages.Last(), "No key is chosen to place the command on.\n\nChoose a zone in the project "
                                        "tree, then one of its keys (or an event), and place the command again.");

    doc->SelectButtonData(1, 0, 0, 10);
    // Taken after the key is selected, so that the comparison covers just the refused command and
    // not the selection.
    const Bytes before = State(*doc);
    // A video routing command is not carried by the QRV-64: said, refused,
    // and the project is left as it was.
    std::unique_ptr<CJyCommand> video = VideoSource(1, 2);
    EXPECT_FALSE(doc->AddCommand(video));
    EXPECT_NE(video, nullptr);
    EXPECT_EQ(services.messages.Last(), kNoVideo);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(State(*doc), before);

    ASSERT_TRUE(doc->AddCommand(cmd));
    EXPECT_EQ(cmd, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 1);
}

// A source key has no macro of its own on the first tier. Placing on key 4, GetKeyMacro and the
// current macro all lead to the record at 0x32, that is 0x30 plus source slot 2, so an edit
// through one path is seen through the others.
TEST_F(Placement, SourceKeysShareTheSourceSelectMacro)
{
    auto doc = Prepared(kQRV66);
    std::unique_ptr<CJyCommand> cmd = AudioSource(1, 2);
    ASSERT_TRUE(doc->PlaceCommandOnKey(1, 2, 0, 4, cmd));
    CButtonData* select = doc->m_buttonBag.Find(1, 2, 0, 0x32);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->m_macro.GetSize(), 1);
    EXPECT_EQ(doc->GetKeyMacro(1, 2, 0, 4, true), &select->m_macro);
    doc->SelectButtonData(1, 2, 0, 4);
    EXPECT_EQ(doc->GetCurrentMacro(), &select->m_macro);
}

// A paste is checked as a whole before the target changes: one refused command in the source
// leaves the old commands in place. An accepted paste replaces the target's commands with clones.
TEST_F(Placement, PasteMacroIsAllOrNothing)
{
    auto doc = Prepared(kQRV66);
    std::unique_ptr<CJyCommand> old = Named(Delay(), "old");
    ASSERT_TRUE(doc->PlaceCommandOnKey(1, 0, 0, 10, old));
    // The state includes the command named "old", so the comparison after the refused paste also
    // proves that the old macro wasn't emptied first.
    const Bytes before = State(*doc);

    CMacro src;
    src.Add(Delay(5));
    src.Add(AudioSource(1, 1));
    src.Add(AudioSource(3, 1));   // another zone's: refused
    src.Add(Delay(7));
    EXPECT_FALSE(doc->PasteMacroOnKey(1, 0, 0, 10, &src));
    EXPECT_EQ(services.messages.Last(), kOtherZone);
    EXPECT_EQ(State(*doc), before);
    EXPECT_EQ(src.GetSize(), 4);
    // A refused paste onto a key without data leaves no data behind.
    EXPECT_FALSE(doc->PasteMacroOnKey(1, 0, 0, 11, &src));
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 11), nullptr);

    // Takes out the other zone's command at index 2. The three that remain replace "old"; had they
    // been appended, the size would be 4.
    src.RemoveAt(2);
    ASSERT_TRUE(doc->PasteMacroOnKey(1, 0, 0, 10, &src));
    const CMacro& m = doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro;
    ASSERT_EQ(m.GetSize(), 3);
    // The source keeps its own commands, so the target has to hold different objects, or two
    // macros would own the same one.
    EXPECT_NE(m.GetAt(0), src.GetAt(0));   // clones
    EXPECT_TRUE(m.GetAt(1)->IsEqual(*src.GetAt(1), false));

    // A key pasted onto itself keeps its commands.
    ASSERT_TRUE(doc->PasteMacroOnKey(1, 0, 0, 10, &doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro));
    // Here source and target are the same macro. Emptying the target before the clones are made
    // would lose all three commands.
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro.GetSize(), 3);
    // A null source counts as a successful paste.
    EXPECT_TRUE(doc->PasteMacroOnKey(1, 0, 0, 10, nullptr));
}

// An exception to all or nothing: on the QRV-64 a video routing command is skipped with a message
// while the rest is pasted and the call returns true. Of the two commands only the audio source,
// opcode 0x56, arrives.
TEST_F(Placement, QRV64PasteLeavesVideoRoutingOut)
{
    auto doc = Prepared(kQRV64);
    CMacro src;
    src.Add(VideoSource(1, 2));
    src.Add(AudioSource(1, 2));
    ASSERT_TRUE(doc->PasteMacroOnKey(1, 0, 0, 10, &src));
    const CMacro& m = doc->m_buttonBag.Find(1, 0, 0, 10)->m_macro;
    ASSERT_EQ(m.GetSize(), 1);
    EXPECT_EQ(m.GetAt(0)->GetOpcode(), 0x56);
    EXPECT_EQ(services.messages.Last(), kNoVideo);
}

// Deleting the record of the current key must also clear the current pointer, which would
// otherwise point to freed data. The same key's record on tier index 1 isn't touched.
TEST_F(Placement, DeleteButtonDataLetsGoOfTheCurrentKey)
{
    auto doc = Prepared(kQRV66);
    doc->SelectButtonData(1, 0, 0, 10);
    doc->m_buttonBag.FindOrAdd(1, 0, 1, 10);
    doc->DeleteButtonData(1, 0, 0, 10);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 10), nullptr);
    EXPECT_NE(doc->m_buttonBag.Find(1, 0, 1, 10), nullptr);
}

// ---- Power conditions ------------------------------------------------------------

class PowerConditions : public Placement {
protected:
    // Reads the current macro anew on each call. This matters because adding or removing a
    // condition replaces the object in the row, and a pointer fetched earlier may no longer be the
    // one stored there.
    CJyCommand* At(CQRV66Doc& doc, int row) { return doc.GetCurrentMacro()->GetAt(row); }
    std::unique_ptr<CQRV66Doc> WithCommand(const std::string& type, std::unique_ptr<CJyCommand> cmd)
    {
        auto doc = Prepared(type);
        doc->SetCurrentZone(1);
        // Key 7 is used because the source power condition is offered only on the power-off key,
        // while the status input condition works on other keys too.
        doc->SelectButtonData(1, 0, 0, 7);   // the power-off key
        // EXPECT and not ASSERT, because the fatal form returns without a value and can't be used
        // in a function that returns the document.
        EXPECT_TRUE(doc->AddCommand(cmd));
        return doc;
    }
};

TEST_F(PowerConditions, ToggleOnAPlainCommand)
{
    auto doc = WithCommand(kQRV66, Named(std::make_unique<CJyCmd45>(), "Power"));
    // The macro has one command, at row 0, so row 1 lies past the end and the menu item must be
    // disabled.
    EXPECT_FALSE(doc->OnUpdateTogglePowerManagement(1));
    ASSERT_TRUE(doc->OnUpdateTogglePowerManagement(0));
    CJyCommand* original = At(*doc, 0);

    // The dialog is cancelled: it was shown with the two inputs of this model and no preset, but
    // the row must still hold the same object.
    power.ok = false;
    doc->OnTogglePowerManagement(0);
    EXPECT_EQ(At(*doc, 0), original);
    EXPECT_EQ(power.offered, (std::vector<std::string>{"Status Input 1", "Status Input 2"}));
    EXPECT_EQ(power.presetMode, 0);

    power.ok = true;
    // Mode 2 means "toggle off" and the input counts from 0, so the wrapper stores condition 1 and
    // state 0, while its name shows the input counted from 1: "TogOFF-2".
    power.answerMode = 2;
    power.answerInput = 1;
    doc->OnTogglePowerManagement(0);
    auto* k = dynamic_cast<CJyCmd4B*>(At(*doc, 0));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_strName, "TogOFF-2");
    EXPECT_EQ(k->m_nCondition, 1);
    EXPECT_EQ(k->m_nState, 0);
    EXPECT_EQ(k->m_nTargetAddress, 5);
    EXPECT_EQ(k->m_nSubAddress, 0);
    EXPECT_EQ(k->GetChild()->GetOpcode(), 0x45);
    EXPECT_EQ(k->GetName(), "(TogOFF-2) Power");
    // The wrapper takes the command's place in the row and holds it as its child, so the macro
    // doesn't grow.
    EXPECT_EQ(doc->GetCurrentMacro()->GetSize(), 1);

    // Read back into the dialog's preset.
    doc->OnTogglePowerManagement(0);
    EXPECT_EQ(power.presetMode, 2);
    EXPECT_EQ(power.presetInput, 1);
}

// Two conditions can be nested, with the source power condition outside and the status input
// inside. Each menu command must add or remove its own layer and keep the other.
TEST_F(PowerConditions, SourcePowerWrapperSurvivesToggles)
{
    auto doc = WithCommand(kQRV88, Named(std::make_unique<CJyCmd45>(), "Power"));
    ASSERT_TRUE(doc->OnUpdateCommonSourcePowerOff(0));
    EXPECT_FALSE(doc->IsCommonSourcePowerOffChecked(0));
    doc->OnCommonSourcePowerOff(0);
    EXPECT_TRUE(doc->IsCommonSourcePowerOffChecked(0));
    EXPECT_EQ(At(*doc, 0)->GetName(), "(SrcPwr) Power");
    EXPECT_EQ(At(*doc, 0)->m_nTargetAddress, 6);

    // A status input below the source power condition; eight inputs here.
    power.answerMode = 1;
    power.answerInput = 6;
    doc->OnTogglePowerManagement(0);
    EXPECT_EQ(power.offered.size(), 8u);
    EXPECT_EQ(power.offered.back(), "Status Input 8");
    EXPECT_EQ(At(*doc, 0)->GetName(), "(SrcPwr, TogON-7) Power");

    // Unwrapping the source power condition keeps the toggle; wrapping again
    // puts it back outside.
    doc->OnCommonSourcePowerOff(0);
    EXPECT_EQ(At(*doc, 0)->GetName(), "(TogON-7) Power");
    doc->OnCommonSourcePowerOff(0);
    EXPECT_EQ(At(*doc, 0)->GetName(), "(SrcPwr, TogON-7) Power");

    // Disabling power management leaves the source power condition alone.
    power.answerMode = 0;
    doc->OnTogglePowerManagement(0);
    EXPECT_EQ(power.presetMode, 1);
    EXPECT_EQ(power.presetInput, 6);
    EXPECT_EQ(At(*doc, 0)->GetName(), "(SrcPwr) Power");
}

// Key 10 of zone 1 is an ordinary key, so the source power condition is disabled there while the
// status input condition stays available.
TEST_F(PowerConditions, CommonSourcePowerOffOnlyOnThePowerOffKey)
{
    auto doc = Prepared(kQRV66);
    doc->SetCurrentZone(1);
    doc->SelectButtonData(1, 0, 0, 10);
    std::unique_ptr<CJyCommand> cmd = Delay();
    ASSERT_TRUE(doc->AddCommand(cmd));
    EXPECT_FALSE(doc->OnUpdateCommonSourcePowerOff(0));
    EXPECT_TRUE(doc->OnUpdateTogglePowerManagement(0));
}

} // namespace
