/*
 * Asks which of two IR databases to use and keeps the answer as a number for reading after the
 * dialog closes. The buttons go through accept and reject, which record it. A plain about box
 * follows.
 */
#include "shell/ui/CIrDatabaseDlg.h"

#include "platform/ui/CHelperDialog.h"
#include "platform/ui/CommandIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

CIrDatabaseDlg::CIrDatabaseDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Please select an IR Database.");
    auto* ok = new QPushButton("New IR Database", this);
    auto* cancel = new QPushButton("Old IR Database", this);
    ok->setObjectName("newDatabase");
    cancel->setObjectName("oldDatabase");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // A pointer to a virtual QDialog slot still calls the override, so a click also records the
    // choice.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    row->addWidget(ok);
    row->addWidget(cancel);
    KeepCaptionWhole(this);
}

void CIrDatabaseDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Asked while the main window is still hidden and the start-up progress
    // is up: centred on the screen and in front of that progress.
    if (QScreen* screen = this->screen()) {
        // The frame geometry includes caption and borders, so the whole window is centred, not
        // just its contents.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // Once the window exists on the screen.
    QTimer::singleShot(0, this, [this] {
        // Runs from the event loop after showEvent returns; it is dropped if the dialog is
        // destroyed first.
        raise();
        activateWindow();
    });
}

void CIrDatabaseDlg::accept()
{
    QDialog::accept();
    // Slots on the accepted signal run inside the base call, before this line; read the choice
    // after exec returns.
    m_nChoice = 2;
}

void CIrDatabaseDlg::reject()
{
    QDialog::reject();
    // This is also the starting value, so an unanswered dialog counts as the old database.
    m_nChoice = 1;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Jy Tools");
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* text = new QLabel("Jy Tools Version 4.0.1 (Build 1913)", this);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignRight);
    KeepCaptionWhole(this);
}
