// Also tests CJyCmd58, CJyCmd63, CZoneSourceCmd, CJyCmd42, CJyCmd47,
// CJyCmd4B, CJyCmd51 and the others it names, CCmdRecordView, CommandDialogs.
// Names, copies, equality, wrappers, device tests and property editing.
#include "FakeProtocol.h"
#include "commands/CCmdRecordView.h"
#include "commands/CommandDialogs.h"
#include "commands/Commands.h"
#include "platform/settings/Profile.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Follows the command classes from byte string to name, copy, archive, device test and edit
// dialog. CreateFromBytes picks the class by the opcode in the first byte, and names and source
// texts are set apart from those bytes. CJyCmd4B wraps another command, so names, encoding and
// editing run down the chain to the innermost one. Device tests go through a fake protocol that
// records what was sent and how long the reply wait was. Edits go through one globally installed
// dialog service and the settings profile, so tests that use them set both up first.
TEST(CommandNames, NamingOperations)
{
    // Fields count from 0 and names from 1, so zone 2 reads "Zone 3" and preset 9 reads "Preset
    // 10". Some values are words instead of numbers: source 255 is "Clear", source 254 is "Page"
    // and zone 255 is "All Zones". Delays are in tenths of a second, and the singular belongs to
    // exactly 10. An action or scope with no text leaves its part of the name blank, whereas
    // closure 16 leaves the old name untouched.
    const struct { std::function<std::string()> make; const char* name; } cases[] = {
        {[] { return CJyCmd42(10).GetName(); }, "Delay 1.0 second"},
        {[] { return CJyCmd42(5).GetName(); }, "Delay 0.5 seconds"},
        {[] { return CJyCmd42().GetName(); }, "Delay 0.0 seconds"},
        {[] { return CJyCmd42(25).GetName(); }, "Delay 2.5 seconds"},
        {[] { CJyCmd49 c; c.m_nZone = 0; c.m_nSource = 255; c.UpdateName(); return c.m_strName; }, "Zone 1 Video Clear"},
        {[] { CJyCmd56 c; c.m_nZone = 2; c.m_nSource = 254; c.UpdateName(); return c.m_strName; }, "Zone 3 Audio Page"},
        {[] { CJyCmd56 c; c.m_nZone = 0; c.m_nSource = 2; c.UpdateName(); return c.m_strName; }, "Zone 1 Audio 3"},
        {[] { CJyCmd4C c; c.m_nClosure = 2; c.m_nAction = 3; c.UpdateName(); return c.m_strName; },
         "Contact Closure #3 - Momentary"},
        {[] { CJyCmd4C c; c.m_nClosure = 0; c.m_nAction = 7; c.UpdateName(); return c.m_strName; }, "Contact Closure #1 - "},
        {[] { CJyCmd4C c; c.m_strName = "kept"; c.m_nClosure = 16; c.UpdateName(); return c.m_strName; }, "kept"},
        {[] { CJyCmd51 c; c.SetMute(0, 0); return c.m_strName; }, "Keypad - Mute Off (De-Energized)"},
        {[] { CJyCmd51 c; c.SetMute(1, 1); return c.m_strName; }, "Zone - Mute On (Energized)"},
        {[] { CJyCmd51 c; c.SetMute(2, 2); return c.m_strName; }, "Global - Mute Toggle"},
        {[] { CJyCmd51 c; c.SetMute(5, 1); return c.m_strName; }, " - Mute On (Energized)"},
        {[] { CJyCmd58 c; c.m_nZone = 1; c.m_nAction = 5; c.UpdateName(); return c.m_strName; }, "Zone 2 Treble Flat"},
        {[] { CJyCmd58 c; c.m_nAction = 6; c.UpdateName(); return c.m_strName; }, "Zone 1 "},
        {[] { CJyCmd62 c; c.m_nZone = 1; c.m_nTuner = 0; c.m_nPreset = 9; c.UpdateName(); return c.m_strName; },
         "Zone 2 Tuner 1 Preset 10"},
        {[] { CJyCmd63 c; c.m_nTuner = 1; c.m_nAction = 10; c.UpdateName(); return c.m_strName; }, "Tuner 2 Mono/Stereo"},
        {[] { CJyCmd63 c; c.m_nAction = 0; c.UpdateName(); return c.m_strName; }, "Tuner 1 "},
        {[] { CJyCmdA1 c; c.m_nZone = 255; c.UpdateName(); return c.m_strName; }, "All Zones Off"},
        {[] { CJyCmdA1 c; c.m_nZone = 3; c.UpdateName(); return c.m_strName; }, "Zone 4 Off"},
        {[] { CJyCmdA3 c; c.m_nZone = 0; c.m_nSource = 4; c.UpdateName(); return c.m_strName; }, "Zone 1 Select Source 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make(), c.name);
}

TEST(CommandNames, MuteModeBits)
{
    // Scope and action take two bits each: 1 and 1 give binary 0101, which is 0x05, and 2 and 2
    // give 1010, which is 0x0A. A scope outside 0 to 2 gives 0xFF instead of spilling into other
    // bits.
    const struct { int scope, action; uint8_t mode; } cases[] = {
        {0, 0, 0x00}, {1, 1, 0x05}, {2, 2, 0x0A}, {3, 1, 0xFF}, {-1, 0, 0xFF},
    };
    for (const auto& c : cases) {
        CJyCmd51 q;
        q.SetMute(c.scope, c.action);
        EXPECT_EQ(q.m_nMode, c.mode) << c.scope << "," << c.action;
    }
    // A new command starts with the same value that a refused scope leaves behind.
    EXPECT_EQ(CJyCmd51().m_nMode, 0xFF);
}

TEST(CommandNames, SourceDescription)
{
    CJyCmd59 c;
    c.m_strModel = "QRV-66";
    c.m_strBrand = "Corvalen";
    c.m_strComponent = "Audio Ctlr";
    EXPECT_EQ(c.GetSourceDescription(), "QRV-66 [Corvalen - Audio Ctlr]");
}

// The bytes must form a valid command, because the result is used without a null check.
std::unique_ptr<CJyCommand> Named(const char* bytes, const char* name)
{
    std::unique_ptr<CJyCommand> c = CJyCommand::CreateFromBytes(Hex(bytes));
    c->m_strName = name;
    return c;
}

TEST(CommandCopies, EqualityLooksAtBytesAddressesAndNames)
{
    auto a = Named("59 02", "Tier 3");
    auto b = Named("59 02", "Other");
    // With true the names are left out of the comparison; with false the name and the source texts
    // count too.
    EXPECT_TRUE(a->IsEqual(*b, true));
    EXPECT_FALSE(a->IsEqual(*b, false));
    b->m_strName = "Tier 3";
    EXPECT_TRUE(a->IsEqual(*b, false));
    b->m_nTargetAddress = 1;   // not in the string, still compared
    EXPECT_FALSE(a->IsEqual(*b, true));
    EXPECT_FALSE(a->IsEqual(*Named("59 03", "Tier 3"), true));
    EXPECT_FALSE(a->IsEqual(*Named("42 02", "Tier 3"), true));
    // The address goes back to 0 so that the model is the one difference left.
    b->m_nTargetAddress = 0;
    b->m_strModel = "x";
    EXPECT_FALSE(a->IsEqual(*b, false));
}

TEST(CommandCopies, CloneCopiesEverythingIncludingFieldsOutsideTheString)
{
    auto a = Named("59 02", "Tier 3");
    a->m_strBrand = "B";
    a->m_strComponent = "C";
    a->m_strModel = "M";
    a->m_nTargetAddress = 4;
    a->m_nSubAddress = 5;
    auto c = a->Clone();
    ASSERT_TRUE(c);
    EXPECT_STREQ(c->GetRuntimeClass()->m_lpszClassName, "CJyCmd59");
    EXPECT_TRUE(c->IsEqual(*a, false));
    // Checked by itself, so the test holds whether or not IsEqual looks at this field.
    EXPECT_EQ(c->m_nSubAddress, 5);

    // Copy normalises through Decode and refuses another opcode.
    CJyCmd45 e;
    e.m_p4 = 0x01;   // no minimum output time, bit 7 still clear
    CJyCmd45 copy;
    ASSERT_TRUE(copy.CopyFrom(e));
    // Decoding sets bit 7, so 0x01 becomes 0x01 + 0x80 = 0x81 and the copy differs from its source
    // in this byte.
    EXPECT_EQ(copy.m_p4, 0x81);
    CJyCmd42 d;
    // A delay has opcode 0x42 and the source has 0x59, so nothing can be taken over.
    EXPECT_FALSE(d.CopyFrom(*a));
}

TEST(CommandCopies, LibraryRecordGivesBytesAndName)
{
    // The record supplies just the bytes and the command name, which is why the brand checked
    // below stays empty.
    struct Record : CCmdRecordView {
        Bytes data;
        Bytes Data() const override { return data; }
        std::string CmdName() const override { return "POWER ON"; }
    } r;
    r.data = Hex("52 01 00 02 FF");
    auto c = CJyCommand::CreateFromLibraryRecord(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetOpcode(), 0x52);
    EXPECT_EQ(c->GetName(), "POWER ON");
    EXPECT_TRUE(c->m_strBrand.empty());
    r.data.clear();   // no record, or one with nothing in [Data]
    EXPECT_EQ(CJyCommand::CreateFromLibraryRecord(r), nullptr);
}

// A wrapper chain: outer (source power) around inner (status input) around a command.
std::unique_ptr<CJyCmd4B> Chain()
{
    // A wrapper takes five bytes: the opcode comes first, the fourth byte is the condition and the
    // fifth is 1 when a child follows. The outer one, 4B 01 02 08 01, thus has condition 8 and
    // contains the inner one, 4B 03 04 00 01, which contains the command starting with 56. The
    // cast relies on the leading 4B, and release passes ownership to the new pointer.
    auto chain = std::unique_ptr<CJyCmd4B>(
        static_cast<CJyCmd4B*>(CJyCommand::CreateFromBytes(Hex("4B 01 02 08 01 4B 03 04 00 01 56 05 06 00 02 00")).release()));
    // The byte string carries no names, so each level gets its own by hand.
    chain->m_strName = "SrcPwr";
    auto* inner = static_cast<CJyCmd4B*>(chain->GetChild());
    inner->m_strName = "TogON-1";
    inner->GetChild()->m_strName = "Zone 1 Audio 3";
    inner->GetChild()->m_strModel = "QRV-66";
    return chain;
}

TEST(Wrappers, ChainDecodesEncodesAndNamesItself)
{
    auto chain = Chain();
    EXPECT_EQ(ToHex(chain->EncodedBytes()), ToHex(Hex("4B 01 02 08 01 4B 03 04 00 01 56 05 06 00 02 00")));
    // Wrapper names are listed from the outside in, followed by the name of the innermost command;
    // starting at the inner wrapper leaves the outer name out.
    EXPECT_EQ(chain->GetName(), "(SrcPwr, TogON-1) Zone 1 Audio 3");
    EXPECT_EQ(chain->GetChild()->GetName(), "(TogON-1) Zone 1 Audio 3");
    EXPECT_EQ(chain->GetInnermostOpcode(), 0x56);
    EXPECT_EQ(chain->GetInnermostCommand()->m_nTargetAddress, 5);
    // The description comes from the innermost command, where just the model is set; the empty
    // brand and component still leave their brackets and dash.
    EXPECT_EQ(chain->GetSourceDescription(), "QRV-66 [ - ]");

    // The clone copies the child's names as well.
    auto clone = chain->Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetName(), "(SrcPwr, TogON-1) Zone 1 Audio 3");
}

TEST(Wrappers, ChildOwnershipMovesExplicitly)
{
    auto chain = Chain();
    std::unique_ptr<CJyCommand> inner = chain->ReleaseChild();
    ASSERT_TRUE(inner);
    EXPECT_EQ(chain->GetChild(), nullptr);
    // Without a child there is no innermost command: the wrapper does not report itself, and the
    // opcode is 0 instead of 0x4B.
    EXPECT_EQ(chain->GetInnermostCommand(), nullptr);
    EXPECT_EQ(chain->GetInnermostOpcode(), 0);
    // SetChild returns the child it replaces. The slot is empty here, so the result is null; the
    // next call returns the inner wrapper, which then belongs to the caller.
    EXPECT_EQ(chain->SetChild(std::move(inner)), nullptr);
    std::unique_ptr<CJyCommand> previous = chain->SetChild(std::make_unique<CJyCmd59>());
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->GetOpcode(), 0x4B);
    EXPECT_EQ(chain->GetInnermostOpcode(), 0x59);
}

