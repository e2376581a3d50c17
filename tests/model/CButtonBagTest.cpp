// Also tests CButtonData.
#include "model/CButtonBag.h"
#include "model/TestCommand.h"
#include "platform/concurrency/DeferredRelease.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace {

Bytes StoreBag(CButtonBag& bag) { return StoreToBytes([&](CArchive& ar) { bag.Serialize(ar); }); }

// The name given to the archive is the one a CArchiveException carries, which the test of damaged
// records checks.
void LoadBag(CButtonBag& bag, const Bytes& b)
{
    CMemFile f(b);
    CArchive ar(f, CArchive::load, "Home_401.jtp");
    bag.Serialize(ar);
}

// The command data of CTestCmd: base fields (version, four empty strings,
// target and sub-address) and the value byte.
Bytes TestCmdData(uint8_t v) { return Cat({Hex("01 00 00 00 00 00 00"), Bytes{v}}); }

// From the top, zone takes 5 bits, source 5, tier 4 and key 9, 23 in all. Zone 1, source 2, tier
// 15, key 0x30 gives 0x40000 + 0x4000 + 0x1E00 + 0x30 = 0x45E30.
TEST(ButtonKey, PackingMasksEveryPart)
{
    const struct { int zone, source, tier, key; uint32_t packed; } cases[] = {
        {1, 2, 15, 0x30, 0x45E30},
        {0xFF, 0xFF, 0xFF, 0xFFFF, 0x7FFFFF},   // "none" parts pack as all ones
        {0xFF, 0, 0, 0, 0x7C0000},
        {3, 0, 0, 0, 0xC0000},
        {0, 0, 0, 0x1FF, 0x1FF},
        {4, 5, 1, 0x200, MakeButtonKey(4, 5, 1, 0)},   // key 0x200 packs as key 0
        {-1, -1, -1, -1, 0x7FFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeButtonKey(c.zone, c.source, c.tier, c.key), c.packed) << c.zone << "," << c.key;
    }
    uint8_t z, s, t;
    uint16_t k;
    ASSERT_TRUE(SplitButtonKey(0x45E30, z, s, t, k));
    EXPECT_EQ(std::tuple(z, s, t, k), std::tuple(uint8_t(1), uint8_t(2), uint8_t(15), uint16_t(0x30)));
    // Packing loses the bits it masks: a zone or source of 0xFF comes back as 31, not 255, and a
    // key of 0xFFFF as 0x1FF.
    SplitButtonKey(0xFF800000u | 0x7FFFFF, z, s, t, k);   // bits above 22 are ignored
    EXPECT_EQ(std::tuple(z, s, t, k), std::tuple(uint8_t(31), uint8_t(31), uint8_t(15), uint16_t(0x1FF)));
    // Going the other way loses nothing: a value within the 23 bits splits and packs back to
    // itself.
    for (uint32_t p : {0u, 0x45E30u, 0x123456u, 0x7FFFFFu}) {
        SplitButtonKey(p, z, s, t, k);
        EXPECT_EQ(MakeButtonKey(z, s, t, k), p);
    }
}

TEST(ButtonData, PriorityFlagBitZeroMeansOff)
{
    CButtonData d;
    EXPECT_FALSE(d.IsPriorityOff());
    // The top bit is set beforehand to show that switching bit 0 on and off leaves the other flags
    // alone.
    d.m_dwFlags = 0x80000000u;
    d.SetPriorityOff(true);
    EXPECT_EQ(d.m_dwFlags, 0x80000001u);
    EXPECT_TRUE(d.IsPriorityOff());
    d.SetPriorityOff(false);
    EXPECT_EQ(d.m_dwFlags, 0x80000000u);
}

