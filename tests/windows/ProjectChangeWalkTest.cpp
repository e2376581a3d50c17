// Every setting a project window reads when it is made and writes when it
// is destroyed survives each way one project takes another's place: File >
// New over the project, File > Open over it, File > Close then New, and a
// restart. Each time the new project's window shows what the user left in
// the old one, and the profile holds the last of it at the end. Also: an
// opened project shows the windows its New shows, and the windows that open
// beside a view open there whatever project went before.
// Also tests CButtonListView and CTabbedDialogView.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "commands/ui/CCommandListDlg.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Doc.h"
#include "panel/PV20Grids.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/Utility.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CButtonListView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A view's widget sits directly inside its MDI frame, so the parent is the frame to move and
// measure. Null in gives null out, and so does a parent of another kind. ShownWindow returns only
// widgets whose frame this finds, so the settings below use the result without a check.
QMdiSubWindow* FrameOfWidget(QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; }

// The open project's shown window of that view class (a tabbed window: of
// that settings name), or null.
QWidget* ShownWindow(CJyDocument& doc, const std::string& cls, const std::string& name = {})
{
    // The first match in the document's view order wins. A view that fails a test is skipped and
    // the search goes on, so a hidden window of the class does not mask a shown one.
    for (CView* v : doc.GetViews()) {
        auto* w = dynamic_cast<QWidget*>(v);
        // The class name must match exactly; a view of a derived class with its own runtime class
        // is not taken for its base.
        if (!w || std::string(v->GetRuntimeClass()->m_lpszClassName) != cls) continue;
        // Setup windows and Button Properties are all CTabbedDialogView, so the settings name
        // tells them apart. For views of other classes the name is ignored, which lets Place pass
        // one just for its profile section.
        if (auto* t = dynamic_cast<CTabbedDialogView*>(v); t && !name.empty() && t->GetName() != name) continue;
        if (QMdiSubWindow* f = FrameOfWidget(w); f && f->isVisible()) return w;
    }
    return nullptr;
}

// One remembered setting: where its window is, how the user changes it to
// the value of a step, what the window shows and what the profile holds.
struct Setting {
    // Names the setting in failure messages; it plays no part in finding or changing it.
    std::string what;
    // Bring compares this as a prefix of the tree item's text, so the start of the title is
    // enough.
    std::string item;   // the tree item that shows the window; empty: shown with the project
    // Asked again each time the setting is used, because the widget of the replaced project is
    // gone by then.
    std::function<QWidget*(CJyDocument&)> window;
    // Changes the live window to the value of that step; shown must then equal expected for the
    // same step.
    std::function<void(QWidget*, int step)> change;
    // Reads the live window, in the same text form as stored and expected so the three can be
    // compared.
    std::function<std::string(QWidget*)> shown;
    // Reads the profile without any window, so it can be asked after the project is closed.
    std::function<std::string()> stored;
    // Neighbouring steps must give different texts, or a value left over from the step before
    // would pass for the new one.
    std::function<std::string(int step)> expected;
};

// Builds the setting for a window's position. The name, when given, both picks a tabbed window and
// names the profile section; without it the section is the class name less its leading C, as
// "CQRV66View" gives "Settings\QRV66View".
Setting Place(const std::string& what, const std::string& item, const std::string& cls, const std::string& name,
              QPoint first)
{
    const std::string section = "Settings\\" + (name.empty() ? cls.substr(1) : name);
    // Each step moves the window 24 right and 16 down: from a first place of 340,120, step 2 is
    // 388,152.
    auto at = [first](int step) { return first + QPoint(24 * step, 16 * step); };
    auto text = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
    return {what + " place",
            item,
            [cls, name](CJyDocument& doc) { return ShownWindow(doc, cls, name); },
            [at](QWidget* w, int step) { FrameOfWidget(w)->move(at(step)); },
            [text](QWidget* w) { return text(FrameOfWidget(w)->pos()); },
            [section, text] {
                // The default of -1 makes a missing entry read "-1,-1", which matches none of the
                // places used here.
                return text(QPoint(GetProfileInt(section, ".Left", -1), GetProfileInt(section, ".Top", -1)));
            },
            [at, text](int step) { return text(at(step)); }};
}

