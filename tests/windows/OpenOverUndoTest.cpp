// File > Open over a project, then the first change and Undo: the project is
// exactly the one the file holds again, unmodified, on whichever unit the
// file was written, also when the user went to another unit in between.
#include "WindowsTestSupport.h"

#include "commands/Commands.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

Bytes FileBytes(CQRV66Doc& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

class OpenOverUndo : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    // B: two units with keys of their own, saved while on `unit`; answers its path.
    std::string SavedTwoUnitProject(int unit)
    {
        auto* b = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp");
        if (!b) return {};
        for (int k = 0; k < 12; ++k) b->m_buttonBag.FindOrAdd(0, k % 3, 0, k)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(k)));
        b->SaveWorkingSetToUnit(0);
        b->GetUnits().push_back(std::make_unique<ControllerUnit>());
        b->m_buttonBag.FindOrAdd(1, 2, 0, 40)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(77)));
        b->SaveWorkingSetToUnit(1);
        if (unit == 0) b->LoadUnitIntoWorkingSet(0);
        b->SetCurrentUnit(unit);
        const std::string path = b->GetPathName();
        return b->OnSaveDocument(path) ? path : std::string();
    }
};

TEST_F(OpenOverUndo, UndoAfterTheFirstChangeGivesTheOpenedProject)
{
    struct Case {
        const char* name;
        int savedOn;
        bool toOtherUnitFirst;
    };
    for (const Case c : {Case{"on the master", 0, false}, Case{"on the slave", 1, false},
                         Case{"on the master, to the slave first", 0, true}}) {
        SCOPED_TRACE(c.name);
        const std::string pathB = SavedTwoUnitProject(c.savedOn);
        ASSERT_FALSE(pathB.empty());
        ASSERT_NE(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp"), nullptr);
        fakes.files.choices.push_back(pathB);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        auto* doc = OpenProject<CQRV66Doc>();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetPathName(), pathB);
        const Bytes opened = FileBytes(*doc);
        const int unit = doc->GetCurrentUnit();
        {
            // On the unit it was saved on, the project is the file's, byte for byte.
            std::ifstream in(pathB, std::ios::binary);
            const Bytes disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            ASSERT_TRUE(doc->SwitchToUnit(c.savedOn));
            EXPECT_EQ(FileBytes(*doc), disk);
            ASSERT_TRUE(doc->SwitchToUnit(unit));
            ASSERT_EQ(FileBytes(*doc), opened);
        }
        if (c.toOtherUnitFirst) {
            ASSERT_TRUE(doc->SwitchToUnit(1 - unit));
        }
        doc->m_buttonBag.FindOrAdd(2, 0, 0, 3)->m_macro.Add(std::make_unique<CJyCmd42>(uint8_t(5)));
        doc->SetModifiedFlag(true);
        ASSERT_NE(FileBytes(*doc), opened);
        ASSERT_TRUE(router().Execute(ID_EDIT_UNDO));
        EXPECT_FALSE(doc->IsModified());
        // The user stays on the unit he went to: back on the file's, it is the file's project.
        if (doc->GetCurrentUnit() != unit) {
            ASSERT_TRUE(doc->SwitchToUnit(unit));
        }
        EXPECT_EQ(FileBytes(*doc), opened);
        EXPECT_EQ(doc->m_buttonBag.Find(2, 0, 0, 3), nullptr);
        ASSERT_TRUE(doc->SwitchToUnit(1 - unit));
        ASSERT_TRUE(doc->SwitchToUnit(unit));
        EXPECT_EQ(FileBytes(*doc), opened);
        doc->SetModifiedFlag(false);
        app->CloseAllProjects();
    }
}

} // namespace
