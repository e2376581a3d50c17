// Every window an edit-mode change keeps shows what a window opened new for
// the same item shows. A three-unit project of each model is opened twice
// from the same file and its tree walked with the same clicks: once as a
// user clicks (windows kept, put out of sight and brought back), once with
// every editing window closed and opened new after each click. After each
// step both show the same windows, alike in title, pages and every
// control's value, enabled state and list contents, and the key-image
// gallery shows what a new one would. Walked with the user's pauses after
// the open and after each click, the windows the program makes meanwhile
// show the same when a click takes them back, and a pause changes nothing
// shown.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/CBtnGalleryImage.h"
#include "model/CExpDevice.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/ui/CButtonView.h"
#include "model/ui/CImageListCtrl.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "shell/ui/MainFrameWindowHost.h"
#include "shell/ui/CMainFrame.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTreeCtrl.h"
#include "support/MultiZoneModels.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <typeinfo>

namespace {

// What the shown windows hold: per caption, one line per control.
using Shown = std::map<std::string, std::vector<std::string>>;

std::string TreeItems(const QTreeWidgetItem* item, int depth)
{
    std::string s;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* c = item->child(i);
        s += std::string(size_t(depth), '>');
        for (int col = 0; col < c->columnCount(); ++col) s += c->text(col).toStdString() + "|";
        s += c->isExpanded() ? "+" : "-";
        s += c->isSelected() ? "*" : "";
        s += "i" + std::to_string(c->icon(0).isNull() ? 0 : 1) + ";";
        s += TreeItems(c, depth + 1);
    }
    return s;
}

std::string ValueOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return "button " + b->text().toStdString() + (b->isCheckable() ? (b->isChecked() ? " on" : " off") : "");
    if (auto* e = qobject_cast<QLineEdit*>(w)) return "edit " + e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        std::string s = "combo " + std::to_string(c->currentIndex()) + " " + c->currentText().toStdString() + ":";
        for (int i = 0; i < c->count(); ++i) s += c->itemText(i).toStdString() + ";";
        return s;
    }
    if (auto* l = qobject_cast<QLabel*>(w)) return "label " + l->text().toStdString();
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        std::string s = "tabs " + std::to_string(t->currentIndex()) + ":";
        for (int i = 0; i < t->count(); ++i) s += t->tabText(i).toStdString() + ";";
        return s;
    }
    if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        const QTreeWidgetItem* cur = t->currentItem();
        return "tree cur=" + (cur ? cur->text(0).toStdString() : std::string("none")) + " " +
               TreeItems(t->invisibleRootItem(), 0);
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        std::string s = "list " + std::to_string(l->currentRow()) + ":";
        for (int i = 0; i < l->count(); ++i) s += l->item(i)->text().toStdString() + (l->item(i)->isSelected() ? "*;" : ";");
        return s;
    }
    if (auto* bar = qobject_cast<QToolBar*>(w)) {
        std::string s = "toolbar:";
        for (QAction* a : bar->actions())
            if (!a->isSeparator())
                s += a->text().toStdString() + (a->isEnabled() ? "" : " off") + (a->isChecked() ? " on" : "") +
                     (a->isVisible() ? "" : " hidden") + ";";
        return s;
    }
    return {};
}

// A control inside a composite one (a combo's edit, a list's viewport) is
// part of that one's value.
bool InsideComposite(QWidget* w, QWidget* top)
{
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p))
            return true;
    return false;
}

std::string PathOf(QWidget* w, QWidget* top)
{
    std::string path;
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        path = (p->objectName().isEmpty() ? std::string(typeid(*p).name()) : p->objectName().toStdString()) + "/" + path;
    return path;
}

// geometry: its frame's place and size too.
std::vector<std::string> Describe(QMdiSubWindow* sub, bool geometry)
{
    std::vector<std::string> lines;
    auto* limit = qobject_cast<CLimitFrame*>(sub);
    if (limit)
        lines.push_back("limits " + std::to_string(limit->minimumWidth()) + "x" + std::to_string(limit->minimumHeight()) +
                        " " + std::to_string(limit->maximumWidth()) + "x" + std::to_string(limit->maximumHeight()));
    if (geometry) {
        const QRect g = sub->geometry();
        lines.push_back("at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) +
                        "x" + std::to_string(g.height()));
    }
    QWidget* top = sub->widget();
    if (!top) return lines;
    lines.push_back("view enabled " + std::to_string(top->isEnabled()));
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (InsideComposite(w, top)) continue;
        const std::string value = ValueOf(w);
        if (value.empty()) continue;
        lines.push_back(PathOf(w, top) + " " + (w->isEnabled() ? "E" : "D") + (w->isVisibleTo(sub) ? "V " : "H ") + value);
    }
    if (const std::string own = ValueOf(top); !own.empty()) lines.push_back("self " + own);
    std::sort(lines.begin(), lines.end());
    return lines;
}