// Builds the setting for the active page of a tabbed window.
Setting Tab(const std::string& what, const std::string& item, const std::string& name, int pages)
{
    // Starts at page 1, not 0, so the first change leaves the first page. With two pages, steps 0
    // to 3 give pages 1, 0, 1, 0: a window that always opened on page 0 would be caught at steps 0
    // and 2. There must be at least two pages for the value to change at all.
    auto page = [pages](int step) { return (step + 1) % pages; };
    return {what + " page",
            item,
            [name](CJyDocument& doc) { return ShownWindow(doc, "CTabbedDialogView", name); },
            [page](QWidget* w, int step) { dynamic_cast<CTabbedDialogView*>(w)->TabControl()->setCurrentIndex(page(step)); },
            [](QWidget* w) { return std::to_string(dynamic_cast<CTabbedDialogView*>(w)->GetActiveIndex()); },
            [name] { return std::to_string(GetProfileInt("Settings\\" + name, "Tab", -1)); },
            [page](int step) { return std::to_string(page(step)); }};
}

// Column `column` of a list the window holds.
Setting Width(const std::string& what, const std::string& item, std::function<QWidget*(CJyDocument&)> window,
              std::function<CDragListCtrl*(QWidget*)> list, const std::string& section, int column)
{
    // The profile keeps one entry per column: column 0 is "W0", column 1 is "W1".
    const std::string entry = Format("W%d", column);
    // Steps 0 to 3 give 180, 191, 202 and 213.
    auto width = [](int step) { return 180 + 11 * step; };
    return {what + " " + entry,
            item,
            window,
            [list, column, width](QWidget* w, int step) { list(w)->SetColumnWidth(column, width(step)); },
            [list, column](QWidget* w) { return std::to_string(list(w)->GetColumnWidth(column)); },
            [section, entry] { return std::to_string(GetProfileInt(section, entry, -1)); },
            [width](int step) { return std::to_string(width(step)); }};
}

// The width of the command list's first column. propName chooses the window that holds the list,
// while the profile section stays the same for all of them; SharedSettingsGoFromOneFamilyToTheNext
// relies on that when it compares widths across families.
Setting CommandListWidth(const std::string& item, const std::string& propName)
{
    return Width(
        "command list", item, [propName](CJyDocument& doc) { return ShownWindow(doc, "CTabbedDialogView", propName); },
        [](QWidget* w) -> CDragListCtrl* {
            auto* page = dynamic_cast<CCommandListDlg*>(dynamic_cast<CTabbedDialogView*>(w)->FindPageOfClass(
                CRuntimeClass::FromName("CCommandListDlg")));
            return page ? page->List() : nullptr;
        },
        "Settings\\CommandListDlg", 0);
}

// The design view's guide grids as the user sees them: names, the current
// one, rulers shown, snap.
std::string GridsText(const PV20Grids& g)
{
    // Puts names, current index and both switches into one text, so a single comparison covers
    // them all. The switches add a word only when they are on, and the expected text of the
    // touch-panel test must be built the same way.
    std::string s;
    for (int i = 0; i < g.Count(); ++i) s += g.m_grids[size_t(i)].name + ";";
    return s + " current " + std::to_string(g.m_nCurrent) + (g.m_bShow ? " shown" : "") + (g.m_bSnap ? " snap" : "");
}

// One kind of project for Walk: how to make it, what to put in it and which settings to follow.
struct Family {
    const char* name;
    // The command New executes to make a project of this family.
    unsigned newCommand;
    // What File > New leaves to be filled for the windows under test.
    std::function<void(CJyDocument&)> fill;
    // Visited in this order at each stage; settings of the same window may follow one another.
    std::vector<Setting> settings;
};

