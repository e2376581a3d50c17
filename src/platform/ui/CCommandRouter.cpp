/*
 * Turns command ids into menu items, toolbar buttons and shortcuts whose state and effect come
 * from a chain of command targets. Texts, keys and layouts are read from JSON resources under
 * :/tables/, and Action makes the shared QAction of an id on first use. Query asks the targets in
 * order for a state, and Execute runs the command in the first that takes it; updates and triggers
 * go through these two. An application-wide event filter sees keys ahead of the widgets, so a
 * focused pane outside the chain can claim one. Toolbars loaded with their own chain get separate
 * actions that stay out of the shared map.
 */
#include "platform/ui/CCommandRouter.h"

#include "platform/text/Text.h"
#include "platform/ui/CommandIcons.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace {
// A missing file or invalid JSON gives an empty object, so later lookups simply find no entry.
QJsonObject LoadTable(const char* name)
{
    QFile f(QString(":/tables/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

const std::map<unsigned, CommandInfo>& CommandTable()
{
    // Parsed once, on first use, and not changed afterwards, which keeps the pointers handed out
    // by FindCommandInfo valid.
    static const std::map<unsigned, CommandInfo> table = [] {
        std::map<unsigned, CommandInfo> t;
        QFile f(":/tables/commands.json");
        const QByteArray json = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        std::string error;
        if (!ParseCommandTable(json, t, &error)) qWarning("commands.json: %s", error.c_str());
        return t;
    }();
    return table;
}

const QJsonObject& Menus() { static const QJsonObject m = LoadTable("menus.json"); return m; }
const QJsonObject& ToolBars() { static const QJsonObject m = LoadTable("toolbars.json"); return m; }
const QJsonObject& Accelerators() { static const QJsonObject m = LoadTable("accelerators.json"); return m; }

// An empty list means the command has no key of its own; passing it to setShortcuts clears
// whatever was set.
QList<QKeySequence> DefaultKeys(unsigned id)
{
    const CommandInfo* info = FindCommandInfo(id);
    if (!info || info->shortcut.isEmpty()) return {};
    return {QKeySequence(info->shortcut)};
}
} // namespace

bool ParseCommandTable(const QByteArray& json, std::map<unsigned, CommandInfo>& table, std::string* error)
{
    table.clear();
    // Each step yields an empty value when the JSON has another shape, so unreadable input leaves
    // the table empty and the answer true; only a repeated id makes it false.
    const QJsonArray list = QJsonDocument::fromJson(json).object().value("commands").toArray();
    bool ok = true;
    for (const auto& v : list) {
        const QJsonObject o = v.toObject();
        const unsigned id = static_cast<unsigned>(o.value("id").toInt());
        const CommandInfo info{o.value("text").toString(), o.value("tip").toString(), o.value("key").toString(),
                               o.value("icon").toString()};
        // A second entry would silently replace the first one's text and key.
        if (!table.emplace(id, info).second) {
            // emplace has left the first entry in place. Only the first repeated id is named, and
            // `error` may be null.
            if (ok && error) *error = "command " + std::to_string(id) + " is listed more than once";
            ok = false;
        }
    }
    return ok;
}

const CommandInfo* FindCommandInfo(unsigned id)
{
    auto it = CommandTable().find(id);
    return it == CommandTable().end() ? nullptr : &it->second;
}

// "Opens a file\nOpen" gives "Opens a file"; a tip without a line break is returned whole.
QString StatusPrompt(const CommandInfo& info) { return info.tip.section('\n', 0, 0); }

QString ToolTipOf(const CommandInfo& info, const QString& text)
{
    // A prompt's second line is its tooltip; without one the item's text is.
    const int line = info.tip.indexOf('\n');
    if (line >= 0) return info.tip.mid(line + 1);
    // Works on a copy, as remove changes the string: "&Open..." becomes "Open".
    return QString(text).remove('&').remove("...");
}

CCommandRouter::CCommandRouter(QObject* parent) : QObject(parent)
{
    // Without an application object there is nothing to filter, and the router works without key
    // handling.
    if (qApp) qApp->installEventFilter(this);
}

// Finds the command first, then its owner: the id must belong to an action with this key that is
// attached to the focus's window, and the owner is the nearest target from the focus up to, but
// not including, that window. `focus` must not be null. An empty pair leaves the key to the normal
// shortcuts.
std::pair<CCmdTarget*, unsigned> CCommandRouter::PaneOwningKey(QWidget* focus, const QKeySequence& key)
{
    // Text boxes edit with their keys (an in-place rename deletes text).
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return {};
    QWidget* window = focus->window();
    unsigned id = 0;
    // The map is ordered by id, so when several commands share the key in this window, the lowest
    // id is taken.
    for (const auto& [cmd, a] : m_actions) {
        if (!a->shortcuts().contains(key)) continue;
        for (QObject* o : a->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->window() == window) id = cmd;
        if (id) break;
    }
    if (!id) return {};
    const std::vector<CCmdTarget*> routed = chain ? chain() : std::vector<CCmdTarget*>{};
    for (QWidget* w = focus; w && w != window; w = w->parentWidget()) {
        auto* t = dynamic_cast<CCmdTarget*>(w);
        if (!t) continue;
        if (std::find(routed.begin(), routed.end(), t) != routed.end()) return {};   // routed as usual
        // The probe only asks for the state. A pane that handles the command but has it disabled
        // still owns the key.
        CCmdUI probe(id);
        if (t->OnCmdMsg(id, &probe) && probe.m_bHandled) return {t, id};
    }
    return {};
}

void CCommandRouter::UpdateKey(const QKeySequence& key)
{
    for (const auto& [id, a] : m_actions)
        if (a->shortcuts().contains(key)) UpdateAction(id);
}

bool CCommandRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // The keypad flag is taken off so that a key on the keypad matches the shortcut written for
    // its twin on the main keys.
    const QKeySequence key(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
    // The override reaches the window last, when no widget claimed the key:
    // the shortcuts are matched next, and only an enabled one runs, so their
    // rules are asked now rather than at the last idle pass.
    const bool toShortcuts = event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
                             static_cast<QWidget*>(watched)->isWindow();
    QWidget* focus = QApplication::focusWidget();
    // A key event passes this filter again for each parent it travels to; only its arrival at the
    // focused widget itself is examined for an owning pane.
    const auto [target, id] = focus && watched == focus ? PaneOwningKey(focus, key) : std::pair<CCmdTarget*, unsigned>{};
    if (!target) {
        if (toShortcuts) UpdateKey(key);
        return false;
    }
    // Accepting the override makes Qt deliver the key as an ordinary KeyPress instead of matching
    // shortcuts. The command runs on that second event, so once per press.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        // The pane comes first, so its state decides whether the command runs: if the pane says
        // disabled, Execute stops there, though the key is still consumed.
        std::vector<CCmdTarget*> targets{target};
        if (chain)
            for (CCmdTarget* t : chain()) targets.push_back(t);
        Execute(targets, id);
    }
    return true;
}

// An id without an entry in the command table still gets an action, with its number as the text.
// The router is the parent of the shared actions, so they last as long as it does.
QAction* CCommandRouter::Action(unsigned id)
{
    auto it = m_actions.find(id);
    if (it != m_actions.end()) return it->second;
    auto* a = new QAction(this);
    const CommandInfo* info = FindCommandInfo(id);
    QString text = info ? info->text : QString::number(id);
    a->setText(text);
    // A target may replace the text while the command is in some state; UpdateAction returns to
    // this one when no target gives a text.
    m_baseText[id] = text;
    if (info) {
        a->setStatusTip(StatusPrompt(*info));
        a->setToolTip(ToolTipOf(*info, text));
        if (!info->shortcut.isEmpty()) a->setShortcut(QKeySequence(info->shortcut));
        if (!info->icon.isEmpty()) a->setIcon(CommandIcon(info->icon));
    }
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions[id] = a;
    return a;
}

CCmdUI CCommandRouter::Query(unsigned id) { return Query(chain ? chain() : std::vector<CCmdTarget*>{}, id); }

CCmdUI CCommandRouter::Query(const std::vector<CCmdTarget*>& targets, unsigned id)
{
    for (CCmdTarget* t : targets) {
        if (!t) continue;
        CCmdUI probe(id);
        // Both are needed: the target has to take the message and also have marked the probe as
        // handled. Otherwise the next target is asked.
        if (t->OnCmdMsg(id, &probe) && probe.m_bHandled) return probe;
    }
    CCmdUI ui(id);
    ui.m_bEnabled = false;   // a command nobody handles is disabled
    return ui;
}

bool CCommandRouter::Execute(const std::vector<CCmdTarget*>& targets, unsigned id)
{
    // The state comes from the first target that answers the probe; a disabled answer stops the
    // command even if a later target would run it.
    if (!Query(targets, id).m_bEnabled) return false;
    for (CCmdTarget* t : targets)
        if (t && t->OnCmdMsg(id, nullptr)) return true;
    return false;
}

bool CCommandRouter::UpdateAction(unsigned id)
{
    CCmdUI ui = Query(id);
    QAction* a = Action(id);
    a->setEnabled(ui.m_bEnabled);
    // Once checkable, an action stays so, and a later zero in m_nCheck clears the mark. Any value
    // other than zero shows as checked.
    a->setCheckable(ui.m_nCheck != 0 || a->isCheckable());
    if (a->isCheckable()) a->setChecked(ui.m_nCheck != 0);
    a->setText(ui.m_text ? ToQString(*ui.m_text) : m_baseText[id]);
    return ui.m_bEnabled;
}

void CCommandRouter::UpdateAll()
{
    // The ids come from the map itself, so Action finds each one and adds no entry during the
    // loop.
    for (auto& [id, a] : m_actions) UpdateAction(id);
}

bool CCommandRouter::Execute(unsigned id)
{
    // Brings the visible state up to date as well, so a command that has become disabled since the
    // last idle pass is greyed and not run.
    if (!UpdateAction(id)) return false;
    return Execute(chain ? chain() : std::vector<CCmdTarget*>{}, id);
}

void CCommandRouter::UpdateMenuItems(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        // Submenus are left out because FillMenu gives each its own aboutToShow handler.
        if (a->isSeparator() || a->menu()) continue;
        if (!a->property("ownText").toBool()) {
            UpdateAction(a->data().toUInt());
            continue;
        }
        // Items with their own text take only the enabled and checked state; going through
        // UpdateAction would change the shared action instead of this one.
        const CCmdUI ui = Query(a->data().toUInt());
        a->setEnabled(ui.m_bEnabled);
        a->setCheckable(ui.m_nCheck != 0);
        a->setChecked(ui.m_nCheck != 0);
    }
}

