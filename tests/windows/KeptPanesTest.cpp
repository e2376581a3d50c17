// The panes a closed project leaves (the project tree, the command
// catalogue, the library, the Button Bucket) are given to the next project
// of its family through File > Open, also when it opens over the project:
// they show exactly what the panes of a program that never kept one show.
// Also tests CCmdView, CView and CProjectView.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "keypadctl/CJyPDoc.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CCmdView.h"
#include "model/ui/CButtonView.h"
#include "model/ui/CImageListCtrl.h"
#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "shell/WindowOpeners.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "model/CUpdateHint.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

class KeptPanes : public ShownProgram {
protected:
    // The panes on the shelf (the editing windows wait there too).
    size_t WaitingPanes() const
    {
        size_t n = 0;
        for (const char* kind : {"CProjectView", "CButtonView", "CCmdView", "CCmdLibView"})
            n += windows->MainFrame()->Shelf().Waiting(kind);
        return n;
    }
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
    // A hidden frame's place is where it was last shown, which no one sees:
    // only a shown frame's place counts.
    static QString Frame(QWidget* view)
    {
        QMdiSubWindow* f = FrameOf(view);
        if (!f) return "no frame";
        const QString place = f->isVisible() ? QString(" %1,%2 %3x%4").arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())
                                             : QString();
        return QString("%1 v%2 e%3%4").arg(f->windowTitle()).arg(f->isVisible()).arg(view->isEnabled()).arg(place);
    }
    // What a window shows: its frame, then every tree, list, combo box,
    // label, field, button and tab row in it, in the order it made them.
    static QStringList Describe(QWidget* view)
    {
        QStringList out{Frame(view)};
        QList<QWidget*> widgets{view};
        widgets += view->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            const QString shown = QString(" v%1").arg(w->isVisibleTo(view));
            if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
                out << "tree" + shown << Items(tree);
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                out << QString("list%1 icons %2x%3 current %4 scroll %5")
                           .arg(shown)
                           .arg(list->iconSize().width())
                           .arg(list->iconSize().height())
                           .arg(list->currentRow())
                           .arg(list->verticalScrollBar()->value());
                for (int i = 0; i < list->count(); ++i)
                    out << QString(" %1 s%2").arg(list->item(i)->text()).arg(list->item(i)->isSelected());
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                out << "combo" + shown + " " + combo->currentText();
                for (int i = 0; i < combo->count(); ++i) out << " " + combo->itemText(i);
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                out << "label" + shown + " " + label->text();
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                out << "edit" + shown + " " + edit->text();
            } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
                out << "spin" + shown + " " + spin->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                out << QString("button%1 %2 c%3 e%4").arg(shown, button->text()).arg(button->isChecked()).arg(button->isEnabled());
            } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                out << QString("tabs%1 %2").arg(shown).arg(tabs->currentIndex());
            }
        }
        return out;
    }
    // What the open project's panes show, each tab chosen in turn.
    QStringList Shown()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CJyDocument* doc = OpenProject();
        EXPECT_NE(doc, nullptr);
        if (!doc) return {};
        QStringList out;
        for (const std::string& t : TabTitles(frame())) out << QString::fromStdString(t);
        CTabBar* tabs = frame()->TabBar();
        out << QString("active tab %1").arg(tabs->ActiveView() ? tabs->ActiveView()->windowTitle() : QString("none"));
        for (int chosen = -1; chosen < tabs->ItemCount(); ++chosen) {
            if (chosen >= 0) {
                tabs->ActivateTab(chosen);
                QApplication::processEvents();
                out << "chosen " + tabs->Item(chosen).title;
            }
            for (int i = 0; i < tabs->ItemCount(); ++i)
                if (QWidget* view = tabs->Item(i).view) out << Describe(view);
        }
        tabs->ActivateTab(0);
        QApplication::processEvents();
        for (const std::string& w : EditWindows(frame())) out << QString::fromStdString(w);
        // The editing windows of the mode.
        std::map<std::string, CView*> panes = Panes();
        for (CView* v : doc->GetViews()) {
            auto* w = dynamic_cast<QWidget*>(v);
            const std::string cls = v->GetRuntimeClass()->m_lpszClassName;
            if (!w || (panes.count(cls) && panes[cls] == v)) continue;
            out << QString::fromStdString(cls);
            if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(v)) out << QString::fromStdString(tabbed->GetName());
            out << Describe(w);
        }
        return out;
    }
    // The panes of the open project, by class.
    std::map<std::string, CView*> Panes()
    {
        std::map<std::string, CView*> out;
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (auto* view = dynamic_cast<CView*>(tabs->Item(i).view.data()))
                out[view->GetRuntimeClass()->m_lpszClassName] = view;
        return out;
    }
    static void ExpectSame(const QStringList& kept, const QStringList& fresh)
    {
        // Line by line, so that a difference reads as text.
        ASSERT_EQ(kept.size(), fresh.size()) << kept.join("\n").toStdString() << "\n----\n"
                                             << fresh.join("\n").toStdString();
        for (qsizetype i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].toStdString(), fresh[i].toStdString()) << i;
    }
    // What the open project shows, then what it shows in the mode of `item`
    // of its tree (none: only the first).
    QStringList ShownThen(const std::string& item)
    {
        QStringList out = Shown();
        if (item.empty()) return out;
        auto* tree = dynamic_cast<CProjectView*>(Panes()["CProjectView"]);
        EXPECT_TRUE(tree && ClickTreeItemAndSettle(tree, item)) << item;
        out << QString::fromStdString("clicked " + item) << Shown();
        return out;
    }
    // The same File > Open in a program that has kept nothing: what it shows.
    QStringList FreshOpen(const std::string& path, const std::string& item = {})
    {
        EndProgram();
        ShownProgram::SetUp();
        QApplication::setActiveWindow(frame());
        FileOpen(path);
        return ShownThen(item);
    }
    // Worked in as a user leaves a project: a tree item chosen, a brand, an
    // expanded and current library row, a catalogue row chosen and scrolled
    // to, the gallery of a key.
    void WorkIn(CJyDocument& doc)
    {
        frame()->IdlePass();
        std::map<std::string, CView*> panes = Panes();
        auto* tree = dynamic_cast<CProjectView*>(panes["CProjectView"]);
        auto* lib = dynamic_cast<CCmdLibView*>(panes["CCmdLibView"]);
        ASSERT_TRUE(tree && lib);
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItemAndSettle(tree, tree->topLevelItem(0)->child(0)->text(0).toStdString()));
        lib->BrandCombo()->setCurrentIndex(lib->BrandCombo()->findText("PIONEER"));
        ASSERT_GT(lib->Tree()->topLevelItemCount(), 0);
        lib->Tree()->topLevelItem(0)->setExpanded(true);
        lib->Tree()->setCurrentItem(lib->Tree()->topLevelItem(0));
        if (auto* cmds = dynamic_cast<CCmdView*>(panes["CCmdView"])) {
            QTreeWidgetItem* group = cmds->Tree()->topLevelItem(1);
            ASSERT_NE(group, nullptr);
            group->setExpanded(true);
            cmds->Tree()->setCurrentItem(group->child(group->childCount() - 1));
            cmds->Tree()->scrollToItem(group->child(group->childCount() - 1));
        }
        if (auto* bucket = dynamic_cast<CButtonView*>(panes["CButtonView"])) {
            CImageListCtrl& list = bucket->GetImageList();
            list.SetImageSize(0, 40, 40);
            list.SetShownGroup(7);
            list.addItem("Face 1");
            list.setCurrentRow(0);
        }
        doc.SetModifiedFlag(false);
    }
    void FileOpen(const std::string& path)
    {
        fakes.files.choices.push_back(path);
        ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
        ASSERT_NE(OpenProject(), nullptr) << fakes.messages.Last();
        ASSERT_EQ(OpenProject()->GetPathName(), path);
    }
};

