// The other way round from "every entry has a handler": every command that a
// project type's windows must offer is found where the user looks for it, in
// the running program (the menu bar, the main toolbar, the popups the
// windows open and the keys). The rows are written from what each project
// type places, not read from the resource tables.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/doc/CommandIds.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace {

// viewKey: a key the project's view takes itself, ahead of any shortcut.
enum class Where { menu, toolbar, popup, key, viewKey };

// One row of the check: a command id and one place where it must be found. The test loop switches
// on `where` and hands `in` to the matching helper; toolbar rows leave `in` empty, because
// ToolBarIds takes no argument.
struct Place {
    Where where;
    // A menu title is written without its ampersand, since MenuIds strips it before comparing. A
    // popup such as "86:Tree Zone" is cut at the first colon into the number 86 and the name "Tree
    // Zone".
    const char* in;    // menu title, popup "resource:name", or key
    // Compared with the number each action carries in its data. One id may have several rows:
    // 57634 is listed under both Ctrl+C and Ctrl+Ins.
    unsigned id;
    // A text here makes the test print a SKIPPED line and pass over the row without failing.
    const char* skip;  // why the row is not checked yet, or nullptr
};

// One project type with the rows that are checked while a project of that type is open.
struct Family {
    const char* name;
    // Run through the router to open the project; its number also goes into the project's file
    // name, so the families do not share a file.
    unsigned newCommand;
    // Place keeps plain pointers to its texts, so whatever a row points at must outlive this list;
    // string literals do.
    std::vector<Place> places;
};

// The File, Edit, Tools, View and Help menus of the device projects' menu
// bars, with the New submenu of the five device projects (the touch panel's
// bar has its own menus beside File).
std::vector<Place> ShellMenus(bool device)
{
    std::vector<Place> p;
    // A New submenu needs no title of its own here: CollectIds goes down into submenus, so their
    // commands count as found under "File".
    for (unsigned id : {32849u, 32852u, 32853u, 32851u, 32850u, 57601u, 57602u, 57603u, 57604u, 57607u, 57616u,
                        57665u})
        p.push_back({Where::menu, "File", id, nullptr});
    // With `device` false only the twelve File rows come back; PV-2.0 uses this form and adds its
    // own menu rows.
    if (!device) return p;
    for (unsigned id : {57643u, 57644u}) p.push_back({Where::menu, "Edit", id, nullptr});
    for (unsigned id : {32854u, 32959u, 32956u, 32957u}) p.push_back({Where::menu, "Tools", id, nullptr});
    for (unsigned id : {59392u, 59393u}) p.push_back({Where::menu, "View", id, nullptr});
    for (unsigned id : {57667u, 57664u}) p.push_back({Where::menu, "Help", id, nullptr});
    return p;
}