TEST(Wrappers, WithoutChildNothingBreaks)
{
    CJyCmd4B k;
    k.m_strName = "SrcPwr";
    k.m_strModel = "M";
    k.m_nCondition = 8;
    EXPECT_EQ(k.GetName(), "(SrcPwr)");
    EXPECT_EQ(k.GetSourceDescription(), "M [ - ]");
    Bytes out;
    // Encode reports failure but still writes the five bytes of the wrapper, with 0 as the child
    // flag, so a caller must look at the result and not at the length.
    EXPECT_FALSE(k.Encode(out));
    EXPECT_EQ(ToHex(out), ToHex(Hex("4B 00 00 08 00")));
    EXPECT_FALSE(k.Edit(false));
    EXPECT_FALSE(k.Edit(true));
    // Cloning has to work here although Encode has just returned false for the same wrapper.
    auto clone = k.Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetName(), "(SrcPwr)");
    EXPECT_EQ(static_cast<CJyCmd4B&>(*clone).m_nCondition, 8);
    // A chain whose inner wrapper lost its child copies too.
    CJyCmd4B outer;
    outer.m_strName = "Outer";
    outer.SetChild(k.Clone());
    auto chainClone = outer.Clone();
    ASSERT_TRUE(chainClone);
    EXPECT_EQ(chainClone->GetName(), "(Outer, SrcPwr)");
    // Written and read back with a null child.
    Bytes file = StoreToBytes([&](CArchive& ar) { ar.WriteObject(&k); });
    CMemFile f(file);
    CArchive ar(f, CArchive::load);
    auto back = ar.ReadObjectOf<CJyCmd4B>();
    EXPECT_EQ(back->GetChild(), nullptr);
}