TEST(ButtonBag, FileLayoutIsFieldByField)
{
    CButtonBag bag;
    CButtonData* r = bag.FindOrAdd(2, 1, 2, 0x30);
    r->m_dwFlags = 1;
    r->m_macro.Add(TestCmd(0x07));
    r->m_macro.Add(TestCmd(0x08));
    bag.FindOrAdd(0xFF, 0xFF, 15, 3);
    // Numbers are little-endian, so key 0x30 is stored as 30 00. A record is 11 bytes, followed by
    // its macro. The first command carries a new-class tag (FF FF), schema 1, name length 8 and
    // the name; the second refers back to class index 1 as 0x8001.
    const Bytes expected = Cat({
        Hex("01 02 00 00 00"),                                   // bag version, count
        Hex("01 01 02 01 02 30 00 01 00 00 00"),                 // record: use 1, zone 2, source 1, tier 2, key 0x30, flags 1
        Hex("01 02 00 00 00"),                                   // macro version, count
        Hex("FF FF 01 00 08 00"), Str("CTestCmd"), TestCmdData(7),
        Hex("01 80"), TestCmdData(8),                            // the class seen before: 0x8000 | its index
        Hex("01 01 FF FF 0F 03 00 00 00 00 00"),                 // event record without commands
        Hex("01 00 00 00 00"),
    });
    EXPECT_EQ(ToHex(StoreBag(bag)), ToHex(expected));

    CButtonBag back;
    LoadBag(back, expected);
    ASSERT_EQ(back.GetSize(), 2);
    CButtonData* b = back.Find(2, 1, 2, 0x30);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsPriorityOff());
    ASSERT_EQ(b->m_macro.GetSize(), 2);
    EXPECT_EQ(static_cast<CTestCmd*>(b->m_macro.GetAt(1))->value, 8);
    // Lookup takes the packed address, where zone and source 0xFF shrink to 31, yet the record
    // keeps the full bytes: the store below must write FF FF again.
    EXPECT_EQ(back.Lookup(MakeButtonKey(0xFF, 0xFF, 15, 3)), back.GetAt(1));
    EXPECT_EQ(StoreBag(back), expected);
}

TEST(ButtonBag, DuplicateAddressesKeepBothAndIndexTheLater)
{
    // Two records for zone 1, source 2, tier 0, key 7, differing in the use count (5 and 9), so
    // the count tells which one a lookup found. The last five bytes of each are an empty macro.
    const Bytes rec = Hex("01 05 01 02 00 07 00 00 00 00 00 01 00 00 00 00");
    const Bytes rec2 = Hex("01 09 01 02 00 07 00 00 00 00 00 01 00 00 00 00");
    const Bytes file = Cat({Hex("01 02 00 00 00"), rec, rec2});
    CButtonBag bag;
    LoadBag(bag, file);
    ASSERT_EQ(bag.GetSize(), 2);
    EXPECT_EQ(bag.Find(1, 2, 0, 7), bag.GetAt(1));
    EXPECT_EQ(bag.Find(1, 2, 0, 7)->m_nUseCount, 9);
    EXPECT_EQ(StoreBag(bag), file);
    // Deleting the later one makes the earlier one reachable again.
    bag.Remove(bag.GetAt(1));
    EXPECT_EQ(bag.Find(1, 2, 0, 7)->m_nUseCount, 5);
}

TEST(ButtonBag, FindOrAddCountsUses)
{
    CButtonBag bag;
    CButtonData* a = bag.FindOrAdd(1, 2, 0, 5);
    EXPECT_EQ(bag.FindOrAdd(1, 2, 0, 5), a);
    EXPECT_EQ(bag.GetSize(), 1);
    EXPECT_EQ(a->m_nUseCount, 2);
    // The count is a single byte, so one more use takes 255 to 0.
    a->m_nUseCount = 255;
    bag.FindOrAdd(1, 2, 0, 5);
    EXPECT_EQ(a->m_nUseCount, 0);   // wraps
    EXPECT_EQ(bag.Find(1, 2, 0, 6), nullptr);
    EXPECT_EQ(bag.Find(1, 2, 1, 5), nullptr);
}

// Three zones, three tiers and two keys make 18 records with one command each. The zone loop is
// outermost, so zone 0 has indexes 0 to 5, zone 3 has 6 to 11 and zone 4 has 12 to 17. A command's
// value is zone * 16 + key, for example 0x41 for zone 4, key 1.
class FilledBag : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int zone : {0, 3, 4})
            for (int tier : {0, 1, 15})
                for (int key : {1, 2}) bag.FindOrAdd(zone, 2, tier, key)->m_macro.Add(TestCmd(uint8_t(zone * 16 + key)));
    }
    int CommandsLeft() const
    {
        int n = 0;
        for (const auto& r : bag.Records()) n += r->m_macro.GetSize();
        return n;
    }
    CButtonBag bag;
};

TEST_F(FilledBag, ClearMacrosMatchesEveryPartAndKeepsRecords)
{
    // A part of -1 matches any value. Zone 3 with tier 1 leaves the two keys, so 2 of the 18
    // commands go.
    bag.ClearMacros(3, -1, 1, -1);
    EXPECT_EQ(CommandsLeft(), 16);
    EXPECT_TRUE(bag.Find(3, 2, 1, 1)->m_macro.IsEmpty());
    EXPECT_FALSE(bag.Find(3, 2, 0, 1)->m_macro.IsEmpty());
    bag.ClearMacros(-1, -1, -1, -1);
    EXPECT_EQ(CommandsLeft(), 0);
    EXPECT_EQ(bag.GetSize(), 18);
}