// Drives the whole program through its commands. Walk is the main path: New or Open replaces the
// project, Bring shows the window of a setting, ChangeAll gives it the value of a step and
// ExpectAll looks for that value in the next project. Document and widget pointers hold only until
// the next replacement or Restart.
class ProjectChangeWalk : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        // A fixed screen size, set before the program starts, keeps the window places independent
        // of the machine running the test.
        SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override
    {
        // The program ends while the fixed screen size is still in force; the provider goes
        // afterwards.
        ShownProgram::TearDown();
        SetScreenSizeProvider(nullptr);
    }
    // Shared by SetUp and Restart, since each start makes a new main window that needs its size
    // and activation again.
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        frame()->resize(1600, 1000);
        QApplication::setActiveWindow(frame());
    }
    // The program ends and starts again on the settings file it wrote.
    void Restart()
    {
        // The program must end first, as its windows write their settings while they are
        // destroyed. Then the profile is pointed at that same file, before Start builds windows
        // that read it. Pointers taken from the old program are dead afterwards.
        EndProgram();
        g_comm.Close();
        Profile::SetFilePath(profile.dir.File("Jy Tools.ini"));
        Start();
    }
    static void Settle()
    {
        // Lets the work queued by the last command run, such as posted closes and layouts.
        QCoreApplication::processEvents();
        // processEvents does not itself deliver deferred deletes posted at this loop level, so
        // they are sent explicitly. Without this a closed window would live on and not yet have
        // written its settings. The last pass then handles what the deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Makes a project through the family's File > New command and leaves it saved with its
    // contents. Returns the open project, which may be null; callers check it.
    CJyDocument* New(const Family& f, const std::string& file)
    {
        // The answer to the file dialog must be queued before the command runs, because the
        // command asks for it while it executes.
        fakes.files.choices.push_back(dir.File(file));
        EXPECT_TRUE(router().Execute(f.newCommand));
        Settle();
        CJyDocument* doc = OpenProject();
        if (doc && f.fill) {
            // The contents are saved at once, so that opening the file later finds the same
            // keypads and the next replacement meets no unsaved filling.
            f.fill(*doc);
            doc->DoFileSave();
            Settle();
        }
        // Drops the messages of making the project, so that one quoted in a later failure comes
        // from a later step.
        fakes.messages.shown.clear();
        return doc;
    }
    // File > Open on the given path, over whatever project is open. The path is queued first, as
    // in New.
    CJyDocument* Open(const std::string& path)
    {
        fakes.files.choices.push_back(path);
        EXPECT_TRUE(router().Execute(ID_FILE_OPEN));
        Settle();
        return OpenProject();
    }
    // Where the shown windows are, for a failure's message.
    std::string FramesText() const
    {
        std::string text;
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList())
            if (sub->isVisible())
                text += "  " + sub->windowTitle().toStdString() + " at " + std::to_string(sub->x()) + "," +
                        std::to_string(sub->y()) + " " + std::to_string(sub->width()) + "x" +
                        std::to_string(sub->height()) + "\n";
        return text;
    }
    // Brings up the window of a setting as the user would and returns it. The result is null when
    // the window did not appear, so callers test it before use.
    QWidget* Bring(CJyDocument& doc, const Setting& s)
    {
        // An empty item means the window comes with the project and there is nothing to click.
        if (!s.item.empty()) {
            // The project tree's tab has to be in front before an item in it can be clicked.
            frame()->TabBar()->ActivateTab(0);
            auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"));
            std::string text;
            // Takes the first item in tree order whose text starts with the wanted one, and stops
            // there because text is then no longer empty. With no match text stays empty.
            for (QTreeWidgetItemIterator it(tree); tree && *it && text.empty(); ++it)
                if ((*it)->text(0).toStdString().rfind(s.item, 0) == 0) text = (*it)->text(0).toStdString();
            EXPECT_TRUE(tree && ClickTreeItemAndSettle(tree, text)) << s.item;
        }
        Settle();
        return s.window(doc);
    }
    void ChangeAll(CJyDocument& doc, const Family& f, int step)
    {
        for (const Setting& s : f.settings) {
            QWidget* w = Bring(doc, s);
            ASSERT_NE(w, nullptr) << s.what;
            s.change(w, step);
            Settle();
            // Checked right after the change and fatal, so that a change the window refused is not
            // reported later as a setting that was lost.
            ASSERT_EQ(s.shown(w), s.expected(step)) << s.what << ": the change did not take";
        }
    }
    // A wrong value is not fatal, so one run reports all settings that differ; only a window that
    // did not appear ends the check.
    void ExpectAll(CJyDocument& doc, const Family& f, int step, const char* after)
    {
        for (const Setting& s : f.settings) {
            QWidget* w = Bring(doc, s);
            ASSERT_NE(w, nullptr) << s.what << " after " << after;
            EXPECT_EQ(s.shown(w), s.expected(step)) << s.what << " after " << after << "; shown:\n" << FramesText();
        }
    }
    // Each stage first expects the values of the step before and then sets new ones: 0 in A, 1 in
    // B, 2 in A opened again, 3 in C. A value that survives from an older stage therefore shows up
    // as a mismatch.
    void Walk(const Family& f)
    {
        SCOPED_TRACE(f.name);
        CJyDocument* a = New(f, "A.jtp");
        ASSERT_NE(a, nullptr);
        // Kept as a copy, because the document is gone once B takes its place.
        const std::string pathA = a->GetPathName();
        ASSERT_NO_FATAL_FAILURE(ChangeAll(*a, f, 0));

        CJyDocument* b = New(f, "B.jtp");
        ASSERT_NE(b, nullptr);
        ExpectAll(*b, f, 0, "File > New");
        ASSERT_NO_FATAL_FAILURE(ChangeAll(*b, f, 1));

        CJyDocument* opened = Open(pathA);
        ASSERT_NE(opened, nullptr) << fakes.messages.Last();
        // A was left at step 0, yet it must show step 1, set in B: the settings follow the user
        // and not the project file.
        ExpectAll(*opened, f, 1, "File > Open over the project");
        ASSERT_NO_FATAL_FAILURE(ChangeAll(*opened, f, 2));

        ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
        Settle();
        // With no project open, no old window can hand its state over, so C has to find the values
        // in the profile.
        ASSERT_EQ(OpenProject(), nullptr);
        CJyDocument* c = New(f, "C.jtp");
        ASSERT_NE(c, nullptr);
        ExpectAll(*c, f, 2, "File > Close and New");
        ASSERT_NO_FATAL_FAILURE(ChangeAll(*c, f, 3));

        Restart();
        CJyDocument* again = Open(pathA);
        ASSERT_NE(again, nullptr) << fakes.messages.Last();
        ExpectAll(*again, f, 3, "a restart");
        // The windows write their settings when they are destroyed, so the project is closed and
        // settled before the profile is read. Nothing was changed after the restart, so step 3 is
        // still the value to find.
        app->CloseAllProjects();
        Settle();
        for (const Setting& s : f.settings) EXPECT_EQ(s.stored(), s.expected(3)) << s.what << " in the profile";
    }
};