// Builds a chain of the given depth around a two-byte command; a depth of 2 gives 2 x 5 + 2 = 12
// bytes.
Bytes Nested(int wrappers)
{
    Bytes b;
    for (int i = 0; i < wrappers; ++i) b.insert(b.end(), {0x4B, 0, 0, 0, 1});
    b.insert(b.end(), {0x59, 1});
    return b;
}

TEST(Wrappers, DeepChainsAreRefused)
{
    // The limit itself is still accepted, and one wrapper more is refused.
    EXPECT_TRUE(CJyCommand::CreateFromBytes(Nested(CJyCmd4B::kMaxChainDepth)));
    EXPECT_EQ(CJyCommand::CreateFromBytes(Nested(CJyCmd4B::kMaxChainDepth + 1)), nullptr);
    // A depth far past the limit must end in null too, not in a recursion that uses up the stack.
    EXPECT_EQ(CJyCommand::CreateFromBytes(Nested(5000)), nullptr);

    // The same in a file: a chain written by hand, one wrapper inside the next.
    auto file = [](int wrappers) {
        Bytes b;
        for (int i = 0; i < wrappers; ++i) {
            // The first object introduces its class with the new-class tag, schema 1, name length
            // 8 and the name. Later objects refer back to class number 1 with the low byte first,
            // hence 01 80.
            const Bytes tag = i == 0 ? Cat({Hex("FF FF 01 00 08 00"), Str("CJyCmd4B")}) : Hex("01 80");
            b.insert(b.end(), tag.begin(), tag.end());
            // Each wrapper ends where its child's object begins, so the tag of the next round
            // lands inside this one.
            b.insert(b.end(), {1, 0, 0, 0, 0, 0, 0, 1, 0, 1});
        }
        b.insert(b.end(), {0, 0});   // null child
        return b;
    };
    auto read = [](const Bytes& b) {
        CMemFile f(b);
        CArchive ar(f, CArchive::load);
        return ar.ReadObjectOf<CJyCommand>();
    };
    EXPECT_TRUE(read(file(CJyCmd4B::kMaxChainDepth)));
    // Reading from an archive reports the excess with an exception, while CreateFromBytes returns
    // null for it.
    EXPECT_THROW(read(file(CJyCmd4B::kMaxChainDepth + 1)), CArchiveException);
    EXPECT_THROW(read(file(100000)), CArchiveException);
}

