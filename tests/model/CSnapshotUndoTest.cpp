// An undo or redo step reads the snapshot into the records and commands of
// the state it leaves. Every step must give the same document as a fresh
// read of that snapshot: contents, classes, the index by key address.
// Also tests CMacro and ObjectRecycler.
#include "commands/CJyCmd42.h"
#include "commands/CJyCmd45.h"
#include "commands/CJyCmd46.h"
#include "commands/CJyCmd4B.h"
#include "model/ProjectFixture.h"

#include <functional>

namespace {

std::unique_ptr<CJyCommand> Delay(uint8_t d, const std::string& brand = {})
{
    auto c = std::make_unique<CJyCmd42>(d);
    c->m_strBrand = brand;
    return c;
}

std::unique_ptr<CJyCommand> Ir(uint8_t carrier, Bytes code)
{
    auto c = std::make_unique<CJyCmd46>();
    c->m_nCarrier = carrier;
    c->m_code = std::move(code);
    c->m_strName = std::string(300, 'n');   // a long text: the field-by-field path
    return c;
}

std::unique_ptr<CJyCommand> Wrapped(uint8_t condition, std::unique_ptr<CJyCommand> child)
{
    auto c = std::make_unique<CJyCmd4B>();
    c->m_nCondition = condition;
    c->m_nState = 1;
    c->SetChild(std::move(child));
    return c;
}

std::unique_ptr<CJyCommand> Compact(uint8_t p1)
{
    auto c = std::make_unique<CJyCmd45>();
    c->m_p1 = p1;
    c->m_strModel = "RX-" + std::to_string(p1);
    c->m_nTargetAddress = 3;
    c->m_nSubAddress = 9;
    return c;
}

CButtonData* Key(CJyDocument& d, int zone, int source, int tier, int key, uint8_t uses = 1, bool priorityOff = false)
{
    CButtonData* r = d.m_buttonBag.FindOrAdd(zone, source, tier, key);
    r->m_nUseCount = uses;
    r->SetPriorityOff(priorityOff);
    return r;
}

void ExpectSameCommand(const CJyCommand& a, const CJyCommand& b, const std::string& where)
{
    ASSERT_EQ(a.GetRuntimeClass(), b.GetRuntimeClass()) << where;
    EXPECT_EQ(a.GetName(), b.GetName()) << where;
    EXPECT_EQ(a.m_strName, b.m_strName) << where;
    EXPECT_EQ(a.m_strBrand, b.m_strBrand) << where;
    EXPECT_EQ(a.m_strComponent, b.m_strComponent) << where;
    EXPECT_EQ(a.m_strModel, b.m_strModel) << where;
    EXPECT_EQ(a.m_nTargetAddress, b.m_nTargetAddress) << where;
    EXPECT_EQ(a.m_nSubAddress, b.m_nSubAddress) << where;
    EXPECT_EQ(a.GetOpcode(), b.GetOpcode()) << where;
    EXPECT_EQ(a.EncodedBytes(), b.EncodedBytes()) << where;
}

// The bag of `d` against that of a document read fresh from the same bytes.
void ExpectSameBag(const CJyDocument& d, const CJyDocument& fresh, const std::string& where)
{
    const auto& got = d.m_buttonBag.Records();
    const auto& want = fresh.m_buttonBag.Records();
    ASSERT_EQ(got.size(), want.size()) << where;
    for (size_t i = 0; i < got.size(); ++i) {
        const CButtonData& g = *got[i];
        const CButtonData& w = *want[i];
        const std::string at = where + ", record " + std::to_string(i);
        EXPECT_EQ(g.GetPackedKey(), w.GetPackedKey()) << at;
        EXPECT_EQ(g.m_nUseCount, w.m_nUseCount) << at;
        EXPECT_EQ(g.m_dwFlags, w.m_dwFlags) << at;
        ASSERT_EQ(g.m_macro.GetSize(), w.m_macro.GetSize()) << at;
        for (int c = 0; c < g.m_macro.GetSize(); ++c)
            ExpectSameCommand(*g.m_macro.GetAt(c), *w.m_macro.GetAt(c), at + ", command " + std::to_string(c));
        // The index leads where the fresh one does (the later of two
        // records of one address).
        CButtonData* viaIndex = d.m_buttonBag.Find(w.m_nZone, w.m_nSource, w.m_nTier, w.m_nKey);
        CButtonData* freshIndex = fresh.m_buttonBag.Find(w.m_nZone, w.m_nSource, w.m_nTier, w.m_nKey);
        ASSERT_NE(viaIndex, nullptr) << at;
        const auto pos = [](const CButtonBag& bag, const CButtonData* r) {
            for (int k = 0; k < bag.GetSize(); ++k)
                if (bag.GetAt(k) == r) return k;
            return -1;
        };
        EXPECT_EQ(pos(d.m_buttonBag, viaIndex), pos(fresh.m_buttonBag, freshIndex)) << at;
    }
}

Bytes Store(CJyDocument& d)
{
    return StoreToBytes([&](CArchive& ar) { d.Serialize(ar); });
}

class UndoReloadTest : public ProjectTest {};

TEST_F(UndoReloadTest, EveryStepEqualsAFreshReadOfItsSnapshot)
{
    CTestDoc* d = NewDoc();
    d->CheckPoint();

    // Each change differs from the one before in the ways a reuse could go
    // wrong: commands of other classes at the same places, more and fewer
    // records and commands, a wrapper's child, a second record of one
    // address, long texts.
    const std::vector<std::function<void(CTestDoc&)>> changes = {
        [](CTestDoc& doc) {
            Key(doc, 0, 0, 0, 1)->m_macro.Add(Delay(5, "Sony"));
            Key(doc, 0, 0, 0, 1)->m_macro.Add(Wrapped(1, Delay(7)));
            Key(doc, 0, 0, 0, 2, 3, true)->m_macro.Add(Compact(4));
            Key(doc, 1, 2, 0, 3);
        },
        [](CTestDoc& doc) {
            CButtonData* a = doc.m_buttonBag.Find(0, 0, 0, 1);
            a->m_macro.Move(1, 0);                       // the wrapper first now
            a->m_macro.Add(Ir(16, {1, 2, 3, 4, 5}));
            doc.m_buttonBag.Remove(doc.m_buttonBag.Find(0, 0, 0, 2));
            auto twin = std::make_unique<CButtonData>();
            twin->m_nZone = 1;
            twin->m_nSource = 2;
            twin->m_nTier = 0;
            twin->m_nKey = 3;
            twin->m_macro.Add(Delay(9));
            doc.m_buttonBag.Add(std::move(twin));     // the later of two records of 1/2/0/3
            Key(doc, 4, 0, kEventTier, 7)->m_macro.Add(Compact(8));
        },
        [](CTestDoc& doc) {
            doc.m_buttonBag.RemoveMatching(0, 0);     // everything
            CButtonData* r = Key(doc, 2, 2, 1, 200, 2);
            for (uint8_t i = 0; i < 6; ++i) r->m_macro.Add(i % 2 ? Delay(i) : Compact(i));
        },
        [](CTestDoc& doc) {
            for (int k = 0; k < 40; ++k) {
                CButtonData* r = Key(doc, k % 3, k % 5, 0, k);
                r->m_macro.Add(k % 4 ? Delay(uint8_t(k), k % 2 ? "Brand" : "") : Ir(uint8_t(k), Bytes(size_t(k), 0x5A)));
            }
        },
    };
    std::vector<Bytes> states{Store(*d)};
    for (const auto& change : changes) {
        change(*d);
        d->value++;
        d->SetModifiedFlag(true);
        states.push_back(Store(*d));
    }
    ASSERT_EQ(d->UndoCount(), 5);

    auto check = [&](size_t state, const std::string& where) {
        EXPECT_EQ(Store(*d), states[state]) << where;
        CTestDoc* fresh = NewDoc();
        CMemFile file = CMemFile::View(states[state]);
        CArchive ar(file, CArchive::load);
        fresh->Serialize(ar);
        ExpectSameBag(*d, *fresh, where);
    };
    for (size_t s = states.size() - 1; s > 0; --s) {
        d->OnEditUndo();
        check(s - 1, "undo to state " + std::to_string(s - 1));
    }
    for (size_t s = 1; s < states.size(); ++s) {
        d->OnEditRedo();
        check(s, "redo to state " + std::to_string(s));
    }
    // Twice over, so that the objects read into were themselves read into.
    for (int round = 0; round < 2; ++round) {
        d->OnEditUndo();
        d->OnEditUndo();
        check(states.size() - 3, "round " + std::to_string(round));
        d->OnEditRedo();
        d->OnEditRedo();
        check(states.size() - 1, "round " + std::to_string(round));
    }
    // Checkpoints past the undo levels write where dropped snapshots lay,
    // larger ones among them: each holds its own bytes and nothing more.
    for (int k = 0; k < 8; ++k) {
        if (k == 4) d->m_buttonBag.RemoveMatching(0, 0);
        d->value++;
        d->SetModifiedFlag(true);
        ASSERT_NE(d->CurrentSnapshot(), nullptr);
        EXPECT_EQ(*d->CurrentSnapshot(), Store(*d)) << "checkpoint " << k;
    }
    d->OnEditUndo();
    EXPECT_EQ(Store(*d).size(), d->CurrentSnapshot()->size());
}

TEST_F(UndoReloadTest, ASnapshotReadThatFailsLeavesWhatItReadFindable)
{
    CTestDoc* d = NewDoc();
    Key(*d, 0, 0, 0, 1)->m_macro.Add(Delay(1));
    d->CheckPoint();
    Key(*d, 0, 0, 0, 2)->m_macro.Add(Delay(2));
    d->SetModifiedFlag(true);

    // A snapshot cut short in its last command: the read fails half way.
    Bytes cut = Store(*d);
    cut.resize(cut.size() - 8);
    CMemFile file = CMemFile::View(cut);
    CArchive ar(file, CArchive::load);
    ObjectRecycler spare;
    d->m_buttonBag.GiveRecordsTo(spare);
    ar.SetRecycler(&spare);
    d->DeleteContents();
    EXPECT_THROW(d->Serialize(ar), CArchiveException);

    // What was read stays consistent: records found through the index are
    // the bag's own, and new ones are added and found.
    for (const auto& r : d->m_buttonBag.Records())
        EXPECT_EQ(d->m_buttonBag.Find(r->m_nZone, r->m_nSource, r->m_nTier, r->m_nKey), r.get());
    CButtonData* added = d->m_buttonBag.FindOrAdd(3, 3, 0, 3);
    EXPECT_EQ(d->m_buttonBag.Find(3, 3, 0, 3), added);
    EXPECT_EQ(added->m_macro.GetSize(), 0);
}

} // namespace