// Gives the zone a keypad at the address, whose window the settings open from the tree. Callers
// pass FindZone(0), since zones are counted from 0 while the tree shows that one as "ZONE 1".
void KeypadOnZone1(CJyPZone& zone, uint8_t address)
{
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, 2, false);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(address, keypadModelJyPad);
    zone.SetSourceKey(0, 0);
}

TEST_F(ProjectChangeWalk, MultiZoneWindowsShowWhatTheUserLeft)
{
    const struct { const char* name; unsigned command; const char* prefix; const char* unit; } models[] = {
        {"QRV-66", ID_FILE_NEW_QRV66, "QRV66", "QRV-66"},
        {"QRV-64", ID_FILE_NEW_QRV64, "QRV64", "QRV-64"},
        {"QRV-88", ID_FILE_NEW_QRV88, "QRV88", "QRV-88"},
    };
    for (const auto& m : models) {
        // The two setup windows have their own section for each model, such as
        // "QRV64BaseSetupDlg".
        const std::string base = std::string(m.prefix) + "BaseSetupDlg", zone = std::string(m.prefix) + "ZoneSetupDlg";
        // The keypad view has the same class and section for all three models, as have Button
        // Properties and the events setup. What one model leaves there does no harm to the next,
        // because Walk sets its values before it expects any.
        Family f{m.name, m.command,
                 [](CJyDocument& doc) {
                     // All three models are expected to use this document class; the cast to a
                     // reference throws if one does not.
                     auto& d = dynamic_cast<CQRV66Doc&>(doc);
                     KeypadOnZone1(*d.FindZone(0), 0);
                     // Zone 2's VEXA keypad shows its virtual button list.
                     CJyPZone* z = d.FindZone(1);
                     z->SetVEXA3(std::make_unique<CVEXA3>());
                     z->AddVirtualButtonList(0);
                     z->SetSourceKey(0, 0);
                     z->AddKeypad(5, keypadModelVEXA3);
                     z->SetCurrentSource(0);
                     // Tells the views of the keypads just added, as Bring will look for their
                     // items in the tree.
                     d.UpdateViews(HINT_STRUCTURE);
                 },
                 {Place("setup window", m.unit, "CTabbedDialogView", base, {340, 120}),
                  Tab("setup window", m.unit, base, 2),
                  Place("zone setup", "ZONE 1", "CTabbedDialogView", zone, {360, 200}),
                  Place("events setup", "EVENTS SETUP", "CMacroSetupView", "MacroSetup", {330, 260}),
                  Place("keypad view", "Jy-Pad - 0", "CQRV66View", "", {320, 90}),
                  Place("Button Properties", "Jy-Pad - 0", "CTabbedDialogView", "PropView", {1000, 300}),
                  CommandListWidth("Jy-Pad - 0", "PropView"),
                  Place("virtual button list", "VEXA3.1/Free - 5", "CFuncListView", "FuncListView", {330, 380}),
                  Width(
                      "virtual button list", "VEXA3.1/Free - 5",
                      [](CJyDocument& doc) { return ShownWindow(doc, "CFuncListView"); },
                      [](QWidget* w) -> CDragListCtrl* { return dynamic_cast<CButtonListView*>(w); },
                      "Settings\\FuncListView", 1)}};
        Walk(f);
        // A fatal failure inside Walk only leaves Walk, so the loop has to stop itself here.
        if (HasFatalFailure()) return;
        Restart();
    }
}