// Each test gets fresh fake services, with a clock and a message log, and a protocol that records
// sends and waits.
class CommandTests : public ::testing::Test {
protected:
    FakeServices services;
    FakeProtocol protocol;
};

TEST_F(CommandTests, ReplyWaitsPerOpcode)
{
    CJyCmd47 g;
    g.m_data.assign(10, 'x');
    g.m_nFlags2 = 4;   // 9600 baud
    g.m_nCharDelay = 5;
    g.m_nRespTimeout = 20;
    // The wait has three terms: 11 ms for the bytes, (10 - 2) x 5 = 40 ms for the character delay
    // and 3000 ms for the reply.
    EXPECT_EQ(g.TestWaitMs(), 11 + 40 + 3000);
    g.m_data.clear();   // fewer than two bytes: the delay term goes negative
    // With no data the delay term is (0 - 2) x 5 = -10, so the sum is 2990 and must be worked out
    // with a sign.
    EXPECT_EQ(g.TestWaitMs(), -10 + 3000);

    // Times stored in tenths of a second are added to a fixed part. Delay 5 gives 500 + 1000 =
    // 1500, minimum output time 3 gives 300 + 2000 = 2300, and the IR code with 5 gives 500 + 2000
    // = 2500.
    const struct { const char* bytes; uint32_t wait; } cases[] = {
        {"42 05", 1500}, {"45 03 00 00 00 00 00 00", 2300}, {"48 00 00 01 02 03", 1000},
        {"54 1F 00 00 00 00", 15 * 108 + 1000}, {"52 01 00 02 FF", 1000}, {"62 00 00 00", 1000},
        {"46 05 00 00 10", 2500},
    };
    for (const auto& c : cases) {
        // The protocol object serves the whole table, so its logs are emptied to keep the counts
        // per case.
        protocol.waits.clear();
        protocol.sent.clear();
        auto cmd = CJyCommand::CreateFromBytes(Hex(c.bytes));
        EXPECT_EQ(cmd->Test(protocol), 1) << c.bytes;
        ASSERT_EQ(protocol.sent.size(), 1u);
        EXPECT_EQ(protocol.sent[0], cmd->EncodedBytes());
        ASSERT_EQ(protocol.waits.size(), 1u) << c.bytes;
        EXPECT_EQ(protocol.waits[0], c.wait) << c.bytes;
    }
}

