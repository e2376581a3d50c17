// A project that takes another's place, whichever way it comes (File > New,
// File > Open, a recent file, a file handed over, File > Close then Open;
// over a project of the same family or of another), shows every window as
// a program that has just started shows it: titles, places, and every
// control's value, current row and selection. The project it replaced was
// worked in first: windows opened, a row selected, text typed, a choice
// made in every list, a window moved. The windows that wait out of sight
// meanwhile hold nothing of that project.
#include "WindowsTestSupport.h"

#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "model/CVEXA3.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "shell/Utility.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/WindowShelf.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

namespace {

// What the closed project's name and typed text have in common.
constexpr const char* kMark = "Zq";

struct Family {
    const char* name;
    unsigned newCommand;
    // What a saved project of the family holds beyond a new one's.
    std::function<void(CJyDocument&)> fill;
    // The tree item (the start of its text) the user clicks once the
    // project is open; empty: none.
    const char* show = "";
};

// Zone 1 a Jy-Pad, zone 2 a VEXA keypad that shows its Virtual Button List.
void KeypadsOnTwoZones(CJyDocument& doc)
{
    auto& d = dynamic_cast<CQRV66Doc&>(doc);
    CJyPZone* hall = d.FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, 2, false);
    hall->SetJyPad(std::move(pad));
    hall->AddKeypad(0, keypadModelJyPad);
    hall->SetSourceKey(0, 0);
    CJyPZone* den = d.FindZone(1);
    den->SetVEXA3(std::make_unique<CVEXA3>());
    den->AddVirtualButtonList(0);
    den->SetSourceKey(0, 0);
    den->AddKeypad(5, keypadModelVEXA3);
    den->SetCurrentSource(0);
    d.UpdateViews(HINT_STRUCTURE);
}

const Family kFamilies[] = {{"QRV-66", ID_FILE_NEW_QRV66, KeypadsOnTwoZones, "VEXA"},
                            {"JYC-1.0", ID_FILE_NEW_JYC10, nullptr},
                            {"KDA-1.0", ID_FILE_NEW_KDA10, nullptr},
                            {"PV-2.0", ID_FILE_NEW_PV20, nullptr}};

enum class Way { newProject, open, recent, handed, closeThenOpen };
const char* WayName(Way w)
{
    switch (w) {
    case Way::newProject: return "File > New";
    case Way::open: return "File > Open";
    case Way::recent: return "a recent file";
    case Way::handed: return "a handed file";
    case Way::closeThenOpen: return "File > Close then Open";
    }
    return "";
}

std::string Caption(QMdiSubWindow* sub)
{
    auto* limit = qobject_cast<CLimitFrame*>(sub);
    return (limit ? limit->FixedTitle() : sub->windowTitle()).toStdString();
}

std::string ItemViewText(QAbstractItemView* v)
{
    const QModelIndex cur = v->currentIndex();
    std::string s = "view cur=" + (cur.isValid() ? std::to_string(cur.row()) + ":" + cur.data().toString().toStdString()
                                                 : std::string("none"));
    s += " selected=" + std::to_string(v->selectionModel() ? v->selectionModel()->selectedIndexes().size() : 0);
    if (auto* tree = qobject_cast<QTreeWidget*>(v)) {
        s += " rows:";
        int n = 0;
        for (QTreeWidgetItemIterator it(tree); *it && n < 300; ++it, ++n) s += (*it)->text(0).toStdString() + ";";
    } else if (v->model()) {
        s += " rows=" + std::to_string(v->model()->rowCount());
    }
    return s;
}

// One line per control of the window, sorted.
std::vector<std::string> Controls(QWidget* top)
{
    std::vector<std::string> lines;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        std::string value;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(w->parentWidget()))
            value = "edit " + e->text().toStdString();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            value = "combo " + std::to_string(c->currentIndex()) + " " + c->currentText().toStdString();
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QComboBox*>(w->parentWidget()))
            value = ItemViewText(v);
        if (value.empty()) continue;
        lines.push_back(w->objectName().toStdString() + (w->isEnabled() ? " E " : " D ") + value);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every shown window: caption, place, size and controls; and the main
