// Also tests AppClipboard, CommandDialogRules and IrDialogRules.
// The rules behind the command list, the IR code dialog and the delay and
// RS-232 dialogs, without their windows.
#include "commands/CommandDialogRules.h"
#include "commands/CommandDialogs.h"
#include "commands/CommandListRules.h"
#include "commands/Commands.h"
#include "commands/IrDialogRules.h"
#include "model/AppClipboard.h"
#include "model/CJyDocument.h"
#include "platform/settings/Profile.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace CommandListRules;

// One key whose macro the list shows; placement as a device document does
// it (views told, document marked modified), or refused.
class ListDoc : public CJyDocument {
public:
    // Takes the first snapshot while the macro is still empty, so the undo count starts from a
    // known state.
    ListDoc()
    {
        m_pCurrentButtonData = m_buttonBag.FindOrAdd(0, 0, 0, 1);
        CheckPoint();
    }
    // The pointer comes by reference so that a refused command stays with the caller; it is moved
    // into the macro after the checks have passed.
    bool AddCommand(std::unique_ptr<CJyCommand>& cmd) override
    {
        // Counted before the refusal, so a test can tell a refused command from one that was not
        // offered.
        ++offers;
        if (refuse || !m_pCurrentButtonData) return false;
        m_pCurrentButtonData->m_macro.Add(std::move(cmd));
        CUpdateHint hint(HINT_MACRO);
        UpdateAllViews(nullptr, 0, &hint);
        SetModifiedFlag(true);
        return true;
    }
    void FillCommandList(ListSink* list) override
    {
        if (!list) return;
        // Emptied before the macro is looked up, so that without a current key the list ends up
        // empty instead of stale.
        list->DeleteAllItems();
        if (CMacro* m = GetCurrentMacro())
            for (int i = 0; i < m->GetSize(); ++i) list->SetItemText(list->InsertItem(i, "#"), 1, m->GetAt(i)->GetName());
    }
    // Needs a current key; a test that sets the pointer to null must not call this or Names
    // afterwards.
    CMacro& Macro() { return m_pCurrentButtonData->m_macro; }
    std::vector<std::string> Names()
    {
        std::vector<std::string> n;
        for (const auto& c : Macro().Commands()) n.push_back(c->m_strName);
        return n;
    }
    bool refuse = false;
    int offers = 0;
};

// Makes a half-second delay whose stored name is replaced by a letter, which lets the tests read
// the order of a macro at a glance.
std::unique_ptr<CJyCommand> Named(const char* name)
{
    auto c = std::make_unique<CJyCmd42>(5);
    c->m_strName = name;
    return c;
}

} // namespace

// An IR code whose byte string no copy can read back: it cannot be cloned.
class CBrokenIrCmd : public CJyCmd46 {
    DECLARE_SERIAL(CBrokenIrCmd)
public:
    // Clears the output as well as failing, so a caller that ignores the result still finds
    // nothing to decode.
    bool Encode(Bytes& out) override
    {
        out.clear();
        return false;
    }
};
IMPLEMENT_SERIAL(CBrokenIrCmd, CJyCmd46, 1)

namespace {

std::unique_ptr<CJyCommand> Uncopyable() { return std::make_unique<CBrokenIrCmd>(); }

class CommandListRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clipboard is global, so content from another test would change what CanPaste and
        // Paste see.
        g_appClipboard.Clear();
        // Added straight to the macro, past AddCommand, so the offer count stays 0 and the
        // document stays unmodified.
        for (const char* n : {"A", "B", "C", "D"}) doc.Macro().Add(Named(n));
        doc.FillCommandList(&list);
    }
    // Empties the store again so that no command from this test is left in the global clipboard.
    void TearDown() override { g_appClipboard.Clear(); }
    // Inserting or editing a delay uses the "Last Delay" setting, which this profile keeps apart
    // from real settings.
    TempProfile profile;
    FakeServices services;
    ListDoc doc;
    MemoryList list;
};