struct Model {
    unsigned newCommand;
    const char* name;
};
const Model kModels[] = {{ID_FILE_NEW_QRV64, "QRV-64"}, {ID_FILE_NEW_QRV66, "QRV-66"}, {ID_FILE_NEW_QRV88, "QRV-88"}};

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// B: a project whose tree differs from A's (a Jy-Pad in zone 1), saved.
std::string SavedProjectB(CQRV66Doc* b)
{
    if (!b) return {};
    b->FindZone(0)->SetJyPad(std::make_unique<CJyPad>());
    b->UpdateViews(HINT_STRUCTURE);
    const std::string path = b->GetPathName();
    return b->OnSaveDocument(path) ? path : std::string();
}

TEST_F(KeptPanes, APaneGivenToTheNextProjectOfTheFamilyShowsWhatANewOneShows)
{
    for (const Model& m : kModels) {
        SCOPED_TRACE(m.name);
        for (const bool closedFirst : {true, false}) {
            SCOPED_TRACE(closedFirst ? "closed, then File > Open" : "File > Open over it");
            const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(m.newCommand, "B.jtp"));
            ASSERT_FALSE(pathB.empty());
            CQRV66Doc* a = FileNew<CQRV66Doc>(m.newCommand, "A.jtp");
            ASSERT_NE(a, nullptr);
            ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
            // Button Properties and the events window once shown, then out of sight.
            ASSERT_TRUE(ClickTreeItemAndSettle(dynamic_cast<CProjectView*>(Panes()["CProjectView"]), "EVENTS SETUP"));
            ASSERT_TRUE(ClickTreeItemAndSettle(dynamic_cast<CProjectView*>(Panes()["CProjectView"]), "SOURCE SETUP"));
            a->SetModifiedFlag(false);
            const std::map<std::string, CView*> panesA = Panes();
            ASSERT_EQ(panesA.size(), 4u);
            CView* setupA = a->FindViewOfClass("CTabbedDialogView");
            ASSERT_NE(setupA, nullptr);
            // Those of the models walked before wait for their own.
            const size_t othersWaiting = WaitingPanes();
            if (closedFirst) {
                ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
                frame()->IdlePass();
                ASSERT_EQ(OpenProject(), nullptr);
                EXPECT_EQ(WaitingPanes(), othersWaiting + 4);
            }
            // The main window active in both programs, so that a pane's focus
            // is the same.
            QApplication::setActiveWindow(frame());
            FileOpen(pathB);
            EXPECT_EQ(Panes(), panesA);
            EXPECT_EQ(WaitingPanes(), othersWaiting);
            // Opened over A, B shows A's setup window.
            if (!closedFirst) {
                EXPECT_EQ(OpenProject<CQRV66Doc>()->FindViewOfClass("CTabbedDialogView"), setupA);
            }
            // Then the mode of the events window with Button Properties.
            const QStringList kept = ShownThen("EVENTS SETUP");
            const QStringList fresh = FreshOpen(pathB, "EVENTS SETUP");
            ExpectSame(kept, fresh);
            EXPECT_TRUE(fresh.contains("combo v1 PIONEER"));
        }
    }
}

