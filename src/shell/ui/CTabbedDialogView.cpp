#include "shell/ui/CTabbedDialogView.h"

#include "model/CJyDocument.h"
#include "model/ui/CTabbedChildDlg.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <utility>

IMPLEMENT_DYNCREATE(CTabbedDialogView, CView)

// The bar's buttons are the view's own: they answer through the view (the
// shown page first), not through whichever window is active.
std::function<bool(QToolBar*, unsigned)> CTabbedDialogView::toolBarLoader = [](QToolBar* bar, unsigned id) {
    QPointer<CTabbedDialogView> view = qobject_cast<CTabbedDialogView*>(bar->parentWidget());
    return CCommandRouter::LoadToolBar(bar, id, [view] {
        return view ? view->CommandChain() : std::vector<CCmdTarget*>{};
    });
};

CTabbedDialogView::CTabbedDialogView(QWidget* parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName("tabs203");
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->hide();
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { ShowPage(index); });
    // The creator adds the pages right after making the view; the initial
    // update follows once the event loop runs.
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
    if (CMainFrame* main = CMainFrame::Instance())
        // A window put away has left its document: no idle pass reaches it.
        connect(main, &CMDIFrameWnd::idlePassed, this, [this] {
            if (GetDocument()) UpdateToolBar();
        });
}

std::vector<CCmdTarget*> CTabbedDialogView::CommandChain()
{
    std::vector<CCmdTarget*> chain{this};
    // Up to the view's own frame; the main frame comes in its place below.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* t = dynamic_cast<CCmdTarget*>(w)) chain.push_back(t);
        if (qobject_cast<QMdiSubWindow*>(w)) break;
    }
    if (auto* doc = dynamic_cast<CCmdTarget*>(GetDocument())) chain.push_back(doc);
    if (CMainFrame* main = CMainFrame::Instance())
        for (CCmdTarget* t : main->RouteChainAfterChild()) chain.push_back(t);
    return chain;
}

void CTabbedDialogView::UpdateToolBar()
{
    if (m_toolBar) CCommandRouter::UpdateToolBar(m_toolBar, CommandChain());
}

CTabbedDialogView::~CTabbedDialogView()
{
    if (!m_bSaved && !m_frame.isNull()) SaveSettings();
}

bool CTabbedDialogView::AddPage(CTabbedChildDlg* page, unsigned templateId, unsigned toolbarId,
                                const std::string& title)
{
    if (!page) return false;
    page->setParent(this);
    connect(page, &CTabbedChildDlg::commandStatesChanged, this, &CTabbedDialogView::UpdateToolBar,
            Qt::UniqueConnection);
    page->SetTemplateId(templateId);
    page->SetDocument(dynamic_cast<CJyDocument*>(GetDocument()));
    page->hide();
    if (!page->IsInitialised()) page->OnInitDialog();
    {
        QSignalBlocker block(m_tabs);
        m_tabs->addTab(ToQString(title));
    }
    m_pages.push_back(page);
    m_toolBarIds.push_back(toolbarId);
    LayoutPages();
    return true;
}

CTabbedChildDlg* CTabbedDialogView::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

CTabbedChildDlg* CTabbedDialogView::GetActivePage() const { return GetPage(m_nActivePage); }

void CTabbedDialogView::OnDocumentClosing()
{
    // The frame still stands here; when it is deleted it goes first.
    m_bFillPending = false;
    if (!m_bSaved) SaveSettings();
    for (CTabbedChildDlg* page : m_pages) page->SetDocument(nullptr);
}

void CTabbedDialogView::StoreWhenPutAway()
{
    if (!m_bSaved) SaveSettings();
}

void CTabbedDialogView::LetGoOfDocument()
{
    m_bFillPending = false;
    for (CTabbedChildDlg* page : m_pages) {
        page->SetDocument(nullptr);
        page->ClearAsNew();
    }
}

void CTabbedDialogView::RefillWhenTakenBack(CDocument& doc) { Reopen(dynamic_cast<CJyDocument*>(&doc)); }

CTabbedChildDlg* CTabbedDialogView::FindPageOfClass(const CRuntimeClass* cls) const
{
    for (CTabbedChildDlg* p : m_pages)
        if (p->GetRuntimeClass() == cls) return p;
    return nullptr;
}

SetupPage* CTabbedDialogView::FindPage(const CRuntimeClass* cls) { return FindPageOfClass(cls); }

ListSink* CTabbedDialogView::GetCommandList()
{
    for (CTabbedChildDlg* p : m_pages)
        if (auto* host = dynamic_cast<CommandListHost*>(p))
            if (ListSink* list = host->GetCommandList()) return list;
    return nullptr;
}

