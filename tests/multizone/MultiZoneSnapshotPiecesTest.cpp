// A multi-zone project's undo step reads back only the pieces of its
// snapshot that differ from the project as it stands. After every Undo and
// Redo the project must be exactly the one a whole read of that state gives:
// its file bytes, the copy of the working set in its unit, the modified mark.
// Selecting a key raises its use count (or adds a record) and going to
// another unit and back copies the key records anew, without an undo step;
// a step takes all that back like a whole read would, though it reuses the
// pieces of the last checkpoint or step that still match, and leaves the
// user on his unit and key.
// Also tests ControllerUnit.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/FakeServices.h"
#include "support/FamilyProject.h"
#include "support/LargestProject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

Bytes FileBytes(CQRV66Doc& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

Bytes UnitBytes(ControllerUnit& unit)
{
    return StoreToBytes([&](CArchive& ar) { unit.Serialize(ar); });
}

using Edit = std::function<void(CQRV66Doc&)>;

// Each edit ends with the undo step the documents take.
void Step(CQRV66Doc& doc, const Edit& edit)
{
    edit(doc);
    doc.SetModifiedFlag(true);
}

const Edit kMiddleKey = [](CQRV66Doc& d) {
    d.m_buttonBag.GetAt(d.m_buttonBag.GetSize() / 2)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(3)));
};
const Edit kFirstKeyGone = [](CQRV66Doc& d) { d.m_buttonBag.Remove(d.m_buttonBag.GetAt(0)); };
const Edit kNewKeyAtEnd = [](CQRV66Doc& d) {
    d.m_buttonBag.FindOrAdd(1, 2, 0, 0x70)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(7)));
};
const Edit kZoneRenamed = [](CQRV66Doc& d) { d.GetZones().back()->m_strName = "Renamed"; };
const Edit kOtherUnitKey = [](CQRV66Doc& d) {
    ControllerUnit& u = *d.GetUnits()[d.GetCurrentUnit() == 1 ? 0 : 1];
    u.m_keys.GetAt(u.m_keys.GetSize() - 1)->m_macro.RemoveAll();
};
const Edit kOtherUnitCurrent = [](CQRV66Doc& d) {
    d.SwitchToUnit(1);
    d.m_buttonBag.GetAt(1)->SetPriorityOff(true);
};
const Edit kClient = [](CQRV66Doc& d) { d.m_strClientName = "Another client"; };

struct Case {
    const char* name;
    std::vector<Edit> edits;
};

class PiecedUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        RegisterMultiZoneTemplates();
    }

    // A QRV-88 project of two linked units with keys in both.
    std::unique_ptr<CQRV66Doc> SmallTwoUnitProject()
    {
        auto doc = NewDocument<CQRV66Doc>("QRV-88 Project", services, profile.dir.File("small.jtp"));
        for (int z = 0; z < 3; ++z)
            for (int k = 0; k < 40; ++k)
                doc->m_buttonBag.FindOrAdd(z, k % 4, 0, k)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(k)));
        doc->SaveWorkingSetToUnit(0);
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->SaveWorkingSetToUnit(1);
        return doc;
    }

    // The project a whole read of `file` gives, taken to the unit the user
    // was on (a step keeps him there): its file bytes and the copy of the
    // working set in its unit.
    std::pair<Bytes, Bytes> StateInUnit(const std::string& type, const Bytes& file, int unit)
    {
        auto fresh = CreateDocument<CQRV66Doc>(type);
        CMemFile f = CMemFile::View(file);
        CArchive ar(f, CArchive::load);
        fresh->Serialize(ar);
        fresh->SwitchToUnit(unit);
        return {FileBytes(*fresh), UnitBytes(*fresh->GetUnit(fresh->GetCurrentUnit()))};
    }

    // `key`: the packed address of the key current before the step, 0 none.
    void Expect(CQRV66Doc& doc, const std::string& type, const std::vector<Bytes>& states, size_t at, uint32_t key,
                const std::string& where)
    {
        const auto [file, unitCopy] = StateInUnit(type, states[at], doc.GetCurrentUnit());
        ASSERT_EQ(FileBytes(doc), file) << where;
        EXPECT_EQ(UnitBytes(*doc.GetUnit(doc.GetCurrentUnit())), unitCopy) << where;
        EXPECT_EQ(doc.IsModified(), at != 0) << where;
        // The key stays current while the state has its record.
        EXPECT_EQ(doc.GetCurrentButtonData(), key ? doc.m_buttonBag.Lookup(key) : nullptr) << where;
    }

    // The edits one by one, then every Undo and every Redo there is, each
    // after one of the changes that take no undo step, in turn.
    void Run(CQRV66Doc& doc, const std::string& type, const Case& c)
    {
        ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
        doc.RestartHistory();
        std::vector<Bytes> states{FileBytes(doc)};
        for (const Edit& e : c.edits) {
            Step(doc, e);
            states.push_back(FileBytes(doc));
        }
        ASSERT_EQ(states.size(), c.edits.size() + 1);
        size_t at = states.size() - 1;
        int turn = 0;
        auto select = [&] {
            switch (turn++ % 6) {
            case 0:
            case 1: {
                // A use count raised in one run and then in another.
                const int n = doc.m_buttonBag.GetSize();
                const CButtonData* r = doc.m_buttonBag.GetAt(turn == 1 ? n / 3 : n - 1);
                doc.SelectButtonData(r->m_nZone, r->m_nSource, r->m_nTier, r->m_nKey);
                break;
            }
            case 2: doc.SelectButtonData(2, 1, 0, 0x7E); break;   // a key without a record
            case 3: {
                const int home = doc.GetCurrentUnit();
                ASSERT_TRUE(doc.SwitchToUnit(home == 0 ? 1 : 0));
                ASSERT_TRUE(doc.SwitchToUnit(home));
                break;
            }
            case 4: {
                // Changes no step recorded, which the step undoes with the
                // rest: a command put before those of a working key...
                CButtonData* r = doc.m_buttonBag.GetAt(doc.m_buttonBag.GetSize() / 2 + 1);
                r->m_macro.InsertAt(0, std::make_unique<CJyCmd42>(uint8_t(9)));
                break;
            }
            default: {
                // ... a key of another unit's command taken off, its flags changed.
                ControllerUnit& u = *doc.GetUnits()[doc.GetCurrentUnit() == 1 ? 0 : 1];
                CButtonData* r = u.m_keys.GetAt(u.m_keys.GetSize() / 2);
                if (r->m_macro.IsEmpty()) r->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(5)));
                else r->m_macro.Detach(r->m_macro.GetSize() - 1);
                r->SetPriorityOff(!r->IsPriorityOff());
            }
            }
        };
        auto current = [&] { return doc.GetCurrentButtonData() ? doc.GetCurrentButtonData()->GetPackedKey() : 0u; };
        while (doc.CanUndo()) {
            select();
            const uint32_t key = current();
            doc.OnEditUndo();
            --at;
            Expect(doc, type, states, at, key, std::string(c.name) + ": undo to state " + std::to_string(at));
        }
        EXPECT_EQ(at, states.size() - 1 - std::min<size_t>(c.edits.size(), CSnapshotUndo::kUndoLevels)) << c.name;
        while (doc.CanRedo()) {
            select();
            const uint32_t key = current();
            doc.OnEditRedo();
            ++at;
            Expect(doc, type, states, at, key, std::string(c.name) + ": redo to state " + std::to_string(at));
        }
        EXPECT_EQ(at, states.size() - 1) << c.name;
        // Saved here: this state is now the unmodified one.
        ASSERT_TRUE(doc.OnSaveDocument(doc.GetPathName()));
        doc.OnEditUndo();
        EXPECT_TRUE(doc.IsModified()) << c.name;
        doc.OnEditRedo();
        EXPECT_FALSE(doc.IsModified()) << c.name;
        EXPECT_EQ(FileBytes(doc), states.back()) << c.name;
    }

    TempProfile profile;
    FakeServices services;
};

const std::vector<Case> kCases = {
    {"working keys, zones and another unit", {kMiddleKey, kFirstKeyGone, kZoneRenamed, kOtherUnitKey}},
    {"a key added, the current unit and the header", {kNewKeyAtEnd, kOtherUnitCurrent, kMiddleKey, kClient}},
    {"more edits than undo levels", {kMiddleKey, kClient, kOtherUnitKey, kMiddleKey, kFirstKeyGone, kNewKeyAtEnd}},
};

TEST_F(PiecedUndo, LargestProjectStepsGiveEachStateExactly)
{
    for (const Case& c : kCases) {
        std::unique_ptr<CQRV66Doc> doc = MakeLargestQrv66Project(profile, services);
        Run(*doc, "QRV-66 Project", c);
    }
}

TEST_F(PiecedUndo, OtherModelsStepsGiveEachStateExactly)
{
    for (const Case& c : kCases) {
        std::unique_ptr<CQRV66Doc> doc = SmallTwoUnitProject();
        Run(*doc, "QRV-88 Project", c);
    }
}

} // namespace
