#pragma once
// Ground of the small modal dialogs: the caller sets the members, runs it
// with DoModal (IDOK or IDCANCEL) and reads the members back. Controls are
// named "id<control id>" so that they can be found by id.
#include <QDialog>
#include <QFont>
#include <QString>

class QDialogButtonBox;
class QWidget;

class CHelperDialog : public QDialog {
    Q_OBJECT
public:
    explicit CHelperDialog(QWidget* parent);
    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();
    // Members go to the controls first, however the dialog is run.
    int exec() override;
    // The control of that id, or null.
    QWidget* GetDlgItem(int id) const;
    QDialogButtonBox* Buttons() const { return m_buttons; }

protected:
    // Members to controls, before the dialog shows.
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* e) override;
    static void Name(QWidget* w, int id);
    QDialogButtonBox* m_buttons;
};

// The font the window manager titles windows in: the desktop's title font,
// bold, and never smaller than the 11 points common desktops use.
QFont DesktopTitleFont();
// The width a top-level window needs for its caption beside the window
// manager's icon and buttons.
int CaptionWidth(const QWidget* window);
// Widens a dialog so that its caption shows whole in the title bar, beside
// the title bar's own buttons.
void KeepCaptionWhole(QWidget* dialog);

// The parent of a dialog that a service opens: the active window.
QWidget* ActiveDialogParent();