int CTabbedDialogView::ToolBarHeight() const
{
    return m_toolBar && !m_toolBar->isHidden() ? m_toolBar->sizeHint().height() : 0;
}

QRect CTabbedDialogView::GetPageRect() const
{
    int top = ToolBarHeight() + m_tabs->sizeHint().height();
    QRect area(0, top, width(), std::max(0, height() - top));
    return area.adjusted(6, 6, -6, -6);
}

void CTabbedDialogView::PlacePage(CTabbedChildDlg* page)
{
    if (!page) return;
    if (GetPageCount() < 2) {
        int top = ToolBarHeight();
        page->setGeometry(0, top, width(), std::max(0, height() - top));
    } else {
        page->setGeometry(GetPageRect());
    }
    page->raise();
}

void CTabbedDialogView::LayoutPages()
{
    int top = ToolBarHeight();
    if (m_toolBar) m_toolBar->setGeometry(0, 0, width(), top);
    if (GetPageCount() < 2) {
        m_tabs->hide();
    } else {
        m_tabs->setGeometry(0, top, width(), m_tabs->sizeHint().height());
        m_tabs->show();
    }
    PlacePage(GetActivePage());
}

void CTabbedDialogView::FitToolBar()
{
    // Every button of the page's bar shows: the window is never narrower
    // than its bar, whatever limits or place it was given.
    QMdiSubWindow* frame = FrameOf(this);
    if (!m_toolBar || m_toolBar->isHidden() || !frame || frame->property("inTabBar").toBool()) return;
    m_toolBar->ensurePolished();
    const int need = frame->width() - width() + m_toolBar->sizeHint().width();
    if (frame->minimumWidth() < need) frame->setMinimumWidth(need);
    if (frame->maximumWidth() < need) frame->setMaximumWidth(need);
    if (frame->width() < need) ResizeAsPlaced(frame, QSize(need, frame->height()));
}

void CTabbedDialogView::ShowPage(int index)
{
    PageSwitch s = PlanShowPage(m_nActivePage, index, m_toolBarIds);
    if (!s.change) {
        // A refused index leaves the tab row on the page shown.
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_nActivePage);
        return;
    }
    if (CTabbedChildDlg* old = GetPage(s.hide)) old->hide();
    if (s.removeToolbar) {
        if (m_toolBar) {
            m_toolBar->deleteLater();
            m_toolBar->hide();
            m_toolBar = nullptr;
        }
        m_nLoadedToolBar = kNoToolbar;
    } else {
        if (!m_toolBar) {
            m_toolBar = new QToolBar(this);
            m_toolBar->setObjectName("pageToolBar");
        }
        m_toolBar->clear();
        if (toolBarLoader) toolBarLoader(m_toolBar, s.loadToolbar);
        m_toolBar->show();
        m_nLoadedToolBar = s.loadToolbar;
        FitToolBar();
    }
    m_nActivePage = s.show;
    LayoutPages();
    if (CTabbedChildDlg* page = GetPage(s.show)) {
        PlacePage(page);
        page->show();
        // Every change of the document refills every page, so a page that
        // holds entries not applied has seen none since: what was typed stays
        // until Apply or the next change.
        if (!page->HasUnappliedEntries()) Fill(page, nullptr, 0, nullptr);
    }
    QSignalBlocker block(m_tabs);
    m_tabs->setCurrentIndex(m_nActivePage);
}

void CTabbedDialogView::Fill(CTabbedChildDlg* page, CView* sender, intptr_t hint, CObject* pHint)
{
    page->OnUpdate(sender, hint, pHint);
    page->NoteEntriesFilled();
}

void CTabbedDialogView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
    WatchFrame();
    if (!m_strName.empty()) RestoreFramePlacement(this, m_strName);
    for (CTabbedChildDlg* p : m_pages) {
        if (!p->GetDocument()) p->SetDocument(dynamic_cast<CJyDocument*>(GetDocument()));
        p->OnInitialUpdate();
    }
    int index = 0;
    if (!m_strName.empty())
        index = ClampStoredTab(GetProfileInt(TabbedViewSection(m_strName), "Tab", 0), GetPageCount());
    // Without pages there is nothing to show.
    ShowPage(GetPageCount() > 0 ? index : -1);
}

void CTabbedDialogView::OnUpdate(CView* sender, intptr_t hint, CObject* pHint)
{
    // A hint may concern some pages only; the plain update fills them all.
    if (!hint && !pHint) m_bFillPending = false;
    for (CTabbedChildDlg* p : m_pages) Fill(p, sender, hint, pHint);
    UpdateToolBar();
}

