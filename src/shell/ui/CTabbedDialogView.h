#pragma once
// A setup window: a row of tabs and under it one page per tab, with a
// toolbar that changes with the page. Every update of the document goes to
// every page; a command goes to the shown page first, then to the view's own
// table. A named view remembers its frame's placement and the page shown in
// "Settings\<name>" ("Tab"). With fewer than two pages there is no tab row
// and the page fills the view.
#include "platform/doc/CView.h"
#include "platform/doc/ListSink.h"
#include "platform/doc/SetupPage.h"
#include "platform/doc/SetupWindow.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/WaitingWindow.h"
#include "shell/TabbedPages.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class CTabbedChildDlg;
class QMdiSubWindow;
class QTabBar;
class QToolBar;

enum : int { IDC_TABBED_VIEW_TABS = 203 };

class CTabbedDialogView : public QWidget, public CView, public CCmdTarget, public SetupPageHost, public SetupWindow,
                          public CommandListHost, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CTabbedDialogView)
public:
    explicit CTabbedDialogView(QWidget* parent = nullptr);
    ~CTabbedDialogView() override;

    // The settings name; empty remembers nothing.
    void SetName(const std::string& name) { m_strName = name; }
    const std::string& GetName() const { return m_strName; }

    // The view owns the page from now on. toolbarId kNoToolbar: none.
    bool AddPage(CTabbedChildDlg* page, unsigned templateId, unsigned toolbarId, const std::string& title);
    CTabbedChildDlg* GetActivePage() const;
    int GetActiveIndex() const { return m_nActivePage; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CTabbedChildDlg* GetPage(int index) const;
    // The first page whose class is exactly that one.
    CTabbedChildDlg* FindPageOfClass(const CRuntimeClass* cls) const;
    SetupPage* FindPage(const CRuntimeClass* cls) override;
    // The list of the first page that holds a key's command list.
    ListSink* GetCommandList() override;
    // The tab row's display area shrunk by 6 pixels on every side.
    QRect GetPageRect() const;

    // Restores the placement and the remembered page; runs once (also by
    // itself when the event loop first runs after the view was made).
    void OnInitialUpdate();
    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    // The pages let go of the closing document: the window stays until the
    // next idle pass, whose toolbar queries reach the pages.
    void OnDocumentClosing() override;
    // Writes the placement and "Tab" (also done when the frame closes).
    void SaveSettings();
    // Kept over an edit-mode change in place of a new window: the frame goes
    // where the new one would have opened (its stored place, clear of the
    // others) and every page is filled anew from the document.
    void Refill();
    // Back from out of sight (its document gave it up when its mode ended):
    // the pages take the document again and, as in a window opened now, the
    // frame takes its stored place and the stored page is shown. Every page
    // is filled anew by FillIfPending, by the Refill or update that usually
    // follows at once (a setup window's pages are prepared first), or else
    // when the event loop next runs: a page is not filled twice.
    void Reopen(CJyDocument* doc);
    void FillIfPending();

    // ---- WaitingWindow: out of sight between two documents of its family --------
    void StoreWhenPutAway() override;
    // The pages let go of the document and show what a new window shows.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument& doc) override;
    void FinishTakingBack() override { FillIfPending(); }
    void RefillWhenKept(CDocument&) override { Refill(); }
    std::string WaitingKind() const override { return m_strName; }

    // ---- SetupWindow: what a document sets up in a window it opened ----------------
    void SetPlacementName(const std::string& name) override { SetName(name); }
    void SetFrame(const std::string& title, int minCx, int minCy, int maxCx, int maxCy) override;
    SetupPage* CreatePage(const CRuntimeClass* pageClass, CDocument* doc) override;
    bool AddSetupPage(SetupPage* page, unsigned dialogId, unsigned toolbarId, const std::string& title) override;
    void ShowPage(int index) override;   // (also the page switch above)
    void FinishOpening() override;

    // The targets the view's toolbar asks and runs: the view (its shown
    // page first), the frames it sits in, its document, then the open
    // document, the main frame and the application.
    std::vector<CCmdTarget*> CommandChain();
    // Asks the chain for every button's state again (also at every idle pass).
    void UpdateToolBar();

    QTabBar* TabControl() const { return m_tabs; }
    QToolBar* ToolBar() const { return m_toolBar; }
    unsigned LoadedToolBar() const { return m_nLoadedToolBar; }

    // Loads a toolbar resource into a bar; the default uses the main frame's
    // command table.
    static std::function<bool(QToolBar*, unsigned)> toolBarLoader;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void LayoutPages();
    // Refreshes a page from the document and notes what it was given.
    void Fill(CTabbedChildDlg* page, CView* sender, intptr_t hint, CObject* pHint);
    void PlacePage(CTabbedChildDlg* page);
    int ToolBarHeight() const;
    void FitToolBar();
    void WatchFrame();

    std::string m_strName;
    std::vector<CTabbedChildDlg*> m_pages;       // children of the view
    std::vector<unsigned> m_toolBarIds;
    int m_nActivePage = -1;
    QToolBar* m_toolBar = nullptr;
    unsigned m_nLoadedToolBar = kNoToolbar;
    QTabBar* m_tabs;
    bool m_bInitialUpdateDone = false;
    bool m_bSaved = false;
    bool m_bFillPending = false;
    // Held as a plain object: its close events still arrive while it is
    // being destroyed, when it is no longer a sub-window.
    QPointer<QObject> m_frame;
};