TEST_F(CommandTests, SendOnlyAndMuteRelay)
{
    protocol.sendResult = false;
    auto f = CJyCommand::CreateFromBytes(Hex("66 01 02"));
    EXPECT_EQ(f->Test(protocol), 0);   // the send result
    protocol.sendResult = true;
    EXPECT_EQ(CJyCommand::CreateFromBytes(Hex("A1 FF"))->Test(protocol), 1);
    // Neither command waits for a reply, so the result of the send is all they can report.
    EXPECT_TRUE(protocol.waits.empty());

    // Emptied so that the check below proves the mute test sends nothing.
    protocol.sent.clear();
    const uint32_t before = services.clock.ticks;
    EXPECT_EQ(CJyCommand::CreateFromBytes(Hex("51 05"))->Test(protocol), 1);
    EXPECT_TRUE(protocol.sent.empty());
    // The mute test spends its 200 ticks on the fake clock, so the test run itself is not held up.
    EXPECT_EQ(services.clock.ticks - before, 200u);
}

TEST_F(CommandTests, IrTestWaitsForTheCodeAndReportsAMissingReply)
{
    CJyCmd46 ir;
    ir.GenerateNecCode(0, 0, 0, 0, false);
    IrTimes t;
    ASSERT_TRUE(ir.GetIrTimings(t, true));
    uint64_t total = 0;
    for (uint32_t v : t) total += v;
    // The timings are in microseconds; dividing the sum by 1000 gives milliseconds, and 2000 are
    // added for the reply.
    EXPECT_EQ(ir.TestWaitMs(), total / 1000 + 2000);
    ir.m_nMinOutputTime = 4;
    // The minimum output time of 4 tenths, or 400 ms, now stands where the length of the code
    // stood: 400 + 2000.
    EXPECT_EQ(ir.TestWaitMs(), 2400u);

    protocol.sendResult = false;   // the send result does not count
    EXPECT_EQ(ir.Test(protocol), 1);
    EXPECT_TRUE(services.messages.shown.empty());
    protocol.replyComes = false;
    EXPECT_EQ(ir.Test(protocol), 0);
    ASSERT_EQ(services.messages.shown.size(), 1u);
    EXPECT_EQ(services.messages.Last(), "Command failed! (Improper return acknowledgement)");
    EXPECT_EQ(services.messages.shown[0].type, MB_OK);
    // Other opcodes fail silently.
    EXPECT_EQ(CJyCmd59().Test(protocol), 0);
    EXPECT_EQ(services.messages.shown.size(), 1u);
}

