#include "shell/ui/CIrDatabaseDlg.h"

#include "platform/ui/CommandIcons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout(this);
    row->addWidget(ok);
    row->addWidget(cancel);
    // Wide enough for the whole question in the title bar, with room for
    // the title bar's own buttons.
    QFont title = font();
    title.setBold(true);
    setMinimumWidth(QFontMetrics(title).horizontalAdvance(windowTitle()) + 120);
}

void CIrDatabaseDlg::accept()
{
    QDialog::accept();
    m_nChoice = 2;
}

void CIrDatabaseDlg::reject()
{
    QDialog::reject();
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
}
