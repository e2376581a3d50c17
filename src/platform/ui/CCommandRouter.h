#pragma once
// Every command id is one QAction, shared by menus, toolbars and shortcuts.
// Before an action runs, when its key is pressed, and whenever the windows
// are idle, the routing chain is asked for its state (enable, check, text);
// running it goes to the first target of the chain that handles the id.
#include "platform/doc/CmdTarget.h"

#include <QAction>
#include <QPointer>
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QToolBar;

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    explicit CCommandRouter(QObject* parent = nullptr);

    // The targets asked, in order (view, document, frame, application).
    std::function<std::vector<CCmdTarget*>()> chain;

    QAction* Action(unsigned id);
    // Asks the chain; the action shows the answer. False when disabled.
    bool UpdateAction(unsigned id);
    void UpdateAll();
    // The state of an id, for status panes and tests.
    CCmdUI Query(unsigned id);
    // Runs the command when its state says it is enabled; false otherwise.
    bool Execute(unsigned id);

    // Fills a menu bar from the menu table `resource`.
    void BuildMenuBar(QMenuBar* bar, unsigned resource);
    // Fills a context menu from the popup `name` of the menu table
    // `resource`; false when there is no such popup.
    bool BuildPopup(QMenu* menu, unsigned resource, const QString& name);
    // Loads the toolbar table `resource` into the bar; false when there is none.
    bool LoadToolBar(QToolBar* bar, unsigned resource);

    using Chain = std::function<std::vector<CCmdTarget*>()>;
    // A window's own toolbar: buttons of their own, asked of and run through
    // the window's chain, so they answer as that window's popup does.
    static bool LoadToolBar(QToolBar* bar, unsigned resource, Chain chain);
    static void UpdateToolBar(QToolBar* bar, const std::vector<CCmdTarget*>& chain);
    // The state of an id in a chain (disabled when nobody handles it), and
    // running it in the first target that handles it while it is enabled.
    static CCmdUI Query(const std::vector<CCmdTarget*>& chain, unsigned id);
    static bool Execute(const std::vector<CCmdTarget*>& chain, unsigned id);

    // The shortcuts that no menu or toolbar carries, made live on `window`.
    void LoadAccelerators(QWidget* window);
    // The accelerator table of the resource `resource` (a model's windows):
    // each command it names takes its keys there, alternates included, while
    // the resource is loaded; a resource without a table, and every command
    // the table does not name, keep the keys of the command table.
    void ApplyAcceleratorTable(QWidget* window, unsigned resource);

    const std::map<unsigned, QAction*>& Actions() const { return m_actions; }

protected:
    // A key of a command goes to the focused pane when that pane handles the
    // command and is not already in the chain: the library tree's Del deletes
    // in the library, not the key's commands, and never meets the frame's Del
    // as an ambiguous shortcut.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks the rule of every command with that key (a shortcut of a
    // disabled action is passed over).
    void UpdateKey(const QKeySequence& key);
    // The pane's target and the command for the key event, or none.
    std::pair<CCmdTarget*, unsigned> PaneOwningKey(QWidget* focus, const QKeySequence& key);
    void FillMenu(QMenu* menu, const QVariantList& items);
    void UpdateMenuItems(QMenu* menu);
    std::map<unsigned, QAction*> m_actions;
    // The menus built for a bar and a resource, put back when the bar shows
    // that resource again (each project open and close changes the bar).
    std::map<std::pair<QMenuBar*, unsigned>, std::vector<QPointer<QMenu>>> m_builtMenus;
    std::map<unsigned, QString> m_baseText;
    std::vector<unsigned> m_tableKeys;   // commands whose keys the loaded table set
};

// The command table: each id's menu text, status-bar tip, shortcut and icon.
struct CommandInfo {
    QString text;
    QString tip;
    QString shortcut;
    QString icon;
};
const CommandInfo* FindCommandInfo(unsigned id);
// A prompt may carry a second line: the status bar shows the first, the
// tooltip is the second, or the item's text when there is none.
QString StatusPrompt(const CommandInfo& info);
QString ToolTipOf(const CommandInfo& info, const QString& text);
// Reads a command table ({"commands": [{"id", "text", "tip", "key", "icon"}]}).
// An id listed twice keeps its first entry and makes the answer false, with
// the id named in `error`.
bool ParseCommandTable(const QByteArray& json, std::map<unsigned, CommandInfo>& table, std::string* error);