Shown TakeShown(CMainFrame* frame, CButtonView* gallery, bool geometry)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown shown;
    for (QMdiSubWindow* sub : frame->MDIClient()->subWindowList()) {
        if (!sub->isVisible() || sub->property("inTabBar").toBool()) continue;
        auto* limit = qobject_cast<CLimitFrame*>(sub);
        const std::string caption = (limit ? limit->FixedTitle() : sub->windowTitle()).toStdString();
        EXPECT_EQ(shown.count(caption), 0u) << "two windows titled " << caption;
        shown[caption] = Describe(sub, geometry);
    }
    if (gallery) shown["(key-image gallery)"] = {ValueOf(&gallery->GetImageList())};
    return shown;
}

// The lines of one that the other lacks, for the failure message.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::string s;
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end()) s += "\n    kept only: " + line;
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) s += "\n    new only:  " + line;
    return s;
}

std::string Captions(const Shown& s)
{
    std::string t;
    for (const auto& [caption, lines] : s) t += "[" + caption + "] ";
    return t;
}

struct Step {
    std::string item;     // a tree item's text; "<source>", "<device>": the first source or device
    bool key = false;     // then a click on a key of the keypad view
    unsigned command = 0; // or then that command of the item's popup
    bool stays = false;   // an item that sets no edit mode: the windows stay as they are
};

class KeptWindowsWalk : public MultiZoneOnFirstHourScreen {
protected:
    void TearDown() override
    {
        MultiZoneOnFirstHourScreen::TearDown();
        g_keypadGallery.RemoveAll();
    }

    // Square faces with two icons for the plain Jy-Pad keys, so that a key
    // fills the gallery.
    static void Gallery()
    {
        SquareGallery();
        for (uint32_t id : {0x20010u, 0x20011u}) {
            auto img = std::make_unique<CBtnGalleryImage>();
            img->m_dwId = id;
            img->m_strName = "Icon " + std::to_string(id & 0xFF);
            img->SetFromGdiplusBitmap(CArgbBitmap(16, 16, MakeARGB(255, 0, 0, 0)), MakeARGB(255, 0, 0, 0));
            g_keypadGallery.Add(std::move(img));
        }
    }

    // Zone 1 "Hall": two sources, a Jy-Pad at 0, a VEXA at 5; zone 2 "Den": a
    // DLVP-2.1 at 1; zone 3: one source, Jy-Pad and VEXA pictures without
    // keypads; zone 4 nothing. A KDA-1.0 at 3; three units, the
    // slaves copies of the master. Saved; its path.
    template <class Doc>
    std::string MakeProject(unsigned newCommand)
    {
        Doc* doc = FileNew<Doc>(newCommand, "Walk.jtp");
        if (!doc) return {};
        for (int s : {2, 3}) {
            doc->GetSources()[s]->m_strSourceName = s == 2 ? "DVD" : "CD";
            doc->GetSources()[s]->m_nIconImageId = 0x10010;
        }
        CJyPZone* hall = doc->FindZone(0);
        hall->m_strName = "Hall";
        hall->SetJyPad(std::make_unique<CJyPad>());
        hall->GetJyPad()->SetPlates(0, 2, -1, true);
        hall->SetVEXA3(std::make_unique<CVEXA3>());
        doc->AssignSourceKey(hall, 2, hall->FindUnusedSourceKey());
        doc->AssignSourceKey(hall, 3, hall->FindUnusedSourceKey());
        hall->AddKeypad(0, keypadModelJyPad);
        hall->AddKeypad(5, keypadModelVEXA3);
        CJyPZone* den = doc->FindZone(1);
        den->m_strName = "Den";
        den->SetDLVP(std::make_unique<CDLVP>());
        den->GetDLVP()->SetVariant(CDLVP::variantDLVP21);
        doc->AssignSourceKey(den, 2, den->FindUnusedSourceKey());
        den->AddKeypad(1, keypadModelDLVP21);
        CJyPZone* third = doc->FindZone(2);
        third->SetJyPad(std::make_unique<CJyPad>());
        third->GetJyPad()->SetPlates(0, -1, -1, true);
        third->SetVEXA3(std::make_unique<CVEXA3>());
        doc->AssignSourceKey(third, 3, third->FindUnusedSourceKey());
        doc->GetExpDevices().push_back(std::make_unique<CExpDevice>(kKda10ProductCode, 3));
        doc->RemoveOrphanButtons();
        doc->SaveWorkingSetToUnit(0);
        for (int u : {1, 2}) {
            doc->GetUnits().push_back(std::make_unique<ControllerUnit>());
            doc->SaveWorkingSetToUnit(u);
        }
        doc->SetModifiedFlag(true);
        EXPECT_TRUE(doc->DoFileSave());
        return doc->GetPathName();
    }