// A file that fails to read leaves the open project and its windows as
// they were: none of its panes goes to the keeper.
TEST_F(KeptPanes, AFileThatFailsToReadLeavesTheOpenProjectAndItsWindows)
{
    const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp"));
    ASSERT_FALSE(pathB.empty());
    std::vector<uint8_t> bytes = ReadAll(pathB);
    ASSERT_GT(bytes.size(), 200u);
    // Its type, then the body cut short in the middle of its records.
    bytes.resize(bytes.size() / 2);
    const std::string damaged = dir.File("Damaged.jtp");
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
    a->SetModifiedFlag(true);
    const std::map<std::string, CView*> panes = Panes();
    const std::vector<CView*> views = a->GetViews();
    const size_t waiting = WaitingPanes();   // the panes of B, closed by A's New
    // Each pane shown once first: a tree scrolled while hidden settles then.
    Shown();
    const QStringList before = Shown();

    fakes.files.choices.push_back(damaged);
    fakes.messages.answers.push_back(IDNO);   // the modified project is not saved first
    ASSERT_TRUE(router().Execute(ID_FILE_OPEN));
    EXPECT_FALSE(fakes.messages.shown.empty());
    EXPECT_EQ(OpenProject<CQRV66Doc>(), a);
    EXPECT_TRUE(a->IsModified());
    EXPECT_EQ(a->GetViews(), views);
    EXPECT_EQ(Panes(), panes);
    EXPECT_EQ(WaitingPanes(), waiting);
    frame()->IdlePass();
    ExpectSame(Shown(), before);
}

