/*
 * Builds the shell of a modal wizard: the constructor makes the page stack, the derived wizard
 * fills it through AddPage, and one AddButtons call then makes the buttons and the layout that
 * holds both. Until that call the button pointers are null.
 */
#include "platform/ui/CWizardSheet.h"

#include "platform/text/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CWizardSheet::CWizardSheet(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    m_stack = new QStackedWidget(this);
}

QWidget* CWizardSheet::Page(int id) const
{
    auto it = m_pages.find(id);
    // An id that was never added gives null, so callers must check before using the page.
    return it == m_pages.end() ? nullptr : it->second;
}

QWidget* CWizardSheet::AddPage(int id)
{
    auto* page = new QWidget(m_stack);
    page->setObjectName(QString("page%1").arg(id));
    m_stack->addWidget(page);
    // Ids must be unique: a second page 5 would take over the map entry, and the first would stay
    // in the stack where Page(5) no longer finds it.
    m_pages[id] = page;
    return page;
}

void CWizardSheet::AddButtons()
{
    m_back = new QPushButton("< &Back", this);
    m_next = new QPushButton("&Next >", this);
    m_finish = new QPushButton("Finish", this);
    m_cancel = new QPushButton("Cancel", this);
    m_next->setDefault(true);
    // The hooks are virtual and looked up at the click, so the derived wizard's overrides run.
    connect(m_back, &QPushButton::clicked, this, [this] { OnBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { OnFinish(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_back);
    row->addWidget(m_next);
    row->addWidget(m_finish);
    row->addSpacing(12);
    row->addWidget(m_cancel);
    // A widget holds one layout, so this may run only once per wizard.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    layout->addLayout(row);
}

void CWizardSheet::NameControl(QWidget* control, int id) { control->setObjectName(QString("id%1").arg(id)); }

QLabel* CWizardSheet::Text(const char* text, QWidget* parent)
{
    auto* l = new QLabel(ToQString(text), parent);
    l->setWordWrap(true);
    return l;
}