// window's title.
std::vector<std::string> Shown(CMainFrame* frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> shown{"main window " + frame->windowTitle().toStdString()};
    for (QMdiSubWindow* sub : frame->MDIClient()->subWindowList()) {
        if (!sub->isVisible()) continue;
        const std::string head = "[" + Caption(sub) + "] ";
        shown.push_back(head + "at " + std::to_string(sub->x()) + "," + std::to_string(sub->y()) + " " +
                        std::to_string(sub->width()) + "x" + std::to_string(sub->height()));
        if (sub->widget())
            for (const std::string& line : Controls(sub->widget())) shown.push_back(head + line);
    }
    std::sort(shown.begin(), shown.end());
    return shown;
}

std::string Difference(const std::vector<std::string>& kept, const std::vector<std::string>& fresh)
{
    std::string s;
    for (const std::string& line : kept)
        if (std::find(fresh.begin(), fresh.end(), line) == fresh.end()) s += "\n    after the change only: " + line;
    for (const std::string& line : fresh)
        if (std::find(kept.begin(), kept.end(), line) == kept.end()) s += "\n    fresh program only:    " + line;
    return s;
}

class WaitingWindows : public ShownProgram {
protected:
    std::string ini;   // the settings file of the programs started here
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        SetScreenSizeProvider(nullptr);
    }
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        if (ini.empty()) ini = Profile::FilePath();
        frame()->resize(1600, 1000);
        QApplication::setActiveWindow(frame());
        Settle();
    }
    std::string IniPath() const { return ini; }
    // A program started anew on the settings file as `saved` holds it.
    void StartOn(const std::string& saved)
    {
        EndProgram();
        g_comm.Close();
        Profile::Sync();   // nothing written after the copy
        QFile::remove(QString::fromStdString(IniPath()));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(saved), QString::fromStdString(IniPath())));
        Profile::SetFilePath(IniPath());
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The settings as they are now, in a file of their own.
    std::string SaveSettingsAs(const std::string& name)
    {
        Profile::Flush();
        Profile::Sync();
        const std::string copy = dir.File(name);
        QFile::remove(QString::fromStdString(copy));
        EXPECT_TRUE(QFile::copy(QString::fromStdString(IniPath()), QString::fromStdString(copy)));
        return copy;
    }
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        frame()->IdlePass();
        QCoreApplication::processEvents();
    }
    CJyDocument* New(const Family& f, const std::string& file)
    {
        // Made anew each time: no question about the file of the run before.
        QFile::remove(QString::fromStdString(dir.File(file)));
        fakes.files.choices.push_back(dir.File(file));
        EXPECT_TRUE(router().Execute(f.newCommand)) << f.name;
        Settle();
        fakes.messages.shown.clear();
        return OpenProject();
    }
    // A saved project of that family, closed again.
    std::string Saved(const Family& f, const std::string& file)
    {
        CJyDocument* doc = New(f, file);
        EXPECT_NE(doc, nullptr) << f.name;
        if (!doc) return {};
        if (f.fill) {
            f.fill(*doc);
            EXPECT_TRUE(doc->DoFileSave());
            Settle();
        }
        const std::string path = doc->GetPathName();
        EXPECT_TRUE(router().Execute(ID_FILE_CLOSE));
        Settle();
        return path;
    }

    // The user works in the project: every item of the tree's first two
    // levels clicked, then in each shown editing window a row selected,
    // text typed, the last entry of every list chosen, and one window moved.
    void WorkIn(CJyDocument& doc)
    {
        if (auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"))) {
            std::vector<std::string> items;
            for (QTreeWidgetItemIterator it(tree); *it && items.size() < 30; ++it) items.push_back((*it)->text(0).toStdString());
            for (const std::string& item : items) {
                frame()->TabBar()->ActivateTab(0);
                ClickTreeItemAndSettle(tree, item);
                Settle();
            }
        }
        bool moved = false;
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) {
            if (!sub->isVisible() || !qobject_cast<CLimitFrame*>(sub) || !sub->widget()) continue;
            for (auto* v : sub->widget()->findChildren<QTreeWidget*>())
                if (v->isVisible() && v->topLevelItemCount() > 2) v->setCurrentItem(v->topLevelItem(2));
            if (auto* self = qobject_cast<QTreeWidget*>(sub->widget()); self && self->topLevelItemCount() > 2)
                self->setCurrentItem(self->topLevelItem(2));
            for (auto* c : sub->widget()->findChildren<QComboBox*>())
                if (c->count() > 1) {
                    c->setCurrentIndex(c->count() - 1);
                    emit c->activated(c->count() - 1);
                }
            for (auto* e : sub->widget()->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) {
                    QTest::keyClicks(e, QString(kMark) + "typed");
                    break;
                }
            Settle();
            if (!moved && sub->isVisible()) {
                sub->move(sub->pos() + QPoint(37, 23));
                moved = true;
            }
        }
        Settle();
        if (CJyDocument* open = OpenProject()) open->SetModifiedFlag(false);
    }

    void WayIn(Way way, const Family& f, const std::string& path)
    {
        switch (way) {
        case Way::newProject: New(f, "Next.jtp"); return;
        case Way::closeThenOpen:
            if (OpenProject()) {
                EXPECT_TRUE(router().Execute(ID_FILE_CLOSE));
                // Not named a moment longer, idle pass or not.
                EXPECT_EQ(frame()->windowTitle().toStdString(), "Jy Tools");
                Settle();
            }
            [[fallthrough]];
        case Way::open: fakes.files.choices.push_back(path); EXPECT_TRUE(router().Execute(ID_FILE_OPEN)); break;
        case Way::recent: {
            CRecentFileList& recent = app->RecentFiles();
            // A program started anew reads its list at exit's writing only.
            if (!OpenProject()) app->AddToRecentFileList(path);
            int index = -1;
            for (int i = 0; i < recent.GetSize(); ++i)
                if (recent[i] == path) index = i;
            ASSERT_GE(index, 0) << path;
            EXPECT_TRUE(router().Execute(ID_FILE_MRU_FILE1 + unsigned(index)));
            break;
        }
        case Way::handed: EXPECT_NE(app->OpenProjectFile(path), nullptr); break;
        }
        Settle();
        fakes.messages.shown.clear();
        ClickShown(f.show);
    }
    // The first tree item of the open project whose text starts so; empty: none.
    void ClickShown(const char* item)
    {
        if (!*item) return;
        CJyDocument* doc = OpenProject();
        auto* tree = doc ? dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(*doc, "CProjectView")) : nullptr;
        for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
            if ((*it)->text(0).startsWith(item)) {
                frame()->TabBar()->ActivateTab(0);
                ClickTreeItemAndSettle(tree, (*it)->text(0).toStdString());
                Settle();
                break;
            }
    }

    // Nothing of the closed project in a window that waits: no row of a
    // project tree, no text of it, no selection.
    void ExpectNothingWaitsOf(const std::string& where)
    {
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) {
            if (!frame()->Shelf().Holds(sub) || !sub->widget()) continue;
            const std::string at = where + ", waiting " + std::string(typeid(*sub->widget()).name());
            if (auto* tree = dynamic_cast<CProjectView*>(sub->widget())) {
                EXPECT_EQ(tree->topLevelItemCount(), 0) << at;
            }
            for (auto* e : sub->widget()->findChildren<QLineEdit*>())
                EXPECT_FALSE(e->text().contains(kMark)) << at << ": " << e->text().toStdString();
            for (auto* c : sub->widget()->findChildren<QComboBox*>())
                EXPECT_FALSE(c->currentText().contains(kMark)) << at << ": " << c->currentText().toStdString();
            QList<QAbstractItemView*> views = sub->widget()->findChildren<QAbstractItemView*>();
            if (auto* self = qobject_cast<QAbstractItemView*>(sub->widget())) views.push_back(self);
            for (QAbstractItemView* v : views) {
                if (qobject_cast<QComboBox*>(v->parentWidget())) continue;
                EXPECT_FALSE(v->selectionModel() && v->selectionModel()->hasSelection()) << at;
                if (auto* tree = qobject_cast<QTreeWidget*>(v)) {
                    for (QTreeWidgetItemIterator it(tree); *it; ++it)
                        for (int col = 0; col < (*it)->columnCount(); ++col) {
                            EXPECT_FALSE((*it)->text(col).contains(kMark)) << at << ": " << (*it)->text(col).toStdString();
                        }
                }
            }
        }
    }

    // Each way into a project of `target` over a project of each family
    // that the user worked in, against a program started anew.
    void WalkInto(const Family& target)
    {
        for (const Family& closed : kFamilies)
            for (Way way : {Way::newProject, Way::open, Way::recent, Way::handed, Way::closeThenOpen}) {
                const std::string where = std::string(WayName(way)) + " " + target.name + " over " + closed.name;
                const std::string clean = SaveSettingsAs("clean.ini");
                const std::string path = Saved(target, "Target.jtp");
                CJyDocument* c = New(closed, std::string(kMark) + "Closed.jtp");
                ASSERT_NE(c, nullptr) << where;
                if (closed.fill) closed.fill(*c);
                ASSERT_NO_FATAL_FAILURE(WorkIn(*c));
                ASSERT_NO_FATAL_FAILURE(WayIn(way, target, path));
                ASSERT_NE(OpenProject(), nullptr) << where;
                ExpectNothingWaitsOf(where);
                // What the closed project stored, a fresh program reads too.
                const std::string after = SaveSettingsAs("after.ini");
                const std::vector<std::string> kept = Shown(frame());
                ASSERT_NO_FATAL_FAILURE(StartOn(after));
                // The recent-file list of a program started anew names it too.
                ASSERT_NO_FATAL_FAILURE(WayIn(way == Way::closeThenOpen ? Way::open : way, target, path));
                const std::vector<std::string> fresh = Shown(frame());
                EXPECT_TRUE(kept == fresh) << where << Difference(kept, fresh);
                ASSERT_NO_FATAL_FAILURE(StartOn(clean));
                if (HasFailure()) return;
            }
    }
};