    CQRV66Doc* Open(const std::string& path)
    {
        fakes.files.choices.push_back(path);
        EXPECT_TRUE(router().Execute(ID_FILE_OPEN));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes.messages.shown.clear();
        Gallery();
        auto* doc = OpenProject<CQRV66Doc>();
        if (doc) frame()->TabBar()->ActivateTab(0);
        return doc;
    }

    CProjectView* Tree(CQRV66Doc& doc) { return dynamic_cast<CProjectView*>(doc.FindViewOfClass("CProjectView")); }
    CButtonView* Bucket(CQRV66Doc& doc) { return dynamic_cast<CButtonView*>(doc.FindViewOfClass("CButtonView")); }

    bool Click(CQRV66Doc& doc, const std::string& text)
    {
        CProjectView* tree = Tree(doc);
        if (!tree) return false;
        if (text != "<source>" && text != "<device>") return ClickTreeItemAndSettle(tree, text);
        HTREEITEM heading = tree->FindItem(nullptr, text == "<source>" ? "SOURCE SETUP" : "Expansion Devices");
        HTREEITEM row = heading ? tree->GetChildItem(heading) : nullptr;
        if (!row) return false;
        return ClickTreeItemAndSettle(tree, tree->GetItemText(row));
    }

    // A key of the shown keypad that selects no source, clicked.
    bool ClickKey(CQRV66Doc& doc)
    {
        auto* view = dynamic_cast<CQRV66View*>(doc.FindViewOfClass("CQRV66View"));
        CJyPZone* zone = doc.GetCurrentZone();
        if (!view || !zone || !view->isVisible()) return false;
        for (int k = 0; k < 0x80; ++k) {
            const POINT p = MultiZoneKeypadKeys(doc).KeyPosition(*zone, k);
            const int x = p.x + 12, y = p.y + 12;
            if (MultiZoneKeypadKeys(doc).KeyAt(*zone, x, y) != k || doc.IsSourceKey(zone->m_nZoneNumber, k)) continue;
            const QPoint at = view->Mapping().map(QPointF(x + 0.5, y + 0.5)).toPoint();
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            QCoreApplication::processEvents();
            return doc.GetCurrentButtonData() && doc.GetCurrentButtonData()->m_nKey == k;
        }
        return false;
    }