// Answers each dialog with a scripted edit, or Cancel.
class ScriptedDialogs : public CommandDialogService {
public:
    // The service is one global pointer, so the destructor has to clear it or later edits would
    // call a dead object.
    ScriptedDialogs() { CommandDialogs::Install(this); }
    ~ScriptedDialogs() override { CommandDialogs::Install(nullptr); }
    bool RunDelayDialog(CJyCmd42& w) override { return Run(w); }
    bool RunMinOutputTimeDialog(CJyCmd45& w) override { return Run(w); }
    bool RunIrCommandDialog(CJyCmd46& w) override { return Run(w); }
    bool RunSerialCommandDialog(CJyCmd47& w) override { return Run(w); }
    // Receives the working copy and returns true for OK or false for Cancel.
    std::function<bool(CJyCommand&)> answer;
    int runs = 0;

private:
    bool Run(CJyCommand& w)
    {
        ++runs;
        // Calling an empty std::function would throw, so an unset answer counts as Cancel.
        return answer ? answer(w) : false;
    }
};

TEST(CommandEdit, DialogsRunOnACopyAndReportChange)
{
    // An accepted delay is written to the profile, so the test needs one of its own.
    TempProfile profile;
    ScriptedDialogs dialogs;

    CJyCmd42 delay(5);
    // Edit(false) asks whether the command has a dialog at all; no answer is set yet, so a dialog
    // run here would cancel and give false.
    EXPECT_TRUE(delay.Edit(false));
    dialogs.answer = [](CJyCommand& w) {
        static_cast<CJyCmd42&>(w).m_nDelay = 10;
        return true;
    };
    EXPECT_TRUE(delay.Edit(true));
    EXPECT_EQ(delay.GetName(), "Delay 1.0 second");
    EXPECT_EQ(GetProfileInt("Settings", "Last Delay", -1), 10);
    // The dialog sets 10 again and returns OK, but the result tells whether something changed.
    EXPECT_FALSE(delay.Edit(true));   // OK without a change

    dialogs.answer = [](CJyCommand& w) {
        static_cast<CJyCmd42&>(w).m_nDelay = 30;
        return false;
    };
    EXPECT_FALSE(delay.Edit(true));
    // The cancelled dialog had already written 30 into its copy, so the old 10 shows that the
    // command itself was not touched.
    EXPECT_EQ(delay.GetDelay(), 10);

    CJyCmd45 e;
    dialogs.answer = [](CJyCommand& w) {
        auto& c = static_cast<CJyCmd45&>(w);
        c.m_nMinOutputTime = 7;
        c.m_p1 = 99;   // only the minimum output time is taken
        return true;
    };
    EXPECT_TRUE(e.Edit(true));
    EXPECT_EQ(e.m_nMinOutputTime, 7);
    EXPECT_EQ(e.m_p1, 0);

    CJyCmd46 ir;
    ir.m_strName = "POWER";
    dialogs.answer = [](CJyCommand& w) {
        auto& c = static_cast<CJyCmd46&>(w);
        c.GenerateRc5Code(5, 70);
        c.m_nMinOutputTime = 2;
        c.m_strName = "ignored";
        return true;
    };
    // The code, its format and the minimum time come back from the copy, while the name set in the
    // dialog is dropped.
    EXPECT_TRUE(ir.Edit(true));
    EXPECT_EQ(ir.m_nFormat, CJyCmd46::kFormatRc5);
    EXPECT_EQ(ir.m_nMinOutputTime, 2);
    EXPECT_EQ(ir.m_strName, "POWER");

    CJyCmd47 g;
    dialogs.answer = [](CJyCommand& w) {
        static_cast<CJyCmd47&>(w).m_data = Str("PWR\r");
        return true;
    };
    EXPECT_TRUE(g.Edit(true));
    EXPECT_EQ(g.m_data, Str("PWR\r"));

    // A wrapper edits its child.
    auto chain = Chain();
    dialogs.runs = 0;
    EXPECT_FALSE(chain->Edit(false));   // the innermost audio select has no dialog
    // The returned old child is destroyed at once, and the wrapper now leads to a delay, which
    // does have a dialog.
    chain->SetChild(std::make_unique<CJyCmd42>(3));
    dialogs.answer = [](CJyCommand& w) {
        static_cast<CJyCmd42&>(w).m_nDelay = 4;
        return true;
    };
    EXPECT_TRUE(chain->Edit(true));
    EXPECT_EQ(static_cast<CJyCmd42*>(chain->GetChild())->GetDelay(), 4);

    // Without an installed service every dialog cancels.
    CommandDialogs::Install(nullptr);
    EXPECT_FALSE(delay.Edit(true));
    EXPECT_FALSE(CJyCmd59().Edit(false));
}

