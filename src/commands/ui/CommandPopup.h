#pragma once
// A context menu from the popup tables ("86:<name>" in the menu table):
// each item is a command id asked of a routing chain for its state when
// the menu is built and run through the same chain when chosen. An item
// may carry its own text for this menu.
#include "platform/archive/CObject.h"
#include "platform/doc/CmdTarget.h"

#include <QJsonObject>
#include <QMenu>
#include <functional>
#include <vector>

// The menu table, read once; empty when it cannot be read.
const QJsonObject& MenuTable();

class CommandPopup : public QMenu {
    Q_OBJECT
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;
    CommandPopup(const QString& name, Chain chain, QWidget* parent);

    QAction* Action(unsigned id) const;
    // Asks the chain for every item's state again.
    void UpdateStates();

    // The state of an id in a chain (disabled when nobody handles it).
    static CCmdUI Query(const std::vector<CCmdTarget*>& chain, unsigned id);
    // Runs the id in the first target of the chain that handles it, when
    // its state says it is enabled.
    static bool Execute(const std::vector<CCmdTarget*>& chain, unsigned id);

private:
    Chain m_chain;
    std::vector<std::pair<unsigned, QString>> m_items;   // id, its base text
};

// The chain of a window inside a view: the window, the command targets of
// the windows it sits in, its document, then the open document, the main
// frame and the application.
std::vector<CCmdTarget*> WindowChain(QWidget* window, CCmdTarget* self, CObject* document);
