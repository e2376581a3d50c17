#pragma once
// The window of the progress model: caption, the two-line text (231), the
// outer bar (206) and the inner bar (207), centred over the main window. It
// repaints at once on every change; the waits of the operation between the
// changes deliver what the system asks (exposure, moves, the main window).
#include "platform/services/CProgressDlg.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

class CProgressWnd : public QDialog, public ProgressView {
    Q_OBJECT
public:
    enum { IDC_TEXT = 231, IDC_OUTER = 206, IDC_INNER = 207 };

    // mainWindow: the owner the window centres over (may be null).
    CProgressWnd(CProgressDlg& model, QWidget* mainWindow);
    ~CProgressWnd() override;

    void Create() override;
    void Destroy() override;
    void Refresh(bool whole) override;

    // Attaches a window to g_progressDlg for the lifetime of the returned object.
    static std::unique_ptr<CProgressWnd> Install(QWidget* mainWindow);

    QLabel* TextControl() const { return m_text; }
    QProgressBar* OuterBar() const { return m_outer; }
    QProgressBar* InnerBar() const { return m_inner; }

private:
    void CentreOverOwner();
    void Apply();

    CProgressDlg& m_model;
    QWidget* m_mainWindow;
    QLabel* m_text;
    QProgressBar* m_outer;
    QProgressBar* m_inner;
};