TEST(CommandListImages, ByOpcodeAndInnermostCommand)
{
    // Opcodes are letters in ASCII: 'B' is 0x42, the delay, and 'G' is 0x47, the serial command.
    // 'V' and 'K' share image 6.
    const struct { uint8_t opcode; int image; } cases[] = {{'E', 2}, {'F', 3}, {'B', 4}, {'G', 5}, {'V', 6}, {'K', 6}};
    for (const auto& c : cases) EXPECT_EQ(GetCommandImage(c.opcode), c.image) << c.opcode;

    CJyCmd4B outer;
    auto inner = std::make_unique<CJyCmd4B>();
    inner->SetChild(std::make_unique<CJyCmd47>());
    outer.SetChild(std::move(inner));
    // Both wrappers are passed over: the 'G' command inside decides and gives 5, not the 6 of the
    // wrapper's own 'K'.
    EXPECT_EQ(ImageOf(outer), 5);
}

TEST(CommandListWidths, ClampedTo20Through400)
{
    // Values outside the range move to the nearer end, so 5 and -3 both become 20 and 1000 becomes
    // 400.
    const struct { int in, out; } cases[] = {{5, 20}, {20, 20}, {21, 21}, {399, 399}, {400, 400}, {1000, 400}, {-3, 20}};
    for (const auto& c : cases) EXPECT_EQ(ClampColumnWidth(c.in), c.out) << c.in;
}

TEST_F(CommandListRulesTest, ReorderTakesTheCommandOutAndInsertsItAtTheDropRow)
{
    // The target row counts in the list after the removal. For 1 to 2, B is taken out, leaving A,
    // C, D, and is put in at index 2, which gives A, C, B, D.
    const struct { int from, to; std::vector<std::string> result; } cases[] = {
        {1, 2, {"A", "C", "B", "D"}},   // one row down
        {2, 1, {"A", "C", "B", "D"}},   // one row up
        {0, 3, {"B", "C", "D", "A"}},   // onto the last row: to the end
        {3, 0, {"D", "A", "B", "C"}},
        {2, 2, {"A", "B", "C", "D"}}};  // onto itself: nothing moves
    for (const auto& c : cases) {
        doc.Macro().RemoveAll();
        for (const char* n : {"A", "B", "C", "D"}) doc.Macro().Add(Named(n));
        // Each case starts with exactly one snapshot, so the count below is 2 after a move and 1
        // when nothing happened.
        doc.ClearSnapshots();
        doc.CheckPoint();
        const bool moves = c.from != c.to;
        EXPECT_EQ(Reorder(doc, &list, c.from, c.to), moves) << c.from << "->" << c.to;
        EXPECT_EQ(doc.Names(), c.result) << c.from << "->" << c.to;
        EXPECT_EQ(doc.UndoCount(), moves ? 2 : 1);
        if (moves) {
            EXPECT_EQ(list.GetSelectedIndex(), c.to);   // the moved row
        }
    }
}

TEST_F(CommandListRulesTest, ADropOutsideTheMacroOnlyRefills)
{
    // Emptied on purpose: the four rows found at the end can then come from nothing but the
    // refill.
    list.DeleteAllItems();
    // Four commands have rows 0 to 3, so 4 is the first row past the end.
    EXPECT_FALSE(Reorder(doc, &list, 1, 4));
    EXPECT_FALSE(Reorder(doc, &list, -1, 2));
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(list.GetItemCount(), 4);   // refilled
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CommandListRulesTest, CopyAndPasteInBothModes)
{
    ASSERT_TRUE(Copy(doc, 1));
    EXPECT_EQ(g_appClipboard.m_nMode, CAppClipboard::modeCopy);
    EXPECT_EQ(g_appClipboard.m_nKind, CAppClipboard::kindCommand);
    EXPECT_EQ(g_appClipboard.m_nExtra, 0);

    // Read after the copy, so the difference below belongs to the two pastes.
    const int undo = doc.UndoCount();
    EXPECT_TRUE(Paste(doc, &list));
    EXPECT_TRUE(Paste(doc, &list));   // a copy stays in the store
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"A", "B", "C", "D", "B", "B"}));
    EXPECT_EQ(doc.UndoCount(), undo + 2);   // one step each

    // A cut store is pasted once and then empty.
    g_appClipboard.Set(CAppClipboard::modeCut, Named("X"), nullptr, CAppClipboard::kindCommand, 0);
    // A cut command moves into the macro, so the store must be emptied afterwards or a second
    // paste would find no object.
    EXPECT_TRUE(Paste(doc, &list));
    EXPECT_EQ(g_appClipboard.m_nMode, 0);
    EXPECT_FALSE(g_appClipboard.m_pObject);
    EXPECT_FALSE(CanPaste());
    EXPECT_EQ(doc.Names().back(), "X");
}