    // Every editing window closed and the kept ones let go of; then the
    // mode's windows open new, the key the user had is current again and
    // the gallery is filled as a new one.
    void OpenAllNew(CQRV66Doc& doc)
    {
        CButtonData* key = doc.m_pCurrentButtonData;
        for (const char* cls : {"CTabbedDialogView", "CFuncListView", "CMacroSetupView"})
            while (CView* v = doc.FindViewOfClass(cls)) windowHost->CloseView(v);
        CMainFrame::Instance()->Shelf().CloseAllFor(doc);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doc.SetEditMode(doc.GetEditMode());
        doc.m_pCurrentButtonData = key;
        if (CButtonView* bucket = Bucket(doc)) {
            bucket->GetImageList().SetImageSize(0, 24, 24);
            bucket->GetImageList().SetShownGroup(-1);
        }
        doc.UpdateViews(HINT_CURRENT);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The walk on one project opened twice; false after the first step whose
    // windows differ. pauses: the second walk keeps its windows too, with the
    // user's pause after the open and after each step, and both walks show
    // the same, their frames' places and sizes too.
    void Walk(const std::string& path, const std::string& model, bool pauses = false)
    {
        const std::string master = model + " - Master", slave1 = model + " - Slave 1", slave2 = model + " - Slave 2";
        const std::vector<Step> unitWalk = {
            {"SOURCE SETUP"},
            {"<source>"},
            {"ZONE 1 - Hall"},
            {"ZONE 4 (Not Setup)"},
            {"ZONE 2 - Den"},
            {"Jy-Pad - 0", true},
            {"DLVP-2.1 - 1", true},
            {"VEXA3.1/Free - 5", true},
            {"EVENTS SETUP"},
            {"Jy-Pad - 0", true},
            {"<device>", false, 0, true},
            {"Jy-Pad (Not Setup)"},
            {"VEXA3.1/Free (Not Setup)"},
            {"Jy-Pad - 0", false, ID_JYPAD_SETUP},
            {"ZONE 2 - Den", false, ID_JYPAD_SETUP},   // a zone without a Jy-Pad picture
            {"DLVP-2.1 - 1", false, ID_DLVP_SETUP},
            {"Expansion Devices", false, 0, true},
            {"ZONE SETUP", false, 0, true},
            {"ZONE 3"},
            {"VEXA3.1/Free - 5", true},
            {"ZONE 1 - Hall"},
            {"SOURCE SETUP"},
        };
        std::vector<Step> steps(unitWalk.begin(), unitWalk.end() - 1);   // the master ends in zone setup
        steps.push_back({slave1});                                          // base setup remembered
        steps.insert(steps.end(), unitWalk.begin(), unitWalk.end());        // ends in base setup
        steps.push_back({master});                                          // zone setup remembered
        steps.push_back({slave2});
        steps.insert(steps.end(), unitWalk.begin(), unitWalk.end() - 2);    // ends on a VEXA key
        steps.push_back({slave1});
        steps.push_back({slave2});
        steps.push_back({"Jy-Pad - 0", true});
        steps.push_back({master});
        steps.push_back({master});

        auto run = [&](bool openNew, bool pause, std::vector<Shown>& out) {
            CQRV66Doc* doc = Open(path);
            ASSERT_NE(doc, nullptr) << fakes.messages.Last();
            ASSERT_EQ(doc->GetUnitCount(), 3);
            if (pause) {
                PauseOfTheUser(frame());
                // The windows of the other modes wait for their first clicks.
                ASSERT_GE(frame()->Shelf().Waiting(), 5u);
            }
            for (const Step& s : steps) {
                ASSERT_TRUE(Click(*doc, s.item)) << s.item;
                if (s.command) {
                    ASSERT_TRUE(router().Execute(s.command)) << s.item;
                }
                if (openNew && !s.stays) OpenAllNew(*doc);
                if (s.key) {
                    ASSERT_TRUE(ClickKey(*doc)) << s.item;
                }
                frame()->IdlePass();
                out.push_back(TakeShown(frame(), Bucket(*doc), pauses));
                if (pause) {
                    PauseOfTheUser(frame());
                    ASSERT_TRUE(TakeShown(frame(), Bucket(*doc), pauses) == out.back()) << "the pause after " << s.item;
                }
            }
        };
        // The second walk: windows opened new, or kept with the pauses.
        std::vector<Shown> kept, second;
        ASSERT_NO_FATAL_FAILURE(run(false, false, kept));
        ASSERT_NO_FATAL_FAILURE(run(!pauses, pauses, second));
        ASSERT_EQ(kept.size(), second.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            const std::string where = model + ", step " + std::to_string(i + 1) + " (" + steps[i].item + ")";
            ASSERT_EQ(Captions(kept[i]), Captions(second[i])) << where;
            for (const auto& [caption, lines] : kept[i])
                ASSERT_TRUE(lines == second[i][caption]) << where << ", window " << caption
                                                        << Difference(lines, second[i][caption]);
        }
    }
};

TEST_F(KeptWindowsWalk, QRV66) { Walk(MakeProject<CQRV66Doc>(ID_FILE_NEW_QRV66), "QRV-66"); }
TEST_F(KeptWindowsWalk, QRV64) { Walk(MakeProject<CQRV64Doc>(ID_FILE_NEW_QRV64), "QRV-64"); }
TEST_F(KeptWindowsWalk, QRV88) { Walk(MakeProject<CQRV88Doc>(ID_FILE_NEW_QRV88), "QRV-88"); }
TEST_F(KeptWindowsWalk, QRV66WithPauses) { Walk(MakeProject<CQRV66Doc>(ID_FILE_NEW_QRV66), "QRV-66", true); }

} // namespace