// The Virtual Button List that comes back for a multi-zone project, and the
// one a program started on the settings it left opens, stand where a new
// one stands: beside the keypad view, clear of Button Properties.
TEST_F(WaitingWindows, TheVirtualButtonListComesBackWhereANewOneOpens)
{
    const Family& qrv = kFamilies[0];
    auto listPlace = [&]() -> std::optional<QPoint> {
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList())
            if (sub->isVisible() && Caption(sub).starts_with("Virtual Button List")) return sub->pos();
        return std::nullopt;
    };
    const std::string clean = SaveSettingsAs("clean.ini");
    const std::string path = Saved(qrv, "Target.jtp");
    ASSERT_NO_FATAL_FAILURE(WayIn(Way::open, qrv, path));
    const std::optional<QPoint> fresh = listPlace();
    ASSERT_TRUE(fresh);
    // Back from the Jy-Pad of zone 1, whose keypad view is of another height.
    ClickShown("Jy-Pad");
    ASSERT_FALSE(listPlace());
    ClickShown(qrv.show);
    EXPECT_EQ(listPlace(), fresh) << "VEXA after the Jy-Pad";
    for (const Family& closed : {kFamilies[0], kFamilies[1]})
        for (Way way : {Way::open, Way::handed, Way::closeThenOpen}) {
            const std::string where = std::string(WayName(way)) + " over " + closed.name;
            ASSERT_NO_FATAL_FAILURE(StartOn(clean));
            CJyDocument* c = New(closed, "Closed.jtp");
            ASSERT_NE(c, nullptr) << where;
            if (closed.fill) {
                closed.fill(*c);
                // The closed project's own list, opened by its tree.
                ClickShown(closed.show);
                ASSERT_TRUE(listPlace()) << where;
            }
            ASSERT_NO_FATAL_FAILURE(WayIn(way, qrv, path));
            EXPECT_EQ(listPlace(), fresh) << where;
            const std::string after = SaveSettingsAs("after.ini");
            ASSERT_NO_FATAL_FAILURE(StartOn(after));
            ASSERT_NO_FATAL_FAILURE(WayIn(Way::open, qrv, path));
            EXPECT_EQ(listPlace(), fresh) << where << ", a program started on its settings";
        }
}

TEST_F(WaitingWindows, AMultiZoneProjectShowsWhatAFreshProgramShows) { WalkInto(kFamilies[0]); }
TEST_F(WaitingWindows, AKeypadControllerProjectShowsWhatAFreshProgramShows) { WalkInto(kFamilies[1]); }
TEST_F(WaitingWindows, AnAdapterProjectShowsWhatAFreshProgramShows) { WalkInto(kFamilies[2]); }
TEST_F(WaitingWindows, ATouchPanelProjectShowsWhatAFreshProgramShows) { WalkInto(kFamilies[3]); }

} // namespace