TEST_F(CommandListRulesTest, PasteTakesOnlyOneCommandAndSurvivesARefusal)
{
    // Neither the kind nor the missing object fits a command, so Paste must stop before it uses
    // the pointer.
    g_appClipboard.Set(CAppClipboard::modeCopy, nullptr, nullptr, CAppClipboard::kindGalleryImage, 7);
    EXPECT_FALSE(CanPaste());
    EXPECT_FALSE(Paste(doc, &list));

    g_appClipboard.Set(CAppClipboard::modeCut, Named("X"), nullptr, CAppClipboard::kindCommand, 0);
    doc.refuse = true;
    EXPECT_FALSE(Paste(doc, &list));
    EXPECT_TRUE(CanPaste());   // a refused paste leaves the cut store full
    EXPECT_EQ(doc.Macro().GetSize(), 4);
}

TEST_F(CommandListRulesTest, AFailedCloneLeavesTheClipboardAndTheMacro)
{
    g_appClipboard.Set(CAppClipboard::modeCopy, Named("kept"), nullptr, CAppClipboard::kindCommand, 0);
    // Lands at row 4, behind A to D, which is the row copied next.
    doc.Macro().Add(Uncopyable());
    // The clone has to succeed before the clipboard is changed; in the other order a failed copy
    // would lose what was stored.
    EXPECT_FALSE(Copy(doc, 4));
    ASSERT_TRUE(CanPaste());
    EXPECT_EQ(static_cast<CJyCommand*>(g_appClipboard.m_pObject.get())->m_strName, "kept");

    g_appClipboard.Set(CAppClipboard::modeCopy, Uncopyable(), nullptr, CAppClipboard::kindCommand, 0);
    EXPECT_FALSE(Paste(doc, &list));
    // In copy mode Paste offers a clone, not the stored object. The clone fails first, so the
    // document is not asked at all.
    EXPECT_EQ(doc.offers, 0);
    EXPECT_EQ(doc.Macro().GetSize(), 5);
}