TEST_F(ProjectChangeWalk, KeypadControllerWindowsShowWhatTheUserLeft)
{
    Family f{"JYC-1.0", ID_FILE_NEW_JYC10,
             [](CJyDocument& doc) {
                 auto& d = dynamic_cast<CJyPDoc&>(doc);
                 // The address appears in hexadecimal in the tree, so 0xA is the item "Jy-Pad - A"
                 // below.
                 KeypadOnZone1(*d.FindZone(0), 0xA);
                 d.m_sources[0].m_strSourceName = "CD";
                 d.RemoveOrphanButtons();
                 d.UpdateViews(HINT_ALL);
             },
             {Place("setup window", "JYC-1.0", "CTabbedDialogView", "JYC10BaseSetupDlg", {340, 120}),
              Place("zone setup", "ZONE 1", "CTabbedDialogView", "JYC10ZoneSetupDlg", {360, 200}),
              Tab("zone setup", "ZONE 1", "JYC10ZoneSetupDlg", 2),
              Place("keypad view", "Jy-Pad - A", "CJyPView", "", {320, 90}),
              Place("Button Properties", "Jy-Pad - A", "CTabbedDialogView", "PropView", {1000, 300}),
              CommandListWidth("Jy-Pad - A", "PropView")}};
    Walk(f);
}

TEST_F(ProjectChangeWalk, AdapterWindowsShowWhatTheUserLeft)
{
    // Nothing needs filling in here, and the windows come with the project, so the items are
    // empty. The code list's section is spelt "IRRS23View", which differs from its class name, so
    // it is given explicitly for both the place and the column width.
    Family f{"KDA-1.0", ID_FILE_NEW_KDA10, nullptr,
             {Place("code list", "", "CIRRS232View", "IRRS23View", {330, 100}),
              Width(
                  "code list", "", [](CJyDocument& doc) { return ShownWindow(doc, "CIRRS232View"); },
                  [](QWidget* w) -> CDragListCtrl* { return dynamic_cast<CButtonListView*>(w); },
                  "Settings\\IRRS23View", 1),
              Place("Button Properties", "", "CTabbedDialogView", "PropView", {1000, 300}),
              CommandListWidth("", "PropView")}};
    // The main window's tab bar lives as long as the program: its width goes
    // through a restart.
    auto width = [](int step) { return 250 + 8 * step; };
    // The window function ignores the document and asks for the frame each time, because Restart
    // replaces the main window and its tab bar.
    f.settings.push_back({"tab bar width",
                          "",
                          [this](CJyDocument&) -> QWidget* { return frame()->TabBar(); },
                          [width](QWidget* w, int step) {
                              auto* bar = static_cast<CTabBar*>(w);
                              // Sets the width the way a drag of the bar's edge does, begin and
                              // end as a pair: step 3 ends at 274.
                              bar->BeginDrag();
                              bar->EndDrag(width(step));
                          },
                          [](QWidget* w) { return std::to_string(static_cast<CTabBar*>(w)->BarWidth()); },
                          [] { return std::to_string(GetProfileInt("Settings\\Main", "BarWidth", -1)); },
                          [width](int step) { return std::to_string(width(step)); }});
    Walk(f);
}

