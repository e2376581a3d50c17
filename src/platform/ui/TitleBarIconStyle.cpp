#include "platform/ui/TitleBarIconStyle.h"

#include <QApplication>
#include <QStyleFactory>

void TitleBarIconStyle::Install()
{
    QStyle* current = QApplication::style();
    if (!current || dynamic_cast<TitleBarIconStyle*>(current)) return;
    const QString key = current->name();
    if (key.isEmpty() || !QStyleFactory::keys().contains(key, Qt::CaseInsensitive)) return;
    QApplication::setStyle(new TitleBarIconStyle(key));
}

QIcon TitleBarIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // The title-bar icons depend on nothing but their kind; an option may
    // ask for another look, so those are made each time as before.
    switch (icon) {
    case SP_TitleBarMenuButton:
    case SP_TitleBarMinButton:
    case SP_TitleBarMaxButton:
    case SP_TitleBarCloseButton:
    case SP_TitleBarNormalButton:
    case SP_TitleBarShadeButton:
    case SP_TitleBarUnshadeButton:
    case SP_TitleBarContextHelpButton:
        if (!option) {
            auto it = m_kept.find(icon);
            if (it == m_kept.end()) it = m_kept.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
            return it->second;
        }
        break;
    default:
        break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
