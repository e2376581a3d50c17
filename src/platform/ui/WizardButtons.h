#pragma once
// The button row of a wizard under its stack of pages.
class QDialog;
class QPushButton;
class QWidget;

struct WizardButtons {
    QPushButton* back = nullptr;
    QPushButton* next = nullptr;
    QPushButton* finish = nullptr;
    QPushButton* cancel = nullptr;
};

// Lays out `pages` above "< Back", "Next >", "Finish", a gap and "Cancel";
// Next is the default button. Cancel rejects the dialog; the others are the
// caller's to connect.
WizardButtons AddWizardButtons(QDialog* dialog, QWidget* pages);
