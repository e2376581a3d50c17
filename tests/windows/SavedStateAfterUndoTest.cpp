// The modified mark in the real main window: Undo and Redo back to the
// state File > Save wrote show "Project Unmodified", whatever key clicks
// (each raises its key's use count, which the file holds and no undo step
// does) came before or after the save, and File > Close then asks nothing.
#include "WindowsTestSupport.h"

#include "commands/Commands.h"
#include "model/Galleries.h"
#include "model/ui/CKeypadView.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class SavedStateAfterUndo : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        CKeypadView::screenWidth = [] { return 1280; };
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        CKeypadView::screenWidth = nullptr;
        g_keypadGallery.RemoveAll();
    }
    // A QRV-66 whose first zone has a DLVP-1.1 at address 3 and source 0 on
    // key 0, shown on its keypad.
    CQRV66Doc* Project()
    {
        CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House_401.jtp");
        if (!doc) return nullptr;
        SquareGallery();
        CJyPZone* z = doc->FindZone(0);
        z->SetDLVP(std::make_unique<CDLVP>());
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        doc->GetSources()[0]->m_nIconImageId = 0x10010;
        z->SetSourceKey(0, 0);
        z->AddKeypad(3, keypadModelDLVP11);
        z->SelectKeypad(3, keypadTypeDLVP);
        doc->SetCurrentZone(0);
        z->SetCurrentSource(0);
        doc->SetEditMode(keypadTypeDLVP);
        doc->RemoveOrphanButtons();
        doc->SetModifiedFlag(true);
        doc->UpdateViews(0x03);
        QCoreApplication::processEvents();
        return doc;
    }
    void Run(unsigned id)
    {
        ASSERT_TRUE(router().Execute(id)) << id;
        QCoreApplication::processEvents();
    }
    static Bytes Content(CQRV66Doc& doc) { return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); }); }
    static Bytes Disk(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(SavedStateAfterUndo, BackAtTheSavedStateTheProjectIsUnmodifiedWhateverWasClicked)
{
    // c: a change (a command on key 9), k: a click on key 9, s: File > Save,
    // u: Edit > Undo, r: Edit > Redo. Each sequence ends at the saved state.
    for (const std::string steps : {"cksur", "cskur", "csukr", "ckscu", "ckskcu", "ccksuurr"}) {
        SCOPED_TRACE(steps);
        CQRV66Doc* doc = Project();
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CQRV66View*>(doc->FindViewOfClass("CQRV66View"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        int delay = 1;
        for (char step : steps) {
            switch (step) {
            case 'c': {
                std::unique_ptr<CJyCommand> cmd = std::make_unique<CJyCmd42>(delay++);
                doc->GetKeyMacro(0, 0, 0, 0x09, true)->Add(std::move(cmd));
                doc->SetModifiedFlag(true);
                break;
            }
            case 'k': {
                const Bytes before = Content(*doc);
                QTest::mouseClick(view, Qt::LeftButton, {}, view->Mapping().map(QPointF(240.5, 60.5)).toPoint());
                ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
                ASSERT_EQ(doc->GetCurrentButtonData()->m_nKey, 0x09);
                // What the click changed is in the file, but in no step.
                ASSERT_NE(Content(*doc), before);
                break;
            }
            case 's': Run(ID_FILE_SAVE); break;
            case 'u': Run(ID_EDIT_UNDO); break;
            case 'r': Run(ID_EDIT_REDO); break;
            }
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(Content(*doc), Disk(doc->GetPathName()));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->GetPaneText(ID_INDICATOR_MODIFIED), "Project Unmodified");
        fakes.messages.shown.clear();
        Run(ID_FILE_CLOSE);
        EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
        EXPECT_EQ(OpenProject(), nullptr);
    }
}

} // namespace
