// A read leaves the current unit's copy of the working set to be made when
// first asked for: whoever asks, and whichever way the user leaves the unit,
// sees the unit exactly as the file held it, edits included.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/FakeServices.h"
#include "support/FamilyProject.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

Bytes FileBytes(CQRV66Doc& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

Bytes UnitBytes(const ControllerUnit& unit)
{
    return StoreToBytes([&](CArchive& ar) { const_cast<ControllerUnit&>(unit).Serialize(ar); });
}

class UnitCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        RegisterMultiZoneTemplates();
        // Two units with different keys; the file is written on unit 1.
        auto doc = NewDocument<CQRV66Doc>("QRV-66 Project", services, profile.dir.File("two.jtp"));
        for (int k = 0; k < 20; ++k) doc->m_buttonBag.FindOrAdd(0, k % 4, 0, k)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(k)));
        doc->SaveWorkingSetToUnit(0);
        doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
        doc->m_buttonBag.FindOrAdd(2, 1, 0, 30)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(99)));
        doc->m_nCodeGroup = 3;
        doc->SaveWorkingSetToUnit(1);
        doc->SetCurrentUnit(1);
        file = FileBytes(*doc);
        unit0 = UnitBytes(*doc->GetUnit(0));
        unit1 = UnitBytes(*doc->GetUnit(1));
    }

    std::unique_ptr<CQRV66Doc> Read()
    {
        auto doc = CreateDocument<CQRV66Doc>("QRV-66 Project");
        CMemFile f = CMemFile::View(file);
        CArchive ar(f, CArchive::load);
        doc->Serialize(ar);
        return doc;
    }

    TempProfile profile;
    FakeServices services;
    Bytes file, unit0, unit1;
};

TEST_F(UnitCopy, AskedForOrLeftTheUnitIsTheFilesUnit)
{
    {
        auto doc = Read();
        ASSERT_EQ(doc->GetCurrentUnit(), 1);
        EXPECT_EQ(FileBytes(*doc), file);
        EXPECT_EQ(UnitBytes(*doc->GetUnit(1)), unit1);
        EXPECT_EQ(UnitBytes(*doc->GetUnits()[1]), unit1);
    }
    {
        auto doc = Read();
        ASSERT_TRUE(doc->SwitchToUnit(0));
        EXPECT_EQ(UnitBytes(*doc->GetUnit(1)), unit1);
        EXPECT_EQ(UnitBytes(*doc->GetUnit(0)), unit0);
        ASSERT_TRUE(doc->SwitchToUnit(1));
        EXPECT_EQ(FileBytes(*doc), file);
    }
    {
        // Loading the current unit again keeps the working set as read.
        auto doc = Read();
        doc->LoadUnitIntoWorkingSet(1);
        EXPECT_EQ(FileBytes(*doc), file);
        EXPECT_EQ(UnitBytes(*doc->GetUnit(1)), unit1);
    }
}

TEST_F(UnitCopy, EditsBeforeTheCopyIsMadeGoWithTheUnit)
{
    auto doc = Read();
    doc->m_buttonBag.FindOrAdd(1, 0, 0, 5);
    const Bytes edited = FileBytes(*doc);
    ASSERT_NE(edited, file);
    ASSERT_TRUE(doc->SwitchToUnit(0));
    EXPECT_NE(doc->m_buttonBag.Find(0, 0, 0, 0), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(1, 0, 0, 5), nullptr);
    ASSERT_TRUE(doc->SwitchToUnit(1));
    EXPECT_NE(doc->m_buttonBag.Find(1, 0, 0, 5), nullptr);
    EXPECT_EQ(doc->m_nCodeGroup, 3);
    EXPECT_EQ(FileBytes(*doc), edited);
}

} // namespace
