/*
 * Builds the bottom button row of a wizard dialog, stacks it under the caller's pages and hands
 * the four buttons back for wiring.
 */
#include "platform/ui/WizardButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WizardButtons AddWizardButtons(QDialog* dialog, QWidget* pages)
{
    WizardButtons b;
    b.back = new QPushButton("< &Back", dialog);
    b.next = new QPushButton("&Next >", dialog);
    b.finish = new QPushButton("Finish", dialog);
    b.cancel = new QPushButton("Cancel", dialog);
    b.next->setDefault(true);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(b.back);
    row->addWidget(b.next);
    row->addWidget(b.finish);
    row->addSpacing(12);
    row->addWidget(b.cancel);
    // Constructing the layout on the dialog installs it there, so the dialog must not have a
    // layout yet.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
    layout->addLayout(row);
    return b;
}