TEST(CommandEdit, SerialDefaultsLiveInTheProfile)
{
    TempProfile profile;
    CJyCmd47 g;
    g.m_nRespTimeout = 9;
    // The profile is still empty, so the built-in defaults apply and the 9 set above is replaced
    // by 0.
    g.LoadSerialDefaults();
    EXPECT_EQ(g.m_nFlags1, 4);
    EXPECT_EQ(g.m_nFlags2, 4);
    EXPECT_EQ(g.BaudRate(), 9600u);
    EXPECT_EQ(g.m_nRespTimeout, 0);

    g.m_nFlags1 = 0x10;   // 7 data bits, odd parity
    g.m_nFlags2 = 7;
    g.m_nCharDelay = 12;
    g.m_nRespTimeout = 30;
    g.m_nRespLength = 8;
    g.SaveSerialDefaults();
    // The reply length is written to the profile even though loading leaves it at 0.
    EXPECT_EQ(GetProfileInt("Settings\\SerialData", "Response Length", -1), 8);
    CJyCmd47 h;
    h.LoadSerialDefaults();
    // The stored 0x10 gains the stop bit flag 0x08, which makes 0x18.
    EXPECT_EQ(h.m_nFlags1, 0x18);   // 7 data bits bring 2 stop bits
    EXPECT_EQ(h.m_nFlags2, 7);
    EXPECT_EQ(h.BaudRate(), 57600u);
    EXPECT_EQ(h.m_nCharDelay, 12);
    EXPECT_EQ(h.m_nRespTimeout, 0);   // the stored reply values are not read
    EXPECT_EQ(h.m_nRespLength, 0);
}

} // namespace