TEST_F(CommandListRulesTest, DeleteSelectsTheRowAtItsPlaceOrTheNewLast)
{
    EXPECT_TRUE(Delete(doc, &list, 1));
    // Delete changes the macro but leaves the refill to its caller, so the test refills before the
    // next call.
    doc.FillCommandList(&list);   // the page's refresh
    EXPECT_EQ(doc.Names(), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_FALSE(Delete(doc, &list, 3));   // a row past the macro
    EXPECT_FALSE(Delete(doc, &list, -1));
    EXPECT_EQ(doc.Macro().GetSize(), 3);

    const int undo = doc.UndoCount();
    // Row 2 is the last of three, and the calls after it again remove the last row, down to an
    // empty macro.
    EXPECT_TRUE(Delete(doc, &list, 2));
    doc.FillCommandList(&list);
    EXPECT_EQ(doc.UndoCount(), undo + 1);
    EXPECT_TRUE(Delete(doc, &list, 1));
    doc.FillCommandList(&list);
    EXPECT_TRUE(Delete(doc, &list, 0));
    doc.FillCommandList(&list);
    // With no rows left there is nothing to select, and -1 says so.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(CommandListRulesTest, HandlersCheckTheirRowAgainstTheMacro)
{
    // Stands for no selection, the first row past the end and a row far outside.
    for (int row : {-1, 4, 99}) {
        EXPECT_FALSE(CanCopy(doc, row));
        EXPECT_FALSE(Copy(doc, row));
        EXPECT_FALSE(CanEdit(doc, row));
        EXPECT_FALSE(EditCommand(doc, &list, row));
    }
    // From here on every handler has to find out by itself that there is no macro, instead of
    // following a null pointer.
    doc.m_pCurrentButtonData = nullptr;   // no current key at all
    EXPECT_FALSE(CanInsertDelay(doc));
    EXPECT_FALSE(InsertDelay(doc));
    EXPECT_FALSE(Delete(doc, &list, 0));
    EXPECT_EQ(GetCommandAt(doc, 0), nullptr);
}

TEST_F(CommandListRulesTest, InsertDelayTakesTheLastDelay)
{
    // The setting is in tenths of a second, so 25 becomes a delay of 2.5 seconds.
    WriteProfileInt("Settings", "Last Delay", 25);
    EXPECT_TRUE(InsertDelay(doc));
    EXPECT_EQ(doc.Macro().GetAt(4)->GetName(), "Delay 2.5 seconds");
    doc.refuse = true;
    EXPECT_FALSE(InsertDelay(doc));
    // Five commands are the original four and the first delay; the refused one was not added.
    EXPECT_EQ(doc.Macro().GetSize(), 5);
}

// Edits through a scripted dialog: a change refills and marks modified.
class OneDialog : public CommandDialogService {
public:
    OneDialog() { CommandDialogs::Install(this); }
    ~OneDialog() override { CommandDialogs::Install(nullptr); }
    // Sets the same value on each run, so the first edit of a delay is a change and the second is
    // not.
    bool RunDelayDialog(CJyCmd42& w) override { ++runs; w.m_nDelay = 40; return true; }
    bool RunMinOutputTimeDialog(CJyCmd45&) override { return false; }
    bool RunIrCommandDialog(CJyCmd46&) override { ++runs; return true; }
    bool RunSerialCommandDialog(CJyCmd47&) override { ++runs; return true; }
    int runs = 0;
};

TEST_F(CommandListRulesTest, EditRefillsAndMarksOnAChangeOnly)
{
    OneDialog dialog;
    const int undo = doc.UndoCount();
    EXPECT_TRUE(EditCommand(doc, &list, 0));
    // The edit rebuilds the name from the new delay of 40 tenths, which replaces the letter "A" in
    // the row.
    EXPECT_EQ(list.Text(0, 1), "Delay 4.0 seconds");
    EXPECT_EQ(doc.UndoCount(), undo + 1);
    EXPECT_FALSE(EditCommand(doc, &list, 0));   // OK without a change
    EXPECT_EQ(doc.UndoCount(), undo + 1);

    // A command that cannot be copied opens no dialog.
    doc.Macro().Add(Uncopyable());
    // Reset because the two edits above already ran the dialog.
    dialog.runs = 0;
    // The dialog works on a copy, so a command that cannot be cloned has to be turned away before
    // the dialog opens.
    EXPECT_FALSE(EditCommand(doc, &list, 4));
    CBrokenIrCmd broken;
    EXPECT_FALSE(broken.Edit(true));
    EXPECT_EQ(dialog.runs, 0);
}

// ---- IR code dialog -----------------------------------------------------------

using namespace IrDialogRules;

TEST(IrDialogRules, FieldTexts)
{
    // Hexadecimal values are padded to two digits, as 5 shows.
    EXPECT_EQ(FormatField(200, kHexadecimal), "0xC8");
    EXPECT_EQ(FormatField(5, kHexadecimal), "0x05");
    EXPECT_EQ(FormatField(200, kDecimal), "200");
    // Leading spaces and the 0x prefix are accepted, and text without a number reads as 0. A minus
    // sign wraps around: -5 becomes 2^32 - 5, which is 0xFFFFFFFB, and Clamp then treats it as a
    // very large value.
    const struct { const char* text; int radix; uint32_t value; } reads[] = {
        {"0x1f", kHexadecimal, 31}, {"  1f", kHexadecimal, 31}, {"0X", kHexadecimal, 0},
        {"42", kDecimal, 42},      {"  7", kDecimal, 7},        {"abc", kDecimal, 0},
        {"", kDecimal, 0},         {"-5", kDecimal, 0xFFFFFFFBu}};
    for (const auto& r : reads) EXPECT_EQ(ParseField(r.text, r.radix), r.value) << r.text;
}

TEST(IrDialogRules, FieldLimitsPerProtocol)
{
    // Values above a limit drop to the limit and are not masked: 40 with a limit of 31 gives 31.
    // With option2 set, the fourth NEC field is not taken from the input but worked out from the
    // third, 255 - 16 = 239, so the 9 is lost. An unknown protocol has no fields, and all four
    // become 0.
    const struct { int protocol; std::array<uint32_t, 4> in, out; bool option2; } cases[] = {
        {kNec, {0xFFFFFFFBu, 300, 16, 9}, {255, 255, 16, 9}, false},
        {kNec, {1, 2, 16, 9}, {1, 2, 16, 239}, true},
        {kSharp, {40, 70, 20, 0}, {31, 63, 15, 0}, false},
        {kRc5, {40, 200, 0, 0}, {31, 127, 0, 0}, false},
        {kRc6, {400, 300, 0, 0}, {255, 255, 0, 0}, false},
        {kSony12, {40, 200, 0, 0}, {31, 127, 0, 0}, false},
        {kSony15, {400, 200, 0, 0}, {255, 127, 0, 0}, false},
        {kSony20, {9000, 200, 0, 0}, {8191, 127, 0, 0}, false},
        {kUnknown, {1, 2, 3, 4}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        IrFields f;
        f.protocol = c.protocol;
        f.field = c.in;
        f.option2 = c.option2;
        Clamp(f);
        EXPECT_EQ(f.field, c.out) << c.protocol;
    }
}

TEST(IrDialogRules, AnalysisFindsEachGeneratedProtocol)
{
    // Each generator is paired with the fields Analyse has to recover. The two Sharp rows differ
    // just in option1, which stands for the wide bursts.
    const struct { std::function<bool(CJyCmd46&)> make; int protocol; std::array<uint32_t, 4> fields; bool option1; } cases[] = {
        {[](CJyCmd46& c) { return c.GenerateNecCode(0, 255, 16, 239, true); }, kNec, {0, 255, 16, 239}, true},
        {[](CJyCmd46& c) { return c.GenerateSonyCode(1, 21); }, kSony12, {1, 21, 0, 0}, false},
        {[](CJyCmd46& c) { return c.GenerateSony15Code(200, 21); }, kSony15, {200, 21, 0, 0}, false},
        {[](CJyCmd46& c) { return c.GenerateSony20Code(5000, 21); }, kSony20, {5000, 21, 0, 0}, false},
        {[](CJyCmd46& c) { return c.GenerateSharpCode(3, 40, 2); }, kSharp, {3, 40, 2, 0}, false},
        {[](CJyCmd46& c) { return c.GenerateSharpWideCode(3, 40, 2); }, kSharp, {3, 40, 2, 0}, true},
        {[](CJyCmd46& c) { return c.GenerateRc5Code(5, 70); }, kRc5, {5, 70, 0, 0}, false},
        {[](CJyCmd46& c) { return c.GenerateRc6Code(4, 12); }, kRc6, {4, 12, 0, 0}, false},
    };
    for (const auto& c : cases) {
        CJyCmd46 cmd;
        ASSERT_TRUE(c.make(cmd));
        IrFields f = Analyse(cmd);
        EXPECT_EQ(f.protocol, c.protocol);
        EXPECT_EQ(f.field, c.fields) << c.protocol;
        EXPECT_EQ(f.option1, c.option1) << c.protocol;

        // Generate from the fields gives the same code back.
        CJyCmd46 again;
        // The round trip also depends on option1: if it were read wrongly, the fields would match
        // but the code would not.
        ASSERT_TRUE(Generate(again, f)) << c.protocol;
        EXPECT_EQ(again.m_code, cmd.m_code) << c.protocol;
        EXPECT_EQ(again.m_nFormat, cmd.m_nFormat);
    }
    CJyCmd46 none;
    EXPECT_EQ(Analyse(none).protocol, kUnknown);
    // Without a recognised protocol there is nothing to build, so Generate fails.
    EXPECT_FALSE(Generate(none, IrFields{}));
}

TEST(IrDialogRules, LayoutsAndTexts)
{
    // RC5 uses two fields, so the label of the third is empty.
    EXPECT_STREQ(Layout(kRc5).labels[2], "");
    EXPECT_STREQ(Layout(kNec).labels[3], "Data Code 2 (0-255)");
    EXPECT_STREQ(Layout(kSharp).option1, "Wide Bursts");
    EXPECT_FALSE(Layout(kUnknown).generate);
    EXPECT_STREQ(FormText(CJyCmd46::kFormatRc5), "Command is protocol based!");
    EXPECT_STREQ(FormText(0), "Command is timings based!");
    EXPECT_STREQ(ProtocolName(kSony20), "Sony 20 (SIRCS-20)");
    // A number that matches no protocol gets the fallback text instead of reading past the names.
    EXPECT_STREQ(ProtocolName(9), "Unknown/Not Recognized!");

    CJyCmd46 nec;
    nec.GenerateNecCode(1, 2, 3, 4, false);
    EXPECT_EQ(BurstInfoText(nec), "Smallest Burst: 560uS");
    EXPECT_EQ(BurstInfoText(CJyCmd46()), "Smallest Burst: Unknown");
}

TEST(IrDialogRules, PrefixAnswersMinimumTimeAndScope)
{
    // The range is 80 to 50000. A negative answer goes to the upper end, not the lower, as it
    // would if read as a large unsigned value.
    const struct { long long in; uint32_t out; } prefix[] = {
        {50, 80}, {0, 80}, {80, 80}, {81, 81}, {49999, 49999}, {50000, 50000}, {60000, 50000}, {-1, 50000}};
    for (const auto& p : prefix) EXPECT_EQ(ClampPrefixTime(p.in), p.out) << p.in;
    EXPECT_EQ(ParseWholeNumber("  1200"), 1200);
    EXPECT_EQ(ParseWholeNumber("x"), 0);

    // The sum is limited after the step: 254 + 4 = 258 becomes 255, and 1 - 10 = -9 becomes 0.
    EXPECT_EQ(StepMinOutputTime(254, 4), 255);
    EXPECT_EQ(StepMinOutputTime(1, -10), 0);
    EXPECT_EQ(FormatTenths(255), "25.5");

    // A long code: pan x total overflows 32 bits.
    ScopeWindow w = VisibleWindow(500, 1, 20000000);
    EXPECT_EQ(w.start, 20000000u);
    w = VisibleWindow(250, 4, 20000000);
    // Half the pan gives 250 x 20000000 / 500 = 10000000, and zoom 4 shows a quarter of the total,
    // 5000000.
    EXPECT_EQ(w.start, 10000000u);
    EXPECT_EQ(w.span, 5000000u);
}

TEST(IrDialogRules, TimingRepairsKeepTheirRules)
{
    // Optimize: 300/700 us bursts below 400 us grow to 400 us, spaces give
    // the time back; the carrier becomes 38 kHz.
    CJyCmd46 cmd;
    ASSERT_TRUE(cmd.SetIrTimings({300, 700, 300, 700, 300, 5000}, {}, 40000, false));
    ASSERT_TRUE(cmd.OptimizeForReceiver());
    IrTimes once, repeat;
    ASSERT_TRUE(cmd.DecodeIrTimings(once, repeat));
    EXPECT_EQ(once[0], 400u);
    // The space gives up the 100 us that the burst gained, so the pair still lasts 400 + 600 =
    // 1000 us.
    EXPECT_EQ(once[1], 600u);
    // The divisor is stored in two bytes, the high one first.
    EXPECT_EQ(cmd.m_code[3] << 8 | cmd.m_code[4], 211);   // the carrier divisor of 38 kHz
}

// ---- Delay and RS-232 dialogs ---------------------------------------------------------

TEST(DelayRules, ReadDelay)
{
    // Text in seconds becomes tenths, capped at 200. Anything that comes out as 0 keeps the
    // current value, which covers empty text, words and 0.04, too small for one tenth. The cap has
    // to apply before the value is narrowed to a byte, as 1e9 shows.
    const struct { const char* text; uint8_t current, out; } cases[] = {
        {"2.5", 7, 25}, {"0", 7, 7}, {"abc", 7, 7}, {"", 7, 7}, {"30", 7, 200},
        {"0.1", 7, 1}, {" 1.0", 7, 10}, {"20", 7, 200}, {"0.04", 7, 7}, {"1e9", 7, 200}};
    for (const auto& c : cases) EXPECT_EQ(DelayRules::ReadDelay(c.text, c.current), c.out) << c.text;
    // Stepping stops at 1, because a delay of 0 is not offered, and at 200 in the other direction.
    EXPECT_EQ(DelayRules::StepDelay(1, -1), 1);
    EXPECT_EQ(DelayRules::StepDelay(199, 50), 200);
}

TEST(SerialRules, FlagsAndChoices)
{
    using namespace SerialRules;
    uint8_t f1 = 0x04, f2 = 4;
    Choice shown = FromFlags(f1, f2);
    EXPECT_EQ(shown, (Choice{4, 1, 0, 0}));
    // The new choice means 19200 baud, 7 data bits, 2 stop bits and even parity. In the first flag
    // byte 0x04 for 8 data bits goes away, while 0x08 for the stop bits and 0x20 for the parity
    // come in, giving 0x28.
    ASSERT_TRUE(ApplyChoice(shown, Choice{5, 0, 1, 2}, f1, f2));
    EXPECT_EQ(f1, 0x28);
    EXPECT_EQ(f2, 5);
    EXPECT_EQ(BaudLabel(f2), "Baud: 19200");
    EXPECT_EQ(DataBitsLabel(f1), "Data Bits: 7");
    EXPECT_EQ(StopBitsLabel(f1), "Stop Bits: 2");
    EXPECT_EQ(ParityLabel(f1), "Parity: Even");

    // An unset choice never reaches the flags.
    for (Choice bad : {Choice{-1, 1, 0, 0}, Choice{2, -1, 0, 0}, Choice{2, 1, -1, 0}, Choice{2, 1, 0, -1}}) {
        uint8_t a = 0x28, b = 5;
        // One unset part refuses the whole choice, so the valid baud choice of 2 is not written
        // either.
        EXPECT_FALSE(ApplyChoice(shown, bad, a, b));
        EXPECT_EQ(a, 0x28);
        EXPECT_EQ(b, 5);
    }

    // A stored parity 3 shows as none and stays unless the parity changes.
    uint8_t p1 = 0x34, p2 = 2;
    EXPECT_EQ(ParityLabel(p1), "Parity: None");
    Choice three = FromFlags(p1, p2);
    EXPECT_EQ(three.parity, 0);
    Choice faster = three;
    faster.baud = 7;
    // ApplyChoice compares the choice with what was shown. The parity is 0 in both, so its stored
    // bits stay and just the baud rate changes.
    ASSERT_TRUE(ApplyChoice(three, faster, p1, p2));
    EXPECT_EQ(p1, 0x34);
    EXPECT_EQ(p2, 7);
    faster.parity = 1;
    ASSERT_TRUE(ApplyChoice(three, faster, p1, p2));
    // The parity now differs from the one shown, so 0x30 is replaced by 0x10 for odd, and with
    // 0x04 that makes 0x14.
    EXPECT_EQ(p1, 0x14);
}

TEST(SerialRules, ListsAndClamps)
{
    using namespace SerialRules;
    // The entries run from 0 to 50, which is the same upper end that LimitCharDelay enforces
    // below.
    EXPECT_EQ(CharDelayItems().size(), 51u);
    EXPECT_EQ(RespLengthItems().back(), "100");
    auto t = RespTimeoutItems();
    ASSERT_EQ(t.size(), 101u);
    EXPECT_EQ(t[0], "0.0");
    // The index is the stored value in tenths of a second, so entry 25 reads 2.5.
    EXPECT_EQ(t[25], "2.5");
    EXPECT_EQ(t[100], "10.0");

    CJyCmd47 g;
    // All three values lie past the end of their lists, but the call below brings just the
    // character delay back into range.
    g.m_nCharDelay = 60;
    g.m_nRespLength = 200;
    g.m_nRespTimeout = 101;
    LimitCharDelay(g);
    EXPECT_EQ(g.m_nCharDelay, 50);
    EXPECT_EQ(g.m_nRespLength, 200);   // kept until another entry is picked
    EXPECT_EQ(g.m_nRespTimeout, 101);
}

} // namespace