// The keypad controller's panes are kept as well.
class KeptPanesOfTheKeypadController : public KeptPanes {
protected:
    void RegisterFamily() override
    {
        RegisterKeypadControllerTemplate();
        RegisterMultiZoneTemplates();
    }
};

// Its base setup window, which the tree's first item shows, waits as well,
// also while a project of another family is open.
TEST_F(KeptPanesOfTheKeypadController, APaneGivenToTheNextProjectShowsWhatANewOneShows)
{
    enum class Between { closed, openedOver, qrv66Between };
    for (const Between between : {Between::closed, Between::openedOver, Between::qrv66Between}) {
        SCOPED_TRACE(between == Between::closed       ? "closed, then File > Open"
                     : between == Between::openedOver ? "File > Open over it"
                                                      : "closed, a QRV-66 project made, then File > Open");
        CJyPDoc* b = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "B.jtp");
        ASSERT_NE(b, nullptr);
        b->FindZone(0)->SetJyPad(std::make_unique<CJyPad>());
        b->UpdateViews(HINT_ALL);
        const std::string pathB = b->GetPathName();
        ASSERT_TRUE(b->OnSaveDocument(pathB));
        CJyPDoc* a = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "A.jtp");
        ASSERT_NE(a, nullptr);
        ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
        const std::map<std::string, CView*> panesA = Panes();
        ASSERT_EQ(panesA.size(), 3u);
        CView* setupA = ProjectWindows::FindViewOfClass(*a, "CTabbedDialogView");
        ASSERT_NE(setupA, nullptr);
        if (between != Between::openedOver) {
            ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
            frame()->IdlePass();
            EXPECT_EQ(WaitingPanes(), 3u);
        }
        if (between == Between::qrv66Between) {
            CQRV66Doc* q = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Q.jtp");
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(setupA->GetDocument(), nullptr);
            EXPECT_FALSE(dynamic_cast<QWidget*>(setupA)->isVisible());
            q->SetModifiedFlag(false);
        }
        QApplication::setActiveWindow(frame());
        FileOpen(pathB);
        EXPECT_EQ(Panes(), panesA);
        EXPECT_EQ(ProjectWindows::FindViewOfClass(*OpenProject(), "CTabbedDialogView"), setupA);
        const QStringList kept = Shown();
        ExpectSame(kept, FreshOpen(pathB));
    }
}

