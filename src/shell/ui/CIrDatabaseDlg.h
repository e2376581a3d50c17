#pragma once
// The choice of IR database at every start: "New IR Database" (the default)
// or "Old IR Database" (also Esc and the close box).
#include <QDialog>

class CIrDatabaseDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIrDatabaseDlg(QWidget* parent = nullptr);
    // 2 for the new IR database, 1 for the old one.
    int Choice() const { return m_nChoice; }

    void accept() override;   // OnOK
    void reject() override;   // OnCancel

protected:
    void showEvent(QShowEvent* e) override;

private:
    int m_nChoice = 1;
};

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