TEST_F(ProjectChangeWalk, TouchPanelWindowsShowWhatTheUserLeft)
{
    auto design = [](CJyDocument& doc) { return ShownWindow(doc, "CPV20View"); };
    // Unlike the other settings this one grows: each step adds a grid, so step 2 expects "Mine 0",
    // "Mine 1" and "Mine 2" together. The steps must therefore run in order from 0, once each, and
    // a grid lost at an earlier stage is noticed too.
    Setting grids{"guide grids",
                  "",
                  design,
                  [this](QWidget* w, int step) {
                      auto* view = dynamic_cast<CPV20View*>(w);
                      // The name for the new grid is queued before the command that prompts for
                      // it.
                      fakes.dialogs.promptAnswers.push_back("Mine " + std::to_string(step));
                      ASSERT_TRUE(view->OnCmdMsg(ID_PV20_NEW_GRID, nullptr));
                      // Rulers shown on even steps, snap on odd ones.
                      const PV20Grids& g = view->Controller()->Grids();
                      // The command switches the rulers over, so it is sent only when they are not
                      // yet as the step wants them; the same goes for snap below.
                      if (g.m_bShow != (step % 2 == 0)) {
                          ASSERT_TRUE(view->OnCmdMsg(ID_PV20_SHOW_GRID, nullptr));
                      }
                      if (g.m_bSnap != (step % 2 == 1)) {
                          ASSERT_TRUE(view->OnCmdMsg(ID_PV20_SNAP_TO_GRID, nullptr));
                      }
                  },
                  [](QWidget* w) { return GridsText(dynamic_cast<CPV20View*>(w)->Controller()->Grids()); },
                  [] {
                      // A separate object loaded from the profile, so the text shows what was
                      // stored and not what the view holds.
                      PV20Grids g;
                      g.LoadFromProfile();
                      return GridsText(g);
                  },
                  [](int step) {
                      // A fresh object, not loaded from the profile, supplies the names of the
                      // first two grids. For step 1 the text goes on with "Mine 0;Mine 1;", then
                      // the current index kBuiltInGrids + 1 and " snap" without " shown".
                      PV20Grids g;
                      std::string s = g.m_grids[0].name + ";" + g.m_grids[1].name + ";";
                      for (int i = 0; i <= step; ++i) s += "Mine " + std::to_string(i) + ";";
                      return s + " current " + std::to_string(kBuiltInGrids + step) + (step % 2 == 0 ? " shown" : "") +
                             (step % 2 == 1 ? " snap" : "");
                  }};
    Family f{"PV-2.0", ID_FILE_NEW_PV20, nullptr,
             {Place("design view", "", "CPV20View", "PV20View", {420, 130}), grids,
              Place("Button Properties", "", "CTabbedDialogView", "PV20PropView", {1000, 400}),
              Tab("Button Properties", "", "PV20PropView", 2), CommandListWidth("", "PV20PropView")}};
    Walk(f);
}


// The shown windows (pane tabs apart) with their places, and the tree's current item.
std::vector<std::string> WindowsShown(CMainFrame* frame)
{
    // Windows already closed but not yet deleted are removed first, so they cannot appear in the
    // list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::string> shown;
    for (QMdiSubWindow* sub : frame->MDIClient()->subWindowList())
        if (sub->isVisible() && !sub->property("inTabBar").toBool())
            shown.push_back(sub->windowTitle().toStdString() + " at " + std::to_string(sub->x()) + "," +
                            std::to_string(sub->y()));
    // The order of the sub-windows may depend on how they were opened; sorting leaves titles and
    // places as the only things compared.
    std::sort(shown.begin(), shown.end());
    return shown;
}

std::string TreeCurrent(CJyDocument& doc)
{
    auto* tree = dynamic_cast<QTreeWidget*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"));
    if (!tree) return "top item";   // the touch panel's content tree is no project tree
    if (!tree->currentItem()) return "none";
    return tree->currentItem() == tree->topLevelItem(0) ? "top item" : tree->currentItem()->text(0).toStdString();
}