TEST_F(FilledBag, RemoveMatchingDeletesOneZone)
{
    // The second argument is a mask of the address bits to compare. Packing 0xFF as the zone alone
    // sets just the five zone bits (0x7C0000), so the zeros given for source, tier and key play no
    // part and all 6 records of zone 3 go.
    bag.RemoveMatching(MakeButtonKey(3, 0, 0, 0), MakeButtonKey(0xFF, 0, 0, 0));
    EXPECT_EQ(bag.GetSize(), 12);
    for (const auto& r : bag.Records()) EXPECT_NE(r->m_nZone, 3);
    EXPECT_EQ(bag.Find(3, 2, 0, 1), nullptr);
    EXPECT_NE(bag.Find(4, 2, 15, 2), nullptr);
    EXPECT_EQ(bag.GetAt(6)->m_nZone, 4);   // order of the others kept
    // With each mask bit set the whole address must match, so a single record goes.
    bag.RemoveMatching(MakeButtonKey(4, 2, 15, 2), 0xFFFFFFFF);
    EXPECT_EQ(bag.GetSize(), 11);
    EXPECT_EQ(bag.Find(4, 2, 15, 2), nullptr);
}

TEST_F(FilledBag, CopyMatchingIgnoresTheTierAndClones)
{
    CButtonBag dest;
    // A record already in the destination shows that the copy replaces the content instead of
    // adding to it.
    dest.FindOrAdd(9, 9, 9, 9);
    bag.CopyMatchingTo(dest, 4, 2, 0, 1);
    ASSERT_EQ(dest.GetSize(), 3);   // tiers 0, 1 and 15
    EXPECT_EQ(dest.Find(9, 9, 9, 9), nullptr);
    CButtonData* c = dest.Find(4, 2, 15, 1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->m_macro.GetSize(), 1);
    // The commands are clones: equal in value but separate objects, so each bag can free its own.
    EXPECT_NE(c->m_macro.GetAt(0), bag.Find(4, 2, 15, 1)->m_macro.GetAt(0));
    EXPECT_EQ(static_cast<CTestCmd*>(c->m_macro.GetAt(0))->value, 0x41);

    CButtonBag all;
    all.CopyFrom(bag);
    EXPECT_EQ(StoreBag(all), StoreBag(bag));
}

TEST(ButtonBag, DamagedRecordsAreRefused)
{
    // Offsets used below: bag version at 0, record count at 1, record version at 5, macro version
    // at 16, command count at 17, class tag at 21.
    const Bytes good = Cat({Hex("01 01 00 00 00"), Hex("01 01 02 01 02 30 00 00 00 00 00"), Hex("01 01 00 00 00"),
                            Hex("FF FF 01 00 08 00"), Str("CTestCmd"), TestCmdData(7)});
    {
        CButtonBag bag;
        LoadBag(bag, good);
        EXPECT_EQ(bag.GetSize(), 1);
    }
    // Each shorter prefix, the empty one included, has to throw; none may load as a smaller bag.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CButtonBag bag;
        EXPECT_THROW(LoadBag(bag, Bytes(good.begin(), good.begin() + cut)), CArchiveException) << cut;
    }
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // The huge counts (0x7FFFFFFF records, 0xFFFFFFFF commands) have next to no data behind them.
    // The last case names a class the archive can create but that is no command, so the type has
    // to be checked as well as the tag.
    const Bytes cases[] = {
        with(0, 2),                      // bag version
        with(5, 0),                      // record version
        with(16, 2),                     // macro version
        Hex("01 FF FF FF 7F"),           // huge record count
        Cat({Hex("01 01 00 00 00 01 01 02 01 02 30 00 00 00 00 00 01 FF FF FF FF 00 00")}),   // huge command count
        Cat({Hex("01 01 00 00 00 01 01 02 01 02 30 00 00 00 00 00 01 01 00 00 00 00 00")}),   // null command
        Cat({Hex("01 01 00 00 00 01 01 02 01 02 30 00 00 00 00 00 01 01 00 00 00"),             // a key record as command
             Hex("FF FF 01 00 0B 00"), Str("CButtonData")}),
    };
    for (const auto& b : cases) {
        CButtonBag bag;
        // Caught by hand because the file name inside the exception is checked too. An exception
        // of another type, such as a failed allocation, escapes and fails the test.
        try {
            LoadBag(bag, b);
            ADD_FAILURE() << ToHex(b);
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_strFileName, "Home_401.jtp");
        }
    }
}