// Within a keypad-controller project, base setup and Button Properties
// wait out of sight while a mode that does not show them lasts, and come
// back showing what new ones show.
TEST_F(KeptPanesOfTheKeypadController, BaseSetupAndButtonPropertiesComeBackBetweenModesAsNewOnes)
{
    CJyPDoc* b = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "B.jtp");
    ASSERT_NE(b, nullptr);
    // Zone 1 set up with a Jy-Pad at address A.
    CJyPZone& zone = *b->FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(0xA, keypadModelJyPad);
    zone.SetSourceKey(0, 0);
    zone.SetMuteKey(keypadTypeJyPad, 9);
    b->m_sources[0].m_strSourceName = "CD";
    b->RemoveOrphanButtons();
    b->UpdateViews(HINT_ALL);
    const std::string pathB = b->GetPathName();
    ASSERT_TRUE(b->OnSaveDocument(pathB));
    auto tree = [&] { return dynamic_cast<CProjectView*>(Panes()["CProjectView"]); };
    const std::string keypad = "Jy-Pad - A", root = "JYC-1.0";
    frame()->TabBar()->ActivateTab(0);
    QApplication::processEvents();

    ASSERT_TRUE(ClickTreeItemAndSettle(tree(), keypad));
    CView* props = ProjectWindows::FindViewOfClass(*b, "CTabbedDialogView");
    ASSERT_EQ(b->GetEditMode(), keypadTypeJyPad);
    ASSERT_TRUE(ClickTreeItemAndSettle(tree(), root));
    CView* setup = ProjectWindows::FindViewOfClass(*b, "CTabbedDialogView");
    ASSERT_EQ(b->GetEditMode(), 1);
    ASSERT_TRUE(props && setup && props != setup);
    ASSERT_TRUE(ClickTreeItemAndSettle(tree(), keypad));
    EXPECT_EQ(ProjectWindows::FindViewOfClass(*b, "CTabbedDialogView"), props);
    ASSERT_TRUE(ClickTreeItemAndSettle(tree(), root));
    EXPECT_EQ(ProjectWindows::FindViewOfClass(*b, "CTabbedDialogView"), setup);
    b->SetModifiedFlag(false);
    // What shows once the keypad is clicked (before it, the tree still
    // shows the clicks above).
    auto afterClick = [](const QStringList& shown) {
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (shown[i].startsWith("clicked ")) return shown.mid(i);
        return QStringList{"no click"};
    };
    const QStringList kept = afterClick(ShownThen(keypad));
    EXPECT_TRUE(kept.contains("PropView"));
    EXPECT_EQ(ProjectWindows::FindViewOfClass(*OpenProject(), "CTabbedDialogView"), props);
    ExpectSame(kept, afterClick(FreshOpen(pathB, keypad)));
}

// The library pane shows the same for every family: a project of another
// family, opened over one or after it closed, is given it and shows what a
// program that kept nothing shows; the closed project's other panes wait,
// unseen, for a project of their family.
TEST_F(KeptPanesOfTheKeypadController, TheLibraryPaneGoesToAProjectOfAnotherFamily)
{
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed, then File > Open" : "File > Open over it");
        CJyPDoc* b = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "B.jtp");
        ASSERT_NE(b, nullptr);
        const std::string pathB = b->GetPathName();
        ASSERT_TRUE(b->OnSaveDocument(pathB));
        CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
        ASSERT_NE(a, nullptr);
        ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
        CView* library = Panes()["CCmdLibView"];
        const QPointer<QWidget> tree = dynamic_cast<QWidget*>(Panes()["CProjectView"]);
        ASSERT_TRUE(library && tree);
        if (closedFirst) {
            ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
            frame()->IdlePass();
        }
        QApplication::setActiveWindow(frame());
        FileOpen(pathB);
        EXPECT_EQ(Panes()["CCmdLibView"], library);
        EXPECT_EQ(WaitingPanes(), 3u);
        const QStringList kept = Shown();
        ASSERT_FALSE(tree.isNull());
        EXPECT_FALSE(tree->isVisible());
        EXPECT_EQ(dynamic_cast<CView*>(tree.data())->GetDocument(), nullptr);
        ExpectSame(kept, FreshOpen(pathB));
    }
}