// An opened project shows the windows its New showed, whichever way it
// comes: a recent-file entry after File > Close, or File > Open over a
// project; and its tree's current item is its top item, where keyboard
// navigation starts.
TEST_F(ProjectChangeWalk, AnOpenedProjectShowsTheWindowsItsNewShows)
{
    const struct { const char* name; unsigned command; } families[] = {
        {"QRV-66", ID_FILE_NEW_QRV66}, {"QRV-64", ID_FILE_NEW_QRV64}, {"QRV-88", ID_FILE_NEW_QRV88},
        {"JYC-1.0", ID_FILE_NEW_JYC10}, {"KDA-1.0", ID_FILE_NEW_KDA10}, {"PV-2.0", ID_FILE_NEW_PV20}};
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        // Without a fill function New keeps the project just as the command made it, and the
        // settings list is not used here.
        Family family{f.name, f.command, nullptr, {}};
        CJyDocument* doc = New(family, std::string(f.name) + ".jtp");
        ASSERT_NE(doc, nullptr);
        const std::string path = doc->GetPathName();
        // The windows of the new project are the yardstick for both ways of opening it below.
        const std::vector<std::string> made = WindowsShown(frame());
        ASSERT_FALSE(made.empty());

        ASSERT_TRUE(router().Execute(ID_FILE_CLOSE));
        Settle();
        // Makes sure that the first recent-file command will open this very project.
        ASSERT_EQ(app->RecentFiles()[0], path);
        ASSERT_TRUE(router().Execute(ID_FILE_MRU_FILE1));
        Settle();
        ASSERT_NE(OpenProject(), nullptr) << fakes.messages.Last();
        EXPECT_EQ(WindowsShown(frame()), made) << "the recent-file entry after File > Close";

        // The same file is opened over itself, so the old windows are destroyed while the new
        // project brings up its own.
        ASSERT_NE(Open(path), nullptr) << fakes.messages.Last();
        EXPECT_EQ(WindowsShown(frame()), made) << "File > Open over the project";
        EXPECT_EQ(TreeCurrent(*OpenProject()), "top item") << "File > Open over the project";
        app->CloseAllProjects();
        Settle();
    }
}


// Never placed by the user, the touch panel's Button Properties opens right
// beside the design view's top, whichever project New PV-2.0 replaces.
TEST_F(ProjectChangeWalk, TouchPanelButtonPropertiesOpensBesideTheDesignViewWhateverItReplaces)
{
    // A command of 0 stands for no project before; an item names the keypad to click, so that
    // Button Properties has been up before the touch panel replaces it.
    const struct { const char* name; unsigned command; const char* item; } before[] = {
        {"nothing", 0, ""}, {"JYC-1.0", ID_FILE_NEW_JYC10, "Jy-Pad - A"}, {"QRV-66", ID_FILE_NEW_QRV66, "Jy-Pad - 0"},
        {"KDA-1.0", ID_FILE_NEW_KDA10, ""}, {"PV-2.0", ID_FILE_NEW_PV20, ""}};
    for (const auto& b : before) {
        SCOPED_TRACE(b.name);
        if (b.command) {
            Family f{b.name, b.command,
                     [](CJyDocument& doc) {
                         // One function serves all the families: the casts pick the keypad
                         // projects, and the others are left as they were made.
                         if (auto* j = dynamic_cast<CJyPDoc*>(&doc)) {
                             KeypadOnZone1(*j->FindZone(0), 0xA);
                             j->RemoveOrphanButtons();
                             j->UpdateViews(HINT_ALL);
                         } else if (auto* q = dynamic_cast<CQRV66Doc*>(&doc)) {
                             KeypadOnZone1(*q->FindZone(0), 0);
                             q->UpdateViews(HINT_STRUCTURE);
                         }
                     },
                     {}};
            CJyDocument* doc = New(f, "before.jtp");
            ASSERT_NE(doc, nullptr);
            // Only the item matters: Bring clicks it and settles, and the null window it returns
            // is ignored.
            Setting props{"", b.item, [](CJyDocument&) { return nullptr; }, {}, {}, {}, {}};
            Bring(*doc, props);
        }
        CJyDocument* panel = New(Family{"PV-2.0", ID_FILE_NEW_PV20, nullptr, {}}, "panel.jtp");
        ASSERT_NE(panel, nullptr);
        QMdiSubWindow* view = FrameOfWidget(ShownWindow(*panel, "CPV20View"));
        QMdiSubWindow* props = FrameOfWidget(ShownWindow(*panel, "CTabbedDialogView", "PV20PropView"));
        ASSERT_TRUE(view && props);
        // QRect's right() is the last pixel inside, so one more is the first beside it: a view at
        // x 300 and 400 wide ends at 699, and the window belongs at 700.
        EXPECT_EQ(props->pos(), QPoint(view->geometry().right() + 1, view->y()));
        app->CloseAllProjects();
        Settle();
        // Closing stored the places: the next case opens as never placed again.
        for (const char* name : {"PropView", "PV20PropView", "PV20View", "JyPView", "QRV66View"})
            DeleteProfileValue(std::string("Settings\\") + name, ".Left");
    }
}


