#pragma once
// The program's widget style: the one Qt chose, with the title-bar icons
// kept once made. Every child frame asks for them as it is built (its
// system menu), and the style reads them from image files each time: a
// project's dozen frames read about a hundred files on every open.
#include <QIcon>
#include <QProxyStyle>

#include <map>

class TitleBarIconStyle : public QProxyStyle {
public:
    explicit TitleBarIconStyle(const QString& key) : QProxyStyle(key), m_key(key) {}

    // The factory's name of the style it stands over.
    const QString& Key() const { return m_key; }

    // Makes it the application's style, over the style of the same name;
    // once, and not over a style the factory does not know.
    static void Install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

private:
    QString m_key;
    mutable std::map<StandardPixmap, QIcon> m_kept;
};