// The panes and editing windows of a closed multi-zone project wait, out of
// sight and of no document, for the next project of its model, whatever
// opened between: that project takes them back and shows what a program that
// kept nothing shows. A project of another model builds its own.
TEST_F(KeptPanesOfTheKeypadController, PanesAndEditingWindowsWaitForTheNextProjectOfTheirModel)
{
    enum class Between { nothing, keypadControllerOver, keypadControllerNew };
    struct Case {
        const char* what;
        unsigned modelOfA;
        Between between;
    };
    const Case kCases[] = {
        {"File > Close", ID_FILE_NEW_QRV66, Between::nothing},
        {"a JYC-1.0 project opened over it", ID_FILE_NEW_QRV66, Between::keypadControllerOver},
        {"File > Close, then File > New of a JYC-1.0 project", ID_FILE_NEW_QRV66, Between::keypadControllerNew},
        {"a QRV-64 project closed", ID_FILE_NEW_QRV64, Between::nothing},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CJyPDoc* j = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "J.jtp");
        ASSERT_NE(j, nullptr);
        const std::string pathJ = j->GetPathName();
        ASSERT_TRUE(j->OnSaveDocument(pathJ));
        const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp"));
        ASSERT_FALSE(pathB.empty());
        CQRV66Doc* a = FileNew<CQRV66Doc>(c.modelOfA, "A.jtp");
        ASSERT_NE(a, nullptr);
        ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
        const std::map<std::string, CView*> panesA = Panes();
        auto* treeA = dynamic_cast<CProjectView*>(Panes()["CProjectView"]);
        ASSERT_TRUE(ClickTreeItemAndSettle(treeA, "EVENTS SETUP"));
        CView* props = a->FindViewOfClass("CTabbedDialogView");
        CView* events = a->FindViewOfClass("CMacroSetupView");
        ASSERT_TRUE(ClickTreeItemAndSettle(treeA, "SOURCE SETUP"));
        CView* setup = a->FindViewOfClass("CTabbedDialogView");
        ASSERT_TRUE(props && events && setup && setup != props);
        const std::vector<QPointer<QWidget>> editing = {dynamic_cast<QWidget*>(props), dynamic_cast<QWidget*>(events),
                                                        dynamic_cast<QWidget*>(setup)};
        a->SetModifiedFlag(false);
        if (c.between == Between::keypadControllerOver) {
            FileOpen(pathJ);
        } else {
            ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
            frame()->IdlePass();
            if (c.between == Between::keypadControllerNew) {
                ASSERT_NE(FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "K.jtp"), nullptr);
            }
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Waiting, unseen, for no project; the JYC-1.0 project has its own.
        const std::vector<CView*> between = OpenProject() ? OpenProject()->GetViews() : std::vector<CView*>{};
        for (const QPointer<QWidget>& w : editing) {
            ASSERT_FALSE(w.isNull());
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(dynamic_cast<CView*>(w.data())->GetDocument(), nullptr);
            EXPECT_EQ(std::count(between.begin(), between.end(), dynamic_cast<CView*>(w.data())), 0);
        }
        if (OpenProject()) OpenProject()->SetModifiedFlag(false);

        QApplication::setActiveWindow(frame());
        FileOpen(pathB);
        const bool sameModel = c.modelOfA == ID_FILE_NEW_QRV66;
        std::map<std::string, CView*> panes = Panes();
        EXPECT_EQ(panes.at("CCmdLibView"), panesA.at("CCmdLibView"));
        EXPECT_EQ(panes == panesA, sameModel);
        EXPECT_EQ(OpenProject<CQRV66Doc>()->FindViewOfClass("CTabbedDialogView") == setup, sameModel);
        const QStringList kept = ShownThen("EVENTS SETUP");
        EXPECT_EQ(OpenProject<CQRV66Doc>()->FindViewOfClass("CTabbedDialogView") == props, sameModel);
        EXPECT_EQ(OpenProject<CQRV66Doc>()->FindViewOfClass("CMacroSetupView") == events, sameModel);
        ExpectSame(kept, FreshOpen(pathB, "EVENTS SETUP"));
    }
}