// Takes `a` by value, so appending never changes the caller's list. That is what lets the constant
// kProjectKeys and the shared multiZone rows be reused for several families.
std::vector<Place> Join(std::vector<Place> a, const std::vector<Place>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The keys both the keypad controller's and the adapter's tables list.
const std::vector<Place> kProjectKeys = {
    {Where::key, "Ctrl+C", 57634, nullptr},      {Where::key, "Ctrl+Ins", 57634, nullptr},
    {Where::key, "Ctrl+X", 57635, nullptr},      {Where::key, "Shift+Del", 57635, nullptr},
    {Where::key, "Ctrl+V", 57637, nullptr},      {Where::key, "Shift+Ins", 57637, nullptr},
    {Where::key, "Ctrl+Z", 57643, nullptr},      {Where::key, "Alt+Backspace", 57643, nullptr},
    {Where::key, "Ctrl+Y", 57644, nullptr},      {Where::key, "Ctrl+N", 57600, nullptr},
    {Where::key, "Ctrl+O", 57601, nullptr},      {Where::key, "Ctrl+S", 57603, nullptr},
    {Where::key, "Ctrl+P", 57607, nullptr},      {Where::key, "Ctrl+D", 32834, nullptr},
    {Where::key, "F6", 57680, nullptr},          {Where::key, "Shift+F6", 57681, nullptr},
    {Where::key, "F8", 32958, nullptr},
};

// The order of the families is the order in which the test opens and closes their projects within
// one running program.
std::vector<Family> Families()
{
    // Rows common to the three QRV models. They name six keys themselves instead of joining
    // kProjectKeys, so a key added there is not checked for these models.
    std::vector<Place> multiZone = {
        {Where::menu, "Project", 32864, nullptr},
        {Where::menu, "Project", 32776, nullptr},
        {Where::toolbar, "", 32834, nullptr},
        {Where::toolbar, "", 32839, nullptr},
        {Where::toolbar, "", 32862, nullptr},
        {Where::toolbar, "", 32951, nullptr},
        {Where::toolbar, "", 32952, nullptr},
        {Where::toolbar, "", 32953, nullptr},
        {Where::key, "Ctrl+D", 32834, nullptr},
        {Where::key, "F8", 32958, nullptr},
        {Where::key, "Ctrl+C", 57634, nullptr},
        {Where::key, "Ctrl+V", 57637, nullptr},
        {Where::popup, "86:JyPad Source", 32958, nullptr},
        {Where::popup, "86:JyPad Reg", 32958, nullptr},
        {Where::popup, "86:JyPad Reg", 32838, nullptr},
        {Where::key, "PgDown", 32912, nullptr},
        {Where::key, "PgUp", 32914, nullptr},
        {Where::popup, "86:Tree Zone", 32777, nullptr},
        {Where::popup, "86:Tree Zone", 32832, nullptr},
        {Where::popup, "86:Tree Zone", 32968, nullptr},
        {Where::popup, "86:Tree Zone", 32967, nullptr},
        {Where::popup, "86:Tree Unit", 32859, nullptr},
        {Where::popup, "86:Tree Unit", 32858, nullptr},
        {Where::popup, "86:Tree Zone", 32971, nullptr},
        {Where::popup, "86:Tree Jy-Pad", 32846, nullptr},
        {Where::popup, "86:Tree DLVP", 32972, nullptr},
        {Where::popup, "86:Tree VEXA", 32973, nullptr},
        {Where::popup, "86:Clone Move", 32917, nullptr},
        {Where::popup, "86:Clone Move", 32918, nullptr},
    };
    // The QRV models differ only in the title of their own menu. For "QRV-66" the result is 22
    // shell rows, the 29 above and 2 under "QRV-66", 53 in all. multiZone is captured by
    // reference, which holds because the lambda is called only before this function returns.
    auto model = [&](const char* menu) {
        return Join(Join(ShellMenus(true), multiZone),
                    {{Where::menu, menu, 32834, nullptr}, {Where::menu, menu, 32961, nullptr}});
    };
    // JYC-1.0 and KDA-1.0 take the whole of kProjectKeys, while PV-2.0 lists its keys itself. A
    // command placed in several spots gets a row for each, as 32834 does with a menu, the toolbar
    // and Ctrl+D, so losing one spot fails even if the others remain.
    return {
        {"JYC-1.0", ID_FILE_NEW_JYC10,
         Join(Join(ShellMenus(true), kProjectKeys),
              {
                  {Where::menu, "Project", 32864, nullptr},
                  {Where::menu, "Project", 32776, nullptr},
                  {Where::menu, "JYC-1.0", 32834, nullptr},
                  {Where::menu, "JYC-1.0", 32961, nullptr},
                  {Where::toolbar, "", 32834, nullptr},
                  {Where::toolbar, "", 32900, nullptr},
                  {Where::toolbar, "", 32839, nullptr},
                  {Where::toolbar, "", 32862, nullptr},
                  {Where::key, "PgDown", 32912, nullptr},
                  {Where::key, "PgUp", 32914, nullptr},
                  // The key popups of the keypad view.
                  {Where::popup, "86:JyP Source", 32785, nullptr},
                  {Where::popup, "86:JyP Source", 32940, nullptr},
                  {Where::popup, "86:JyP Source", 32939, nullptr},
                  {Where::popup, "86:JyP Source", 32916, nullptr},
                  {Where::popup, "86:JyP Source", 32843, nullptr},
                  {Where::popup, "86:JyP Source", 32863, nullptr},
                  {Where::popup, "86:JyP Source", 32958, nullptr},
                  {Where::popup, "86:JyP Source", 57632, nullptr},
                  {Where::popup, "86:JyP Reg", 32920, nullptr},
                  {Where::popup, "86:JyP Reg", 32829, nullptr},
                  {Where::popup, "86:JyP Reg", 32902, nullptr},
                  {Where::popup, "86:JyP Reg", 32913, nullptr},
                  {Where::popup, "86:JyP Reg", 32921, nullptr},
                  {Where::popup, "86:JyP Reg", 32916, nullptr},
                  {Where::popup, "86:JyP Reg", 32915, nullptr},
                  {Where::popup, "86:JyP Reg", 32958, nullptr},
                  {Where::popup, "86:JyP Reg", 57634, nullptr},
                  {Where::popup, "86:JyP Reg", 57635, nullptr},
                  {Where::popup, "86:JyP Reg", 57637, nullptr},
                  {Where::popup, "86:JyP Reg", 57632, nullptr},
                  {Where::popup, "86:JyP None", 32922, nullptr},
                  {Where::popup, "86:JyP None", 32937, nullptr},
                  // The project tree's popups.
                  {Where::popup, "86:Tree Jy-Pad", 32846, nullptr},
                  {Where::popup, "86:Tree Zone", 32777, nullptr},
                  {Where::popup, "86:Tree Zone", 32832, nullptr},
                  {Where::popup, "86:Tree Zone", 32968, nullptr},
                  {Where::popup, "86:Tree Zone", 32967, nullptr},
                  {Where::popup, "86:Tree Zone", 32971, nullptr},
                  {Where::popup, "86:Tree Unit", 32859, nullptr},
                  {Where::popup, "86:Tree Unit", 32858, nullptr},
                  {Where::popup, "86:Clone Move", 32917, nullptr},
                  {Where::popup, "86:Clone Move", 32918, nullptr},
              })},
        {"KDA-1.0 (ZI-DE232)", ID_FILE_NEW_KDA10,
         Join(Join(ShellMenus(true), kProjectKeys),
              {
                  {Where::menu, "Project", 32864, nullptr},
                  {Where::menu, "Project", 32776, nullptr},
                  {Where::menu, "KDA-1.0 (ZI-DE232)", 32834, nullptr},
                  {Where::menu, "KDA-1.0 (ZI-DE232)", 32961, nullptr},
                  {Where::toolbar, "", 32850, nullptr},
                  {Where::toolbar, "", 57601, nullptr},
                  {Where::toolbar, "", 57603, nullptr},
                  {Where::toolbar, "", 32834, nullptr},
                  {Where::popup, "80:Project - CodeGroups", 32769, nullptr},
                  {Where::popup, "80:Project - CodeGroup", 32826, nullptr},
                  {Where::popup, "80:Project - CodeGroup", 32824, nullptr},
                  {Where::popup, "80:Project - CodeGroup", 32837, nullptr},
                  {Where::popup, "80:View - Button", 57632, nullptr},
                  {Where::popup, "80:View - Button", 32958, nullptr},
                  {Where::popup, "80:View - Button", 32838, nullptr},
              })},
        {"QRV-66", ID_FILE_NEW_QRV66, model("QRV-66")},
        {"QRV-64", ID_FILE_NEW_QRV64, model("QRV-64")},
        {"QRV-88", ID_FILE_NEW_QRV88, model("QRV-88")},
        {"PV-2.0", ID_FILE_NEW_PV20,
         Join(ShellMenus(false),
              {
                  {Where::menu, "File", 32847, nullptr},
                  {Where::menu, "PV-2.0", 32787, nullptr},
                  {Where::menu, "PV-2.0", 32813, nullptr},
                  {Where::menu, "PV-2.0", 32788, nullptr},
                  {Where::menu, "PV-2.0", 32811, nullptr},
                  {Where::menu, "PV-2.0", 32812, nullptr},
                  {Where::menu, "PV-2.0", 32814, nullptr},
                  {Where::menu, "PV-2.0", 32834, nullptr},
                  {Where::toolbar, "", 32911, nullptr},
                  {Where::toolbar, "", 32834, nullptr},
                  {Where::toolbar, "", 32810, nullptr},
                  {Where::toolbar, "", 32806, nullptr},
                  {Where::toolbar, "", 32809, nullptr},
                  {Where::key, "F2", 32787, nullptr},
                  {Where::key, "F3", 32788, nullptr},
                  {Where::key, "F4", 32814, nullptr},
                  {Where::key, "Ctrl+D", 32834, nullptr},
                  {Where::key, "Ctrl+C", 57634, nullptr},
                  {Where::key, "Ctrl+V", 57637, nullptr},
                  {Where::key, "Ctrl+X", 57635, nullptr},
                  {Where::viewKey, "Alt+B", 32790, nullptr},
                  {Where::popup, "77:PV20 View", 32791, nullptr},
                  {Where::popup, "77:PV20 View", 32790, nullptr},
                  {Where::popup, "77:PV20 View", 32810, nullptr},
                  {Where::popup, "77:PV20 View", 32809, nullptr},
                  {Where::popup, "77:PV20 View", 32806, nullptr},
                  {Where::popup, "77:PV20 View", 32807, nullptr},
                  {Where::popup, "77:PV20 View", 32808, nullptr},
                  {Where::popup, "77:PV20 View", 32805, nullptr},
              })},
    };
}

// Gathers the ids of a menu and, by calling itself, of the submenus below it. The ids are added to
// `ids`, so one set can collect from several menus.
void CollectIds(QMenu* menu, std::set<unsigned>& ids)
{
    // The menu is never put on screen here, so the signal is sent by hand. Whatever is connected
    // to it then runs before the actions are read, as it would when the user opens the menu.
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        // An entry that opens a submenu adds only what lies inside it, not an id of its own. An
        // action without a number in its data adds 0, which no row asks for.
        if (a->menu()) CollectIds(a->menu(), ids);
        else if (!a->isSeparator()) ids.insert(a->data().toUInt());
    }
}

