// Once each kind of editing window is built, an edit-mode click neither
// builds nor destroys a frame or a page: the windows a mode does not show
// wait out of sight and come back filled as new ones (KeptWindowsWalkTest
// compares their content); closing the project puts them all out of sight
// for the next project of its model, whose clicks build none either.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/CUpdateHint.h"
#include "model/ui/CTabbedChildDlg.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CMyMDIClient.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class EditWindowPool : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        ASSERT_NO_FATAL_FAILURE(SetUpHouse());
    }
    // Zone 1 with a Jy-Pad at 0 and a VEXA at 5; zone 2 with a DLVP at 1.
    void SetUpHouse()
    {
        CJyPZone* hall = doc->FindZone(0);
        hall->m_strName = "Hall";
        hall->SetJyPad(std::make_unique<CJyPad>());
        hall->SetVEXA3(std::make_unique<CVEXA3>());
        doc->AssignSourceKey(hall, 0, hall->FindUnusedSourceKey());
        hall->AddKeypad(0, keypadModelJyPad);
        hall->AddKeypad(5, keypadModelVEXA3);
        CJyPZone* den = doc->FindZone(1);
        den->m_strName = "Den";
        den->SetDLVP(std::make_unique<CDLVP>());
        den->GetDLVP()->SetVariant(CDLVP::variantDLVP21);
        doc->AssignSourceKey(den, 0, den->FindUnusedSourceKey());
        den->AddKeypad(1, keypadModelDLVP21);
        doc->UpdateViews(HINT_STRUCTURE);
        frame()->TabBar()->ActivateTab(0);
    }
    void Click(const std::string& text, unsigned command = 0)
    {
        ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), text)) << text;
        if (command) {
            ASSERT_TRUE(router().Execute(command)) << text;
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every frame of the main window and every page, as they stand.
    std::vector<QObject*> Built()
    {
        std::vector<QObject*> all;
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) all.push_back(sub);
        for (CTabbedChildDlg* page : frame()->findChildren<CTabbedChildDlg*>()) all.push_back(page);
        std::sort(all.begin(), all.end());
        return all;
    }

    CQRV66Doc* doc = nullptr;
};

TEST_F(EditWindowPool, NoEditModeClickBuildsOrDestroysAWindowOnceEachKindIsBuilt)
{
    // Every kind: base and zone setup, the three keypad setups, Button
    // Properties, the events and the virtual buttons.
    const std::vector<std::pair<std::string, unsigned>> walk = {
        {"SOURCE SETUP", 0},     {"ZONE 1 - Hall", 0},  {"Jy-Pad - 0", 0},        {"Jy-Pad - 0", ID_JYPAD_SETUP},
        {"DLVP-2.1 - 1", 0},     {"DLVP-2.1 - 1", ID_DLVP_SETUP}, {"VEXA3.1/Free - 5", 0},
        {"VEXA3.1/Free - 5", ID_VEXA3_SETUP}, {"EVENTS SETUP", 0}, {"ZONE 2 - Den", 0}, {"SOURCE SETUP", 0},
    };
    for (const auto& [item, command] : walk) ASSERT_NO_FATAL_FAILURE(Click(item, command));
    const std::vector<QObject*> built = Built();
    std::vector<QPointer<QObject>> watched(built.begin(), built.end());
    for (int round = 0; round < 2; ++round)
        for (const auto& [item, command] : walk) {
            ASSERT_NO_FATAL_FAILURE(Click(item, command));
            EXPECT_EQ(Built(), built) << item;
            EXPECT_FALSE(EditWindows(frame()).empty()) << item;
        }

    // Closing the project leaves only the panes and the editing windows kept
    // for the next project of the model, out of sight and of no document.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    frame()->IdlePass();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QMdiSubWindow*> left = frame()->MDIClient()->subWindowList();
    EXPECT_EQ(size_t(left.size()), windows->MainFrame()->Shelf().Waiting());
    EXPECT_GT(windows->MainFrame()->Shelf().Waiting(), 0u);
    for (QMdiSubWindow* sub : left) {
        EXPECT_FALSE(sub->isVisible());
        auto* view = dynamic_cast<CView*>(sub->widget());
        EXPECT_TRUE(view && !view->GetDocument());
    }

    // A new project of the model, set up alike: its walk builds no editing
    // window or page but the keypad view, which lives as long as its project.
    doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Flat.jtp");
    ASSERT_NE(doc, nullptr);
    ASSERT_NO_FATAL_FAILURE(SetUpHouse());
    auto keptOrKeypadView = [&] {
        for (QObject* o : Built())
            if (std::find(built.begin(), built.end(), o) == built.end()) {
                auto* sub = qobject_cast<QMdiSubWindow*>(o);
                EXPECT_TRUE(sub && dynamic_cast<CQRV66View*>(sub->widget())) << o->metaObject()->className();
            }
    };
    for (const auto& [item, command] : walk) {
        ASSERT_NO_FATAL_FAILURE(Click(item, command));
        keptOrKeypadView();
    }
}

} // namespace