// The touch panel's Button Properties waits as well.
class KeptWindowsOfTheTouchPanel : public KeptPanes {
protected:
    void RegisterFamily() override
    {
        RegisterMultiZoneTemplates();
        InstallPanelWindows();
    }
};

// Button Properties of a closed touch-panel project waits, out of sight and
// of no document, while a multi-zone project is open; the next touch-panel
// project takes it back and shows what a program that kept nothing shows.
TEST_F(KeptWindowsOfTheTouchPanel, ButtonPropertiesWaitForTheNextTouchPanelProject)
{
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed, then a QRV-66 project made" : "a QRV-66 project made over it");
        CPV20Doc* b = FileNew<CPV20Doc>(ID_FILE_NEW_PV20, "B.jtp");
        ASSERT_NE(b, nullptr);
        const std::string pathB = b->GetPathName();
        ASSERT_TRUE(b->OnSaveDocument(pathB));
        CPV20Doc* a = FileNew<CPV20Doc>(ID_FILE_NEW_PV20, "A.jtp");
        ASSERT_NE(a, nullptr);
        CView* props = ProjectWindows::FindViewOfClass(*a, "CTabbedDialogView");
        ASSERT_NE(props, nullptr);
        const QPointer<QWidget> window = dynamic_cast<QWidget*>(props);
        a->SetModifiedFlag(false);
        if (closedFirst) {
            ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
            frame()->IdlePass();
        }
        CQRV66Doc* q = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Q.jtp");
        ASSERT_NE(q, nullptr);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(props->GetDocument(), nullptr);
        EXPECT_EQ(std::count(q->GetViews().begin(), q->GetViews().end(), props), 0);
        q->SetModifiedFlag(false);

        QApplication::setActiveWindow(frame());
        FileOpen(pathB);
        EXPECT_EQ(ProjectWindows::FindViewOfClass(*OpenProject(), "CTabbedDialogView"), props);
        EXPECT_TRUE(window->isVisible());
        const QStringList kept = Shown();
        ExpectSame(kept, FreshOpen(pathB));
    }
}

// A project of another model takes only the library pane; the others wait,
// unseen, for the next project of their model, which takes them back.
TEST_F(KeptPanes, AProjectOfAnotherModelLeavesTheWaitingPanesToTheirModel)
{
    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    const std::map<std::string, CView*> panesA = Panes();
    a->SetModifiedFlag(false);
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    frame()->IdlePass();
    EXPECT_EQ(WaitingPanes(), 4u);
    CQRV66Doc* c = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV64, "C.jtp");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(WaitingPanes(), 3u);
    EXPECT_EQ(Panes()["CCmdLibView"], panesA.at("CCmdLibView"));
    EXPECT_NE(Panes()["CProjectView"], panesA.at("CProjectView"));
    frame()->IdlePass();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One tree shown, the open project's; A's waits out of sight.
    int trees = 0, shown = 0;
    for (QMdiSubWindow* sub : frame()->findChildren<QMdiSubWindow*>())
        if (dynamic_cast<CProjectView*>(sub->widget())) ++trees, shown += sub->isVisible();
    EXPECT_EQ(trees, 2);
    EXPECT_EQ(shown, 1);
    c->SetModifiedFlag(false);
    ASSERT_NE(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "D.jtp"), nullptr);
    EXPECT_EQ(Panes(), panesA);
}

