#pragma once
// The main window: menu and toolbar of the open project's model, the status
// panes of the document, and the MDI client with the project tab bar.
#include "platform/ui/CMDIFrameWnd.h"

#include <QRect>

#include <functional>
#include <memory>

class CMyMDIClient;
class CTabBar;

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Loads a toolbar resource into the main toolbar, with the menu of the same model.
    void LoadToolBar(unsigned id);
    CMyMDIClient* Client() const { return m_client; }
    CTabBar* TabBar() const;

    // Help on the help file: a context id, or the contents when none.
    void WinHelp(unsigned long data, unsigned command);
    void SetHelpFile(const QString& path) { m_helpFile = path; }

    // Asked before the frame closes; false keeps it open (a cancelled save prompt).
    std::function<bool()> canClose;

    void SavePlacement();
    void RestorePlacement();

    // The main window of the program, null while there is none.
    static CMainFrame* Instance();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FitFrameToArea();

    CMyMDIClient* m_client;
    QString m_helpFile;
    QRect m_fitFrameTo;   // first start: the area the frame with its border is fitted into
};