// An entry is one of three things: a map with "id" is an item with its own text, another map is a
// submenu with "menu" and "items", and a plain number is a shared command, where 0 stands for a
// separator.
void CCommandRouter::FillMenu(QMenu* menu, const QVariantList& items)
{
    for (const QVariant& v : items) {
        if (v.typeId() == QMetaType::QVariantMap && v.toMap().contains("id")) {
            // A popup's own text for a shared command: an item of its own
            // that runs the command and takes its state.
            QVariantMap m = v.toMap();
            const unsigned id = m.value("id").toUInt();
            auto* item = menu->addAction(m.value("text").toString());
            item->setData(id);
            item->setProperty("ownText", true);
            if (const CommandInfo* info = FindCommandInfo(id)) item->setStatusTip(StatusPrompt(*info));
            connect(item, &QAction::triggered, this, [this, id] { Execute(id); });
            continue;
        }
        if (v.typeId() == QMetaType::QVariantMap) {
            QVariantMap m = v.toMap();
            QMenu* sub = menu->addMenu(m.value("menu").toString());
            FillMenu(sub, m.value("items").toList());
            continue;
        }
        unsigned id = v.toUInt();
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* a = Action(id);
        menu->addAction(a);
        // Items that show nothing while empty (the recent files) hide instead.
        if (id >= 57616 && id <= 57620) {
            // UpdateAction returns the enabled state, so the item is hidden while its command is
            // disabled and comes back when it is enabled.
            connect(menu, &QMenu::aboutToShow, a, [this, a, id] { a->setVisible(UpdateAction(id)); });
        }
    }
    // Every opening asks for the state afresh, so the items do not depend on the last idle pass.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenuItems(menu); });
}

