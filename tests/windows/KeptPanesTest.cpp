// The panes a closed project leaves (the project tree, the library) are
// given to the next project of its family through File > Open: they show
// exactly what the panes of a program that never kept one show.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "model/CUpdateHint.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class KeptPanes : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        Command("PIONEER", "DVD", "M1", "PLAY");
        Command("PIONEER", "DVD2", "M2", "OPEN");
        Command("SONY", "TV", "T1", "POWER");
        Command("SONY", "AMP", "A1", "MUTE");
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    static void Command(const std::string& brand, const std::string& comp, const std::string& model,
                        const std::string& name)
    {
        CBCMSet bcm(&g_libraryDb);
        bcm.OpenSet();
        const int id = bcm.AddModel(brand, comp, model);
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        cmd.AddNew();
        cmd.m_BCMID = id;
        cmd.m_CmdName = name;
        cmd.m_CmdType = 'F';
        cmd.m_Data = Hex("46 00 00 00 10 01 02 03");
        cmd.Update();
    }

    static QStringList Items(QTreeWidget* tree)
    {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out << QString("%1%2 e%3 s%4 c%5 b%6 f%7 i%8")
                       .arg(QString(depth, ' '), item->text(0))
                       .arg(item->isExpanded())
                       .arg(item->isSelected())
                       .arg(tree->currentItem() == item)
                       .arg(item->font(0).bold())
                       .arg(item->foreground(0).color().name())
                       .arg(!item->icon(0).isNull());
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
        out << QString("scroll %1 %2").arg(tree->verticalScrollBar()->value()).arg(tree->horizontalScrollBar()->value());
        return out;
    }
    static QMdiSubWindow* FrameOf(QWidget* w)
    {
        for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
            if (auto* f = qobject_cast<QMdiSubWindow*>(p)) return f;
        return nullptr;
    }
    static QString Frame(QWidget* view)
    {
        QMdiSubWindow* f = FrameOf(view);
        if (!f) return "no frame";
        return QString("%1 v%2 e%3 %4,%5 %6x%7")
            .arg(f->windowTitle())
            .arg(f->isVisible())
            .arg(view->isEnabled())
            .arg(f->x())
            .arg(f->y())
            .arg(f->width())
            .arg(f->height());
    }
    // What the open project's tree and library panes show, each tab chosen in turn.
    QStringList Shown()
    {
        QApplication::processEvents();
        CQRV66Doc* doc = OpenProject<CQRV66Doc>();
        EXPECT_NE(doc, nullptr);
        if (!doc) return {};
        auto* tree = dynamic_cast<CProjectView*>(doc->FindViewOfClass("CProjectView"));
        auto* lib = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        EXPECT_TRUE(tree && lib);
        if (!tree || !lib) return {};
        QStringList out;
        for (const std::string& t : TabTitles(frame())) out << QString::fromStdString(t);
        out << QString("active tab view %1").arg(frame()->TabBar()->ActiveView() == tree);
        out << "tree" << Frame(tree) << Items(tree);
        out << "library" << Frame(lib) << Items(lib->Tree());
        for (int i = 0; i < lib->BrandCombo()->count(); ++i) out << lib->BrandCombo()->itemText(i);
        out << "brand " + lib->BrandCombo()->currentText();
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        QApplication::processEvents();
        out << "library chosen" << Frame(lib) << Items(lib->Tree());
        tabs->ActivateTab(0);
        QApplication::processEvents();
        out << "tree chosen" << Frame(tree) << Items(tree);
        return out;
    }
    void FileOpen(const std::string& path)
    {
        fakes.files.choices.push_back(path);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        ASSERT_NE(OpenProject(), nullptr) << fakes.messages.Last();
        ASSERT_EQ(OpenProject()->GetPathName(), path);
    }
};

TEST_F(KeptPanes, APaneGivenToTheNextProjectOfTheFamilyShowsWhatANewOneShows)
{
    // B: a project whose tree differs from A's (a Jy-Pad in zone 1).
    CQRV66Doc* b = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp");
    ASSERT_NE(b, nullptr);
    b->FindZone(0)->SetJyPad(std::make_unique<CJyPad>());
    b->UpdateViews(HINT_STRUCTURE);
    const std::string pathB = b->GetPathName();
    ASSERT_TRUE(b->OnSaveDocument(pathB));

    // A: worked in, its panes then left behind by File > Close.
    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    frame()->IdlePass();
    auto* treeA = dynamic_cast<CProjectView*>(a->FindViewOfClass("CProjectView"));
    auto* libA = dynamic_cast<CCmdLibView*>(a->FindViewOfClass("CCmdLibView"));
    ASSERT_TRUE(treeA && libA);
    frame()->TabBar()->ActivateTab(0);
    ASSERT_TRUE(ClickTreeItemAndSettle(treeA, "SOURCE SETUP"));
    libA->BrandCombo()->setCurrentIndex(libA->BrandCombo()->findText("PIONEER"));
    ASSERT_GT(libA->Tree()->topLevelItemCount(), 0);
    libA->Tree()->topLevelItem(0)->setExpanded(true);
    libA->Tree()->setCurrentItem(libA->Tree()->topLevelItem(0));
    a->SetModifiedFlag(false);
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    frame()->IdlePass();
    ASSERT_EQ(OpenProject(), nullptr);
    EXPECT_EQ(windows->KeptPanes().Waiting(), 2u);

    // The main window active in both programs, so that a pane's focus is
    // the same.
    QApplication::setActiveWindow(frame());
    FileOpen(pathB);
    CQRV66Doc* opened = OpenProject<CQRV66Doc>();
    EXPECT_EQ(opened->FindViewOfClass("CProjectView"), static_cast<CView*>(treeA));
    EXPECT_EQ(opened->FindViewOfClass("CCmdLibView"), static_cast<CView*>(libA));
    EXPECT_EQ(windows->KeptPanes().Waiting(), 0u);
    const QStringList kept = Shown();

    // The same File > Open in a program that has kept nothing.
    EndProgram();
    ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
    QApplication::setActiveWindow(frame());
    // Nothing waits, so the panes are made new (treeA is gone: its address
    // may well be the new tree's).
    EXPECT_EQ(windows->KeptPanes().Waiting(), 0u);
    FileOpen(pathB);
    ASSERT_NE(OpenProject<CQRV66Doc>()->FindViewOfClass("CProjectView"), nullptr);
    const QStringList fresh = Shown();
    // Line by line, so that a difference reads as text.
    ASSERT_EQ(kept.size(), fresh.size()) << kept.join("\n").toStdString() << "\n----\n"
                                         << fresh.join("\n").toStdString();
    for (qsizetype i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].toStdString(), fresh[i].toStdString()) << i;
    EXPECT_TRUE(fresh.contains("brand PIONEER"));
}

TEST_F(KeptPanes, AProjectOfAnotherModelClosesTheWaitingPanes)
{
    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    a->SetModifiedFlag(false);
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    frame()->IdlePass();
    EXPECT_EQ(windows->KeptPanes().Waiting(), 2u);
    CQRV66Doc* c = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV64, "C.jtp");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(windows->KeptPanes().Waiting(), 0u);
    frame()->IdlePass();
    // Only the open project's frames remain, the closed ones gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int trees = 0;
    for (QMdiSubWindow* sub : frame()->findChildren<QMdiSubWindow*>())
        if (dynamic_cast<CProjectView*>(sub->widget())) ++trees;
    EXPECT_EQ(trees, 1);
}

} // namespace