// The library changed while the pane waited (a brand added, a command
// added under the brand it shows): the pane given to the next project
// shows the library as it is now, as a new pane does.
TEST_F(KeptPanes, ALibraryChangedWhileThePaneWaitedIsShownAsItIsNow)
{
    struct Change {
        const char* what;
        const char* brand;
        const char* component;
    };
    const Change kChanges[] = {{"a brand added", "ACME", "TUNER"}, {"a component of the shown brand", "PIONEER", "CD"}};
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        for (const bool closedFirst : {true, false}) {
            SCOPED_TRACE(closedFirst ? "closed, then File > Open" : "File > Open over it");
            const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp"));
            ASSERT_FALSE(pathB.empty());
            CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
            ASSERT_NE(a, nullptr);
            ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
            frame()->IdlePass();
            if (closedFirst) {
                ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
                frame()->IdlePass();
            }
            Command(c.brand, c.component, "X1", "STOP");
            QApplication::setActiveWindow(frame());
            FileOpen(pathB);
            const QStringList kept = Shown();
            EXPECT_TRUE(kept.contains(QString(" ") + c.brand));
            const QStringList fresh = FreshOpen(pathB);
            ExpectSame(kept, fresh);
            // Both shown: the new component under the chosen brand.
            EXPECT_TRUE(fresh.contains("combo v1 PIONEER"));
            EXPECT_EQ(fresh.filter(QString(c.component) + " e").isEmpty(), QString(c.brand) != "PIONEER");
        }
    }
}

// The catalogue given to the next project of the family keeps its rows:
// the rows it makes again are the same items, shown as a new pane shows them.
TEST_F(KeptPanes, TheCatalogueRefillKeepsItsRows)
{
    const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp"));
    ASSERT_FALSE(pathB.empty());
    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    ASSERT_NO_FATAL_FAILURE(WorkIn(*a));
    auto* cmds = dynamic_cast<CCmdView*>(Panes()["CCmdView"]);
    ASSERT_NE(cmds, nullptr);
    QTreeWidgetItem* group = cmds->Tree()->topLevelItem(1);
    ASSERT_NE(group, nullptr);
    QTreeWidgetItem* last = group->child(group->childCount() - 1);
    const int rows = cmds->Tree()->topLevelItemCount();
    QApplication::setActiveWindow(frame());
    FileOpen(pathB);
    ASSERT_EQ(Panes()["CCmdView"], cmds);
    EXPECT_EQ(cmds->Tree()->topLevelItemCount(), rows);
    EXPECT_EQ(cmds->Tree()->topLevelItem(1), group);
    EXPECT_EQ(group->child(group->childCount() - 1), last);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_EQ(cmds->Tree()->currentItem(), nullptr);
    // Each row points at a command of the new list; placing it works.
    cmds->Tree()->setCurrentItem(last);
    CJyCommand* chosen = cmds->GetSelectedCommand();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(FromQString(last->text(0)), chosen->m_strName);
}

// The next project of the family takes the closed one's tabs again: the
// tab row keeps its pages. A project closed alone leaves no tab behind
// once the event loop has run.
TEST_F(KeptPanes, TheTabsOfAProjectOpenedOverOneOfItsFamilyStayAndAClosedOnesGo)
{
    const std::string pathB = SavedProjectB(FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "B.jtp"));
    ASSERT_FALSE(pathB.empty());
    CQRV66Doc* a = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "A.jtp");
    ASSERT_NE(a, nullptr);
    a->SetModifiedFlag(false);
    QApplication::processEvents();
    CTabBar* bar = frame()->TabBar();
    // Watched: a page deleted and another made at its address is not the same.
    std::vector<QPointer<QWidget>> pages;
    for (int i = 0; i < bar->count(); ++i) pages.emplace_back(bar->widget(i));
    ASSERT_EQ(pages.size(), 4u);
    FileOpen(pathB);
    ASSERT_EQ(bar->count(), 4);
    for (int i = 0; i < bar->count(); ++i) {
        EXPECT_TRUE(pages[size_t(i)] && bar->widget(i) == pages[size_t(i)].data()) << i;
        EXPECT_EQ(bar->tabText(i), bar->Item(i).title) << i;
    }
    EXPECT_EQ(bar->currentIndex(), 0);
    OpenProject()->SetModifiedFlag(false);
    ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
    QApplication::processEvents();
    EXPECT_EQ(bar->ItemCount(), 0);
    EXPECT_EQ(bar->count(), 0);
}

} // namespace