void CCommandRouter::BuildMenuBar(QMenuBar* bar, unsigned resource)
{
    // clear() takes the menus off the bar without deleting them; they are its children and can be
    // added again below.
    bar->clear();
    std::vector<QPointer<QMenu>>& built = m_builtMenus[{bar, resource}];
    // A QPointer turns null when its menu is destroyed. One lost menu makes the whole set be built
    // anew, since the order on the bar must stay that of the table.
    if (std::any_of(built.begin(), built.end(), [](const QPointer<QMenu>& m) { return m.isNull(); })) built.clear();
    if (built.empty()) {
        QVariantList menus = Menus().value(QString::number(resource)).toArray().toVariantList();
        for (const QVariant& v : menus) {
            QVariantMap m = v.toMap();
            auto* menu = new QMenu(m.value("menu").toString(), bar);
            FillMenu(menu, m.value("items").toList());
            built.emplace_back(menu);
        }
    }
    for (const QPointer<QMenu>& menu : built) bar->addMenu(menu.data());
}

bool CCommandRouter::BuildPopup(QMenu* menu, unsigned resource, const QString& name)
{
    for (const QVariant& v : Menus().value(QString::number(resource)).toArray().toVariantList()) {
        QVariantMap m = v.toMap();
        if (m.value("menu").toString() != name) continue;
        FillMenu(menu, m.value("items").toList());
        // Sets the items' state at once, so the popup is right even before it is shown.
        UpdateMenuItems(menu);
        return true;
    }
    return false;
}