// Starts the program with the project types registered, and offers one lookup for each kind of
// place. The lookups read the live window at the moment of the call, so they answer for the
// project that is open then.
class Reachability : public ShownProgram {
protected:
    void RegisterFamily() override
    {
        // The root directory is a global that outlives the fixture, so the old value is kept for
        // TearDown to put back.
        root = g_strRootDir;
        g_strRootDir = profile.dir.Path();
        // The touch panel needs an installed theme.
        std::filesystem::create_directories(profile.dir.File("PV20/Themes"));
        // This form of copy_file throws if the target already exists or its directory is missing,
        // so it relies on a fresh profile directory and on the directories having been created
        // first.
        std::filesystem::copy_file(std::string(JY_SOURCE_DIR) + "/resources/Original.thm",
                                   profile.dir.File("PV20/Themes/Original.thm"));
        RegisterKeypadControllerTemplate();
        RegisterMultiZoneTemplates();
        InstallAdapterWindows();
    }
    void TearDown() override
    {
        // The base is torn down first, while the root still points into the profile directory;
        // only then does the global get its old value back.
        ShownProgram::TearDown();
        g_strRootDir = root;
    }

    // A title that matches no menu gives an empty set, so the row fails with its menu and id in
    // the message. An action text of "&File" matches "File".
    std::set<unsigned> MenuIds(const QString& title)
    {
        std::set<unsigned> ids;
        for (QAction* a : frame()->menuBar()->actions())
            if (a->menu() && QString(a->text()).remove('&') == title) CollectIds(a->menu(), ids);
        return ids;
    }
    // Reads only the actions placed directly on the toolbar; a menu hanging from a button is not
    // entered, unlike in CollectIds.
    std::set<unsigned> ToolBarIds()
    {
        std::set<unsigned> ids;
        for (QAction* a : frame()->MainToolBar()->actions())
            if (!a->isSeparator()) ids.insert(a->data().toUInt());
        return ids;
    }
    // Builds the popup afresh for each row without showing it. If the router reports that it could
    // not build it, the set stays empty and the row fails.
    std::set<unsigned> PopupIds(const QString& in)
    {
        std::set<unsigned> ids;
        QMenu menu;
        // Only the first colon separates, so "80:Project - CodeGroup" gives 80 and "Project -
        // CodeGroup".
        const int colon = in.indexOf(':');
        if (frame()->Router().BuildPopup(&menu, in.left(colon).toUInt(), in.mid(colon + 1))) CollectIds(&menu, ids);
        return ids;
    }
    // The key runs the command in the project's windows: the command's action
    // holds it and sits on the main window or one of its menus.
    bool OnKey(unsigned id, const QString& key)
    {
        QAction* a = frame()->Router().Action(id);
        // The whole list of shortcuts is searched because a command can have more than one key.
        // The second half matters because Qt triggers a shortcut only through an object the action
        // was added to.
        return a->shortcuts().contains(QKeySequence(key)) && !a->associatedObjects().isEmpty();
    }
    // The key reaches a view of the open project, which takes it and handles
    // the command: no action of the main window holds it first.
    bool OnViewKey(unsigned id, const QString& key)
    {
        const QKeySequence sequence(key);
        // A shortcut on an action anywhere below the main window would take the key before the
        // view saw it, so one match is enough to fail.
        for (QAction* a : frame()->findChildren<QAction*>())
            if (a->shortcuts().contains(sequence)) return false;
        // Only the first chord is used, so a row must name a single one: "Alt+B" gives the key B
        // with the Alt modifier.
        const QKeyCombination combination = sequence[0];
        for (const auto& tmpl : DocTemplates::All())
            for (const auto& doc : tmpl->GetDocuments())
                for (CView* v : doc->GetViews()) {
                    auto* widget = dynamic_cast<QWidget*>(v);
                    auto* target = dynamic_cast<CCmdTarget*>(v);
                    // A view has to be a widget to receive the key and a command target to be
                    // asked about the command; a view that is not both is passed over.
                    if (!widget || !target) continue;
                    // Each view gets a new event, so that the accepted state left by one view
                    // cannot count for the next.
                    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
                    QApplication::sendEvent(widget, &press);
                    CCmdUI ui(id);
                    // Both halves are asked of the same view, and the command is tried only after
                    // the key was accepted. A view that takes the key but does not handle the
                    // command lets the search go on.
                    if (press.isAccepted() && target->OnCmdMsg(id, &ui)) return true;
                }
        return false;
    }

