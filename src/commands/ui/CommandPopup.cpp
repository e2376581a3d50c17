/*
 * Builds context menus from a JSON table and ties their items to a chain of command targets. The
 * constructor turns table entries into actions, then calls UpdateStates, which queries the chain
 * for enabling, check marks and replacement text. Choosing an item asks for the chain afresh and
 * executes the id through CCommandRouter. WindowChain assembles such a chain from the innermost
 * window outwards.
 */
#include "commands/ui/CommandPopup.h"

#include "platform/text/Text.h"
#include "platform/ui/CCommandRouter.h"
#include "platform/ui/CMDIFrameWnd.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QJsonObject& MenuTable()
{
    // The static keeps the first outcome, so a failed open is not tried again and later callers
    // get the same empty object.
    static const QJsonObject table = [] {
        QFile f(":/tables/menus.json");
        if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
        return QJsonDocument::fromJson(f.readAll()).object();
    }();
    return table;
}

CommandPopup::CommandPopup(const QString& name, Chain chain, QWidget* parent)
    : QMenu(parent), m_chain(std::move(chain))
{
    setObjectName(name);
    // An unknown name gives an empty array and so an empty menu.
    for (const QJsonValue& v : MenuTable().value("86:" + name).toArray()) {
        unsigned id = 0;
        QString text;
        // An entry is a bare id or an object with id and text. Zero, which toInt also gives for a
        // value of the wrong type, makes a separator.
        if (v.isObject()) {
            id = static_cast<unsigned>(v.toObject().value("id").toInt());
            text = v.toObject().value("text").toString();
        } else {
            id = static_cast<unsigned>(v.toInt());
        }
        if (id == 0) {
            addSeparator();
            continue;
        }
        const CommandInfo* info = FindCommandInfo(id);
        // The table's text comes first, then the command's, then the bare number. A text that
        // already holds a tab keeps its own shortcut part.
        if (text.isEmpty()) text = info ? info->text : QString::number(id);
        if (text.contains('\t') == false && info && !info->shortcut.isEmpty()) text += '\t' + info->shortcut;
        QAction* a = addAction(text);
        a->setData(id);
        if (info) a->setStatusTip(info->tip);
        m_items.emplace_back(id, text);
        connect(a, &QAction::triggered, this, [this, id] {
            if (m_chain) Execute(m_chain(), id);
        });
    }
    UpdateStates();
}

QAction* CommandPopup::Action(unsigned id) const
{
    for (QAction* a : actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

void CommandPopup::UpdateStates()
{
    const std::vector<CCmdTarget*> chain = m_chain ? m_chain() : std::vector<CCmdTarget*>{};
    for (const auto& [id, text] : m_items) {
        QAction* a = Action(id);
        CCmdUI ui = Query(chain, id);
        a->setEnabled(ui.m_bEnabled);
        a->setCheckable(ui.m_nCheck != 0);
        a->setChecked(ui.m_nCheck != 0);
        // Falling back to the base text undoes a replacement made by an earlier update.
        a->setText(ui.m_text ? ToQString(*ui.m_text) : text);
    }
}

CCmdUI CommandPopup::Query(const std::vector<CCmdTarget*>& chain, unsigned id)
{
    return CCommandRouter::Query(chain, id);
}

bool CommandPopup::Execute(const std::vector<CCmdTarget*>& chain, unsigned id)
{
    return CCommandRouter::Execute(chain, id);
}

std::vector<CCmdTarget*> WindowChain(QWidget* window, CCmdTarget* self, CObject* document)
{
    std::vector<CCmdTarget*> chain{self};
    // Starts at the parent because self already answers for the window itself.
    for (QWidget* w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* t = dynamic_cast<CCmdTarget*>(w)) chain.push_back(t);
    if (auto* doc = dynamic_cast<CCmdTarget*>(document)) chain.push_back(doc);
    // Not the active child's targets: the window answers as itself,
    // whichever other window is active.
    if (CMDIFrameWnd* main = CMDIFrameWnd::Main())
        for (CCmdTarget* t : main->RouteChainAfterChild()) chain.push_back(t);
    return chain;
}