namespace {
// clear() only takes the actions off the bar; those made for it (its
// separators, a chained bar's own buttons) would stay its children and pile
// up with every reload. Deleted later: a button's own command may be what
// reloads its bar.
void ClearToolBar(QToolBar* bar)
{
    const QList<QAction*> old = bar->actions();
    bar->clear();
    for (QAction* a : old)
        if (a->parent() == bar) a->deleteLater();
}
} // namespace

bool CCommandRouter::LoadToolBar(QToolBar* bar, unsigned resource)
{
    QJsonValue v = ToolBars().value(QString::number(resource));
    // Tested before the bar is cleared, so an unknown resource leaves the present buttons alone.
    if (!v.isArray()) return false;
    ClearToolBar(bar);
    for (const auto& item : v.toArray()) {
        unsigned id = static_cast<unsigned>(item.toInt());
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(Action(id));
    }
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) UpdateAction(a->data().toUInt());
    return true;
}

// The buttons are new actions owned by the bar, so ClearToolBar deletes them on the next load,
// while the shared actions of the other overload survive. They get no shortcut, since a second
// action with the same key in a window would make the key ambiguous.
bool CCommandRouter::LoadToolBar(QToolBar* bar, unsigned resource, Chain chain)
{
    QJsonValue v = ToolBars().value(QString::number(resource));
    if (!v.isArray()) return false;
    ClearToolBar(bar);
    for (const auto& item : v.toArray()) {
        const unsigned id = static_cast<unsigned>(item.toInt());
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        auto* a = new QAction(bar);
        const CommandInfo* info = FindCommandInfo(id);
        const QString text = info ? info->text : QString::number(id);
        a->setText(text);
        // Plays the part of m_baseText, which a static function cannot reach; UpdateToolBar reads
        // it back.
        a->setProperty("baseText", text);
        if (info) {
            a->setStatusTip(StatusPrompt(*info));
            a->setToolTip(ToolTipOf(*info, text));
            if (!info->icon.isEmpty()) a->setIcon(CommandIcon(info->icon));
        }
        a->setData(id);
        // The bar is the context object, so the connection ends with it. The chain is held by
        // value and called at each click, which gives the targets of that moment.
        QObject::connect(a, &QAction::triggered, bar, [bar, id, chain] {
            if (!chain) return;
            QPointer<QToolBar> alive(bar);
            Execute(chain(), id);
            // The command may change what the bar shows, or close its window.
            if (alive) UpdateToolBar(bar, chain());
        });
        bar->addAction(a);
    }
    UpdateToolBar(bar, chain ? chain() : std::vector<CCmdTarget*>{});
    return true;
}

// Applies the rules of UpdateAction to the bar's own actions, with the given targets in place of
// the router's chain.
void CCommandRouter::UpdateToolBar(QToolBar* bar, const std::vector<CCmdTarget*>& targets)
{
    for (QAction* a : bar->actions()) {
        const unsigned id = a->data().toUInt();
        if (a->isSeparator() || id == 0) continue;
        const CCmdUI ui = Query(targets, id);
        a->setEnabled(ui.m_bEnabled);
        a->setCheckable(ui.m_nCheck != 0 || a->isCheckable());
        if (a->isCheckable()) a->setChecked(ui.m_nCheck != 0);
        a->setText(ui.m_text ? ToQString(*ui.m_text) : a->property("baseText").toString());
    }
}

void CCommandRouter::LoadAccelerators(QWidget* window)
{
    for (const auto& item : ToolBars().value("accelerators").toArray()) {
        QAction* a = Action(static_cast<unsigned>(item.toInt()));
        // A shortcut works only while its action is attached to a widget; the test keeps a
        // repeated call from adding the action again.
        if (!window->actions().contains(a)) window->addAction(a);
    }
}

void CCommandRouter::ApplyAcceleratorTable(QWidget* window, unsigned resource)
{
    // The previous table's commands go back to their default keys before the new table is read. In
    // the other order, a command named by both tables would lose the keys just given to it.
    for (unsigned id : m_tableKeys) Action(id)->setShortcuts(DefaultKeys(id));
    m_tableKeys.clear();
    for (const auto& v : Accelerators().value(QString::number(resource)).toArray()) {
        const QJsonObject entry = v.toObject();
        const auto id = static_cast<unsigned>(entry.value("id").toInt());
        QList<QKeySequence> keys;
        for (const auto& k : entry.value("keys").toArray()) keys.push_back(QKeySequence(k.toString()));
        QAction* a = Action(id);
        // The list replaces the default key rather than adding to it, so an entry without keys
        // leaves its command with none until the next table is applied.
        a->setShortcuts(keys);
        if (!window->actions().contains(a)) window->addAction(a);
        m_tableKeys.push_back(id);
    }
}