TEST(Macro, EditingKeepsOwnershipAndOrder)
{
    CMacro m;
    for (uint8_t v = 1; v <= 4; ++v) m.Add(TestCmd(v));
    // Values by step: 1234 becomes 2341 after the move, 29341 after the insert, 2941 once 3 is
    // detached, and 941 after the first is removed. Move's target is thus the index the command
    // ends up at.
    m.Move(0, 3);
    m.InsertAt(1, TestCmd(9));
    std::unique_ptr<CJyCommand> taken = m.Detach(2);
    m.RemoveAt(0);
    std::string order;
    for (const auto& c : m.Commands()) order += char('0' + static_cast<CTestCmd*>(c.get())->value);
    EXPECT_EQ(order, "941");
    EXPECT_EQ(static_cast<CTestCmd*>(taken.get())->value, 3);
    EXPECT_EQ(m.GetAt(3), nullptr);
    CMacro copy;
    // The 5 already in the target must vanish: CopyTo replaces, so the size is 3 and not 4.
    copy.Add(TestCmd(5));
    m.CopyTo(copy);
    ASSERT_EQ(copy.GetSize(), 3);
    EXPECT_NE(copy.GetAt(0), m.GetAt(0));
    EXPECT_TRUE(copy.GetAt(2)->IsEqual(*m.GetAt(2), false));
}

} // namespace

namespace {
// Counts its own destruction.
class CountedCmd : public CTestCmd {
public:
    // Keeps only the address of the counter, so the counter has to outlive the command; the tests
    // declare it before the bag.
    explicit CountedCmd(int* freed) : m_freed(freed) {}
    ~CountedCmd() override { ++*m_freed; }

private:
    int* m_freed;
};

// 1,000 records with 0 to 3 commands each; answers the number of commands.
int FillCounted(CButtonBag& bag, int* freed)
{
    int commands = 0;
    for (int i = 0; i < 1000; ++i) {
        CButtonData* r = bag.FindOrAdd(i % 8, i / 8 % 8, 0, i);
        // The inner loop adds 0, 1, 2 and 3 commands in turn, 6 per four steps, so 1000 steps add
        // 1500.
        for (int k = 0; k < i % 4; ++k, ++commands) r->m_macro.Add(std::make_unique<CountedCmd>(freed));
    }
    return commands;
}
} // namespace

TEST(ButtonBag, ItsRecordsAreFreedWholeHoweverTheyGo)
{
    {
        SCOPED_TRACE("with the bag");
        int freed = 0;
        int commands = 0;
        {
            CButtonBag bag;
            commands = FillCounted(bag, &freed);
        }
        // Equality catches both a leak (too few) and a double release (too many).
        EXPECT_EQ(freed, commands);
    }
    {
        SCOPED_TRACE("in runs, to the end");
        int freed = 0;
        CButtonBag bag;
        const int commands = FillCounted(bag, &freed);
        // Taking the records empties the bag at once but frees nothing; they now belong to this
        // object.
        CButtonRecordsToFree records(bag.TakeRecords());
        EXPECT_EQ(bag.GetSize(), 0);
        // FreeSome answers true while records are left, so the call that ends the loop also does
        // work. Starting at 1 counts that last run.
        int steps = 1, before = 0;
        while (records.FreeSome()) {
            EXPECT_GT(freed, before);   // every run frees something
            EXPECT_LT(freed, commands);
            before = freed;
            ++steps;
        }
        EXPECT_EQ(freed, commands);
        EXPECT_GT(steps, 1);
        EXPECT_FALSE(records.FreeSome());
    }
    {
        SCOPED_TRACE("one run, then the rest at once, moved in between");
        int freed = 0;
        CButtonBag bag;
        const int commands = FillCounted(bag, &freed);
        {
            CButtonRecordsToFree records(bag.TakeRecords());
            EXPECT_TRUE(records.FreeSome());
            CButtonRecordsToFree moved(std::move(records));
            // The moved-from object has nothing left to free. The new owner's destructor then
            // frees the rest in one go at the end of this scope.
            EXPECT_FALSE(records.FreeSome());
        }
        EXPECT_EQ(freed, commands);
    }
    {
        SCOPED_TRACE("handed over to be freed later");
        int freed = 0;
        CButtonBag bag;
        const int commands = FillCounted(bag, &freed);
        // Empties the queue first, so that work left by other tests cannot upset the pending count
        // of 1.
        DeferredRelease::ReleaseNow();
        DeferredRelease::Later(CButtonRecordsToFree(bag.TakeRecords()));
        EXPECT_EQ(DeferredRelease::Pending(), 1u);
        EXPECT_EQ(freed, 0);
        // Even a time budget of zero frees one run, so repeated calls make progress; true means
        // that more is waiting.
        EXPECT_TRUE(DeferredRelease::ReleaseSome(std::chrono::microseconds(0)));   // one run only
        EXPECT_GT(freed, 0);
        EXPECT_LT(freed, commands);
        DeferredRelease::ReleaseNow();
        EXPECT_EQ(freed, commands);
    }
}