    std::string root;
};

TEST_F(Reachability, EveryCommandAProjectPlacesIsWhereItBelongs)
{
    for (const Family& family : Families()) {
        // Adds the project type to each failure in this pass, since the messages of the place
        // checks name only the place and the id.
        SCOPED_TRACE(family.name);
        // The file name is queued before the command runs, so that it is waiting when the new
        // project needs one.
        fakes.files.choices.push_back(profile.dir.File(std::string("Reach ") + std::to_string(family.newCommand) + ".jtp"));
        frame()->IdlePass();
        ASSERT_TRUE(frame()->Router().Execute(family.newCommand));
        // Without an open project the rows would all fail for the same reason, so the test stops
        // here and prints the last message the program showed.
        ASSERT_NE(app->GetOpenDocument(), nullptr) << fakes.messages.Last();
        fakes.messages.shown.clear();
        for (const Place& p : family.places) {
            const QString in = p.in;
            if (p.skip) {
                std::cout << "[ SKIPPED  ] " << family.name << " " << p.id << ": " << p.skip << "\n";
                continue;
            }
            // The checks are EXPECTs, so one missing place does not hide the rest and a single run
            // lists them all.
            switch (p.where) {
            case Where::menu: EXPECT_TRUE(MenuIds(in).count(p.id)) << "menu " << p.in << ": " << p.id; break;
            case Where::toolbar: EXPECT_TRUE(ToolBarIds().count(p.id)) << "toolbar: " << p.id; break;
            case Where::popup: EXPECT_TRUE(PopupIds(in).count(p.id)) << "popup " << p.in << ": " << p.id; break;
            case Where::key: EXPECT_TRUE(OnKey(p.id, in)) << "key " << p.in << ": " << p.id; break;
            case Where::viewKey: EXPECT_TRUE(OnViewKey(p.id, in)) << "view key " << p.in << ": " << p.id; break;
            }
        }
        // The next family must start with no project open: OnViewKey goes through the views of all
        // open documents, and one left behind could answer for the wrong type.
        ASSERT_TRUE(app->CloseAllProjects());
    }
}

} // namespace