// The settings several families' windows share (Button Properties' place,
// the command list's widths) go from one family's project to the next's
// through File > New and File > Open alike.
TEST_F(ProjectChangeWalk, SharedSettingsGoFromOneFamilyToTheNext)
{
    auto fillJyc = [](CJyDocument& doc) {
        auto& d = dynamic_cast<CJyPDoc&>(doc);
        KeypadOnZone1(*d.FindZone(0), 0xA);
        d.RemoveOrphanButtons();
        d.UpdateViews(HINT_ALL);
    };
    auto fillQrv = [](CJyDocument& doc) {
        auto& d = dynamic_cast<CQRV66Doc&>(doc);
        KeypadOnZone1(*d.FindZone(0), 0);
        d.UpdateViews(HINT_STRUCTURE);
    };
    // One project in the chain: item is the tree item that brings up Button Properties, and props
    // is that window's settings name.
    struct Step {
        Family family;
        std::string item;
        std::string props;
    };
    // The first family comes again at the end, so the settings also travel back to it after the
    // touch panel.
    const Step steps[] = {
        {{"JYC-1.0", ID_FILE_NEW_JYC10, fillJyc, {}}, "Jy-Pad - A", "PropView"},
        {{"KDA-1.0", ID_FILE_NEW_KDA10, nullptr, {}}, "", "PropView"},
        {{"QRV-66", ID_FILE_NEW_QRV66, fillQrv, {}}, "Jy-Pad - 0", "PropView"},
        {{"PV-2.0", ID_FILE_NEW_PV20, nullptr, {}}, "", "PV20PropView"},
        {{"JYC-1.0", ID_FILE_NEW_JYC10, fillJyc, {}}, "Jy-Pad - A", "PropView"},
    };
    // Filled in step order during the first pass and read by the same index in the second; a
    // failed New ends the test before the two can drift apart.
    std::vector<std::string> files;
    // Keyed by "widths" for the shared command list, or by the settings name for a place.
    std::map<std::string, int> last;   // the step that last changed a setting
    // Runs on through both passes, 0 to 9, so no value is used twice. Even the last place,
    // 1216,444, lies within the 1600 by 1000 main window.
    int k = 0;
    for (bool open : {false, true}) {
        for (size_t i = 0; i < std::size(steps); ++i, ++k) {
            const Step& s = steps[i];
            SCOPED_TRACE(s.family.name + std::string(open ? " opened" : " new"));
            CJyDocument* doc = nullptr;
            if (open) {
                doc = Open(files[i]);
            } else {
                doc = New(s.family, "Shared" + std::to_string(i) + ".jtp");
                if (doc) files.push_back(doc->GetPathName());
            }
            ASSERT_NE(doc, nullptr) << fakes.messages.Last();
            const Setting width = CommandListWidth(s.item, s.props);
            const Setting place = Place("Button Properties", s.item, "CTabbedDialogView", s.props, {1000, 300});
            for (const Setting* setting : {&width, &place}) {
                // The touch panel's Button Properties has a place of its own.
                const std::string key = setting == &width ? "widths" : s.props;
                QWidget* w = Bring(*doc, *setting);
                ASSERT_NE(w, nullptr) << setting->what;
                // The first project to touch a key has nothing to compare with. The touch panel
                // sets its place at k = 3 and meets it again at k = 8, where it must still be
                // 1072,348 although the other families moved their own window in between.
                if (last.count(key)) {
                    EXPECT_EQ(setting->shown(w), setting->expected(last[key])) << setting->what;
                }
                setting->change(w, k);
                last[key] = k;
                Settle();
            }
        }
    }
    // Closing makes the last windows write their settings before the profile is read.
    app->CloseAllProjects();
    Settle();
    // k has gone one past the last step, so the stored width must be that of step 9: 180 + 99 =
    // 279.
    EXPECT_EQ(CommandListWidth("", "PropView").stored(), CommandListWidth("", "PropView").expected(k - 1));
}

} // namespace
