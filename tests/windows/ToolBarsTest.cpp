// Every toolbar of the program shows all its buttons at the size its window
// opens with: nothing waits behind the bar's extension arrow.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/doc/CommandIds.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <set>

namespace {

class ToolBars : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        // The main window as a first start opens it on a new user's screen.
        frame()->resize(1600, 1000);
    }

    void ClickFirst(CJyDocument& doc, const std::string& start)
    {
        auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"));
        ASSERT_NE(tree, nullptr);
        std::string text;
        for (QTreeWidgetItemIterator it(tree); *it && text.empty(); ++it)
            if ((*it)->text(0).toStdString().rfind(start, 0) == 0) text = (*it)->text(0).toStdString();
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItem(tree, text)) << start;
        QCoreApplication::processEvents();
    }

    // The buttons of a shown bar that it does not show.
    static std::vector<std::string> HiddenButtons(QToolBar* bar)
    {
        std::vector<std::string> hidden;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            QWidget* w = bar->widgetForAction(a);
            if (!w || !w->isVisible()) hidden.push_back(a->text().remove('&').toStdString());
        }
        for (auto* ext : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
            if (ext->isVisible()) hidden.push_back("(the extension arrow)");
        return hidden;
    }

    // Every bar on the screen now, each page of a Button Properties window in turn.
    void CheckShownBars(const std::string& step)
    {
        QCoreApplication::processEvents();
        auto check = [&](QToolBar* bar, const std::string& where) {
            if (!bar || !bar->isVisible()) return;
            for (const std::string& b : HiddenButtons(bar)) hidden.insert(where + ": " + b);
        };
        check(frame()->MainToolBar(), step + " / main " + std::to_string(frame()->CurrentToolBar()));
        seen.insert(frame()->CurrentToolBar());
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) {
            if (!sub->isVisible()) continue;
            auto* view = sub->findChild<CTabbedDialogView*>();
            if (!view) continue;
            for (int i = 0; i < view->GetPageCount(); ++i) {
                view->ShowPage(i);
                QCoreApplication::processEvents();
                if (!view->ToolBar()) continue;
                seen.insert(view->LoadedToolBar());
                check(view->ToolBar(), step + " / " + sub->windowTitle().toStdString() + " " +
                                           std::to_string(view->LoadedToolBar()));
            }
            view->ShowPage(0);
        }
    }

    std::set<std::string> hidden;
    std::set<unsigned> seen;
};

std::string Listed(const std::set<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += "\n  " + t;
    return all;
}

TEST_F(ToolBars, EveryButtonShowsAtTheOpeningSize)
{
    CheckShownBars("no project");
    struct Case {
        unsigned fileNew;
        const char* file;
        const char* item;   // the tree item that opens Button Properties; empty: it opens with the project
    } cases[] = {
        {ID_FILE_NEW_QRV66, "House.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_QRV64, "Flat.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_QRV88, "Hall.jtp", "Jy-Pad - 0"},
        {ID_FILE_NEW_JYC10, "Villa.jtp", "Jy-Pad - A"},
        {ID_FILE_NEW_KDA10, "Bar.jtp", "0x35"},
        {ID_FILE_NEW_PV20, "Panel.jtp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CJyDocument* doc = FileNew(c.fileNew, c.file);
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        if (auto* qrv = dynamic_cast<CQRV66Doc*>(doc)) {
            CJyPZone* z = qrv->FindZone(0);
            z->SetJyPad(std::make_unique<CJyPad>());
            z->SetSourceKey(0, 0);
            z->AddKeypad(0, keypadModelJyPad);
            qrv->UpdateViews(HINT_STRUCTURE);
        } else if (auto* jyc = dynamic_cast<CJyPDoc*>(doc)) {
            CJyPZone& zone = *jyc->FindZone(0);
            zone.SetJyPad(std::make_unique<CJyPad>());
            zone.AddKeypad(0xA, keypadModelJyPad);
            zone.SetSourceKey(0, 0);
            jyc->RemoveOrphanButtons();
            jyc->UpdateViews(HINT_ALL);
        }
        if (*c.item) {
            ASSERT_NO_FATAL_FAILURE(ClickFirst(*doc, c.item));
        }
        ASSERT_NE(ProjectWindows::FindViewOfClass(*doc, "CTabbedDialogView"), nullptr);
        frame()->IdlePass();
        CheckShownBars(c.file);
        app->CloseAllProjects();
    }
    // The program's bar, each model's bar, and the pages' bars.
    for (unsigned id : {172u, 84u, 83u, 85u, 79u, 81u, 76u, 73u, 74u, 75u}) EXPECT_TRUE(seen.count(id)) << id;
    EXPECT_TRUE(hidden.empty()) << Listed(hidden);
}

} // namespace