bool CTabbedDialogView::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    // A view taken from its document (an edit mode closed it) may still be
    // asked until its frame goes; its pages must not reach the document.
    if (!GetDocument())
        for (CTabbedChildDlg* p : m_pages) p->SetDocument(nullptr);
    if (CTabbedChildDlg* page = GetActivePage())
        if (page->OnCmdMsg(id, ui)) return true;
    return CCmdTarget::OnCmdMsg(id, ui);
}

void CTabbedDialogView::SaveSettings()
{
    if (NeverShown(this)) return;
    m_bSaved = true;
    for (CTabbedChildDlg* p : m_pages) p->SaveSettings();
    // Before its initial update the frame is not at the stored place yet.
    if (m_strName.empty() || !m_bInitialUpdateDone) return;
    SaveFramePlacement(this, m_strName);
    WriteProfileInt(TabbedViewSection(m_strName), "Tab", m_nActivePage);
}

void CTabbedDialogView::Refill()
{
    if (!m_bInitialUpdateDone) return OnInitialUpdate();
    if (!m_strName.empty()) {
        SaveSettings();
        m_bSaved = false;
        RestoreFramePlacement(this, m_strName);
    }
    for (CTabbedChildDlg* p : m_pages) p->RestoreSettings();
    OnUpdate(nullptr, 0, nullptr);
}

void CTabbedDialogView::Reopen(CJyDocument* doc)
{
    for (CTabbedChildDlg* p : m_pages) p->SetDocument(doc);
    // What the window and its pages stored when put away is behind them,
    // whether or not its first update ran before: from now on they store
    // what the user sets in them.
    m_bSaved = false;
    for (CTabbedChildDlg* p : m_pages) p->RestoreSettings();
    if (!m_bInitialUpdateDone) return OnInitialUpdate();
    if (!m_strName.empty()) {
        RestoreFramePlacement(this, m_strName);
        ShowPage(ClampStoredTab(GetProfileInt(TabbedViewSection(m_strName), "Tab", 0), GetPageCount()));
    }
    m_bFillPending = true;
    QTimer::singleShot(0, this, [this] { FillIfPending(); });
}

void CTabbedDialogView::FillIfPending()
{
    if (!std::exchange(m_bFillPending, false) || !GetDocument()) return;
    OnUpdate(nullptr, 0, nullptr);
}

void CTabbedDialogView::WatchFrame()
{
    QMdiSubWindow* frame = FrameOf(this);
    if (frame && static_cast<QObject*>(frame) != m_frame.data()) {
        m_frame = frame;
        frame->installEventFilter(this);
    }
}

bool CTabbedDialogView::eventFilter(QObject* watched, QEvent* e)
{
    // A window already stored (closed by its mode, or out of sight) keeps
    // what it stored then.
    if (watched == m_frame.data() && e->type() == QEvent::Close && !m_bSaved) SaveSettings();
    return QWidget::eventFilter(watched, e);
}

void CTabbedDialogView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FitToolBar();
    LayoutPages();
    if (CTabbedChildDlg* page = GetActivePage()) page->show();
}

// ---- SetupWindow -----------------------------------------------------------------------------

void CTabbedDialogView::SetFrame(const std::string& title, int minCx, int minCy, int maxCx, int maxCy)
{
    auto* frame = qobject_cast<CLimitFrame*>(FrameOf(this));
    if (!frame) return;
    frame->SetTrackSizes(minCx, minCy, maxCx, maxCy);
    frame->EnableTrackLimits(true, true);
    // Without the system menu there is no close box: these windows come and
    // go with the edit mode.
    SetTitleOnlyFrame(this);
    frame->SetFixedTitle(ToQString(title));
}

SetupPage* CTabbedDialogView::CreatePage(const CRuntimeClass* pageClass, CDocument* doc)
{
    if (!pageClass) return nullptr;
    std::unique_ptr<CObject> obj = pageClass->CreateObject();
    auto* page = dynamic_cast<CTabbedChildDlg*>(obj.get());
    if (!page) return nullptr;
    obj.release();
    page->SetDocument(dynamic_cast<CJyDocument*>(doc));
    return page;
}

bool CTabbedDialogView::AddSetupPage(SetupPage* page, unsigned dialogId, unsigned toolbarId, const std::string& title)
{
    std::unique_ptr<SetupPage> owned(page);
    auto* dlg = dynamic_cast<CTabbedChildDlg*>(page);
    if (!dlg) return false;
    owned.release();
    return AddPage(dlg, dialogId, toolbarId, title);
}

void CTabbedDialogView::FinishOpening()
{
    OnInitialUpdate();
    // Shown beside the window the user works in, without taking its place.
    if (QMdiSubWindow* frame = FrameOf(this)) {
        frame->setAttribute(Qt::WA_ShowWithoutActivating);
        ShowNewFrame(frame);
    }
}
