#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {

bool IsCommandItem(const QAction* a)
{
    return a && !a->isSeparator() && !a->menu() && a->isEnabled() && a->isVisible();
}

// Watches one menu and its submenus: the press and release or the key that
// would trigger an item inside Qt's handling closes the menus instead and
// keeps the item for later.
class ChoiceCatcher : public QObject {
public:
    explicit ChoiceCatcher(QMenu* top) : m_top(top) { Watch(top); }

    QPointer<QAction> chosen;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            m_pressedIn = menu;
            break;
        case QEvent::MouseButtonRelease: {
            // As Qt: only a release over the item the press began in.
            const bool pressedHere = m_pressedIn == menu;
            m_pressedIn = nullptr;
            auto* me = static_cast<QMouseEvent*>(e);
            QAction* a = menu->actionAt(me->position().toPoint());
            if (pressedHere && a == menu->activeAction() && IsCommandItem(a)) return Choose(a);
            break;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (QAction* a = KeyedItem(menu, *ke)) return Choose(a);
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void Watch(QMenu* menu)
    {
        menu->installEventFilter(this);
        for (QAction* a : menu->actions())
            if (QMenu* sub = a->menu()) Watch(sub);
    }

    static QAction* KeyedItem(QMenu* menu, const QKeyEvent& ke)
    {
        switch (ke.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            return IsCommandItem(menu->activeAction()) ? menu->activeAction() : nullptr;
        case Qt::Key_Space:
            if (!menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu)) return nullptr;
            return IsCommandItem(menu->activeAction()) ? menu->activeAction() : nullptr;
        default:
            break;
        }
        // A letter picks the one item it underlines; several take turns in
        // Qt's own handling.
        if (ke.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return nullptr;
        const QString text = ke.text().toUpper();
        if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace()) return nullptr;
        const QKeySequence typed(text);
        if (typed.isEmpty()) return nullptr;
        QAction* match = nullptr;
        int count = 0;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
            if (!mnemonic.isEmpty() && mnemonic[0].key() == typed[0].key()) {
                match = a;
                ++count;
            }
        }
        return count == 1 && IsCommandItem(match) ? match : nullptr;
    }

    bool Choose(QAction* a)
    {
        chosen = a;
        // The submenus first, then the menu: the last one ends the loop.
        HideAll(m_top);
        return true;
    }

    static void HideAll(QMenu* menu)
    {
        for (QAction* a : menu->actions())
            if (QMenu* sub = a->menu(); sub && sub->isVisible()) HideAll(sub);
        if (menu->isVisible()) menu->hide();
    }

    QMenu* m_top;
    QMenu* m_pressedIn = nullptr;
};

} // namespace

bool TrackPopupMenu(std::unique_ptr<QMenu> menu, const QPoint& screen) { return TrackPopupMenu(menu.release(), screen); }

bool TrackPopupMenu(QMenu* raw, const QPoint& screen)
{
    if (!raw) return false;
    QPointer<QMenu> menu(raw);
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QAction> chosen;
    {
        ChoiceCatcher catcher(menu);
        // An item triggered by other means than a click or a key (one the
        // catcher does not see) runs inside, on a menu that stays alive.
        menu->exec(screen);
        if (!menu) return false;
        chosen = catcher.chosen;
    }
    if (!chosen) {
        menu->deleteLater();
        return false;
    }
    // From the event loop, once the caller's handler has returned too. The
    // menu is the context: when its window went meanwhile nothing runs.
    QTimer::singleShot(0, menu, [menu, chosen] {
        if (chosen) chosen->trigger();
        if (menu) menu->deleteLater();
    });
    return true;
}
