#include "shell/ui/MainFrameWindowHost.h"

#include "model/ui/CTabbedChildDlg.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/doc/SetupWindow.h"
#include "platform/text/Text.h"
#include "platform/ui/WaitingWindow.h"
#include "shell/ui/CInstallInfoDlg.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "shell/ui/ViewPlacement.h"
#include "shell/ui/WindowShelf.h"
#include "platform/ui/PopupMenu.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>
#include <typeinfo>

namespace {

constexpr unsigned kCommandListPage = 16;
constexpr unsigned kCommandListToolbar = 75;
constexpr unsigned kProjectMenus = 86;

QMdiSubWindow* FrameOfView(CView* view) { return FrameOf(dynamic_cast<QWidget*>(view)); }

// An editing window: one that can wait, in a frame of its own size limits
// (the panes wait for the shell, when their document has closed).
bool IsEditWindow(CView* view)
{
    return dynamic_cast<WaitingWindow*>(view) && qobject_cast<CLimitFrame*>(FrameOfView(view));
}

} // namespace

MainFrameWindowHost::MainFrameWindowHost()
{
    ProjectWindows::Install(this);
    DocumentDialogs::Install(static_cast<InstallInfoDialog*>(this));
}

MainFrameWindowHost::~MainFrameWindowHost()
{
    ProjectWindows::Install(nullptr);
    DocumentDialogs::Install(nullptr);
}

WindowShelf* MainFrameWindowHost::Shelf()
{
    CMainFrame* main = CMainFrame::Instance();
    return main ? &main->Shelf() : nullptr;
}

void MainFrameWindowHost::DecorateFrame(CView* view, const FrameSpec& spec)
{
    QMdiSubWindow* frame = FrameOfView(view);
    if (!frame) return;
    const QString title = ToQString(spec.title);
    if (auto* setup = dynamic_cast<SetupWindow*>(view); setup && !spec.placement.empty())
        setup->SetPlacementName(spec.placement);
    if (auto* tree = dynamic_cast<CProjectView*>(view)) tree->LoadImageList(spec.treeBitmap);
    if (auto* limit = qobject_cast<CLimitFrame*>(frame)) {
        limit->SetTrackSizes(spec.minCx, spec.minCy, spec.maxLimit ? spec.maxCx : QWIDGETSIZE_MAX,
                             spec.maxLimit ? spec.maxCy : QWIDGETSIZE_MAX);
        limit->EnableTrackLimits(spec.minLimit, spec.maxLimit);
        limit->SetFixedTitle(title);
    } else {
        frame->setWindowTitle(title);
    }
    if (spec.tabImage >= 0) {
        if (CMainFrame* main = CMainFrame::Instance()) main->TabBar()->AddTab(view, spec.title, spec.tabImage);
        return;   // hidden until its tab is chosen
    }
    // Editing windows come and go with the edit mode: no system menu, so no
    // close box.
    if (auto* w = dynamic_cast<QWidget*>(view); w && qobject_cast<CLimitFrame*>(frame)) SetTitleOnlyFrame(w);
    ShowNewFrame(frame);
}

bool MainFrameWindowHost::AddCommandListPage(CView* tabbedView)
{
    auto* tabbed = dynamic_cast<CTabbedDialogView*>(tabbedView);
    const CRuntimeClass* cls = CRuntimeClass::FromName("CCommandListDlg");
    if (!tabbed || !cls) return false;
    std::unique_ptr<CObject> obj = cls->CreateObject();
    auto* page = dynamic_cast<CTabbedChildDlg*>(obj.get());
    if (!page) return false;
    obj.release();
    if (!tabbed->AddPage(page, kCommandListPage, kCommandListToolbar, "Command List")) return false;
    tabbed->ShowPage(0);
    return true;
}

void MainFrameWindowHost::CloseView(CView* view)
{
    QMdiSubWindow* frame = FrameOfView(view);
    // The place is kept now, while the view still has its frame: the frame
    // goes first when it is deleted.
    if (auto* waiting = dynamic_cast<WaitingWindow*>(view)) waiting->StoreWhenPutAway();
    if (CDocument* doc = view->GetDocument()) doc->RemoveView(view);
    if (!frame) return;
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
    // Later: the view may be the one whose update led here.
    frame->deleteLater();
}

void MainFrameWindowHost::PutAway(CView* view)
{
    WindowShelf* shelf = Shelf();
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!shelf || !doc || !IsEditWindow(view) || !shelf->PutAway(FrameOfView(view), doc)) CloseView(view);
}

void MainFrameWindowHost::PutAwayEditWindows(CDocument& doc)
{
    const std::vector<CView*> views = doc.GetViews();
    for (CView* v : views)
        if (IsEditWindow(v)) PutAway(v);
}

void MainFrameWindowHost::PutAwayOfClosing(CDocument& doc)
{
    // Only the documents whose openers take their windows back come here.
    PutAwayEditWindows(doc);
    if (WindowShelf* shelf = Shelf()) shelf->LetGo(doc);
}

void MainFrameWindowHost::PassEditWindows(CDocument& from, CDocument& to)
{
    // Only a document of the same model has windows of the same shape.
    if (&from == &to || typeid(from) != typeid(to)) return;
    PutAwayEditWindows(from);
    if (WindowShelf* shelf = Shelf()) shelf->PassAll(from, to);
}

CView* MainFrameWindowHost::TakeBack(CJyDocument& doc, const std::string& kind)
{
    WindowShelf* shelf = Shelf();
    CView* view = shelf ? shelf->TakeBack(doc, WindowFamily::Of(doc), kind) : nullptr;
    QMdiSubWindow* frame = FrameOfView(view);
    if (!frame) return view;
    // On top, shown beside the window the user works in, as a new window opens.
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->raise();
    ShowBesideActiveWindow(frame);
    return view;
}

bool MainFrameWindowHost::MakeToWait(CJyDocument& doc, const std::string& kind, bool livesWithDocument,
                                     const std::function<CView*()>& open)
{
    WindowShelf* shelf = Shelf();
    if (!shelf || !open || shelf->CanTakeBack(doc, WindowFamily::Of(doc), kind)) return false;
    const std::pair<const CDocument*, std::string> key{&doc, kind};
    if (std::find(m_cannotWait.begin(), m_cannotWait.end(), key) != m_cannotWait.end()) return false;
    CView* view = nullptr;
    {
        MakingToWait making;
        view = open();
    }
    auto* widget = dynamic_cast<QWidget*>(view);
    QMdiSubWindow* frame = FrameOfView(view);
    if (!widget || !frame) {
        m_cannotWait.push_back(key);
        return false;
    }
    // Its first update, queued by its making, while it still has its document.
    QCoreApplication::sendPostedEvents(widget, QEvent::MetaCall);
    ShowOnceOutOfSight(frame);
    if (livesWithDocument) return true;   // its document's hidden view from now on
    if (!IsEditWindow(view) || !shelf->KeepMadeToWait(frame, doc)) {
        m_cannotWait.push_back(key);
        CloseView(view);   // never shown, it stores nothing
    }
    return true;
}

void MainFrameWindowHost::FinishTakingBack(CView* view)
{
    if (auto* waiting = dynamic_cast<WaitingWindow*>(view)) waiting->FinishTakingBack();
}

std::string MainFrameWindowHost::KindOf(CView* view) const { return WindowShelf::KindOf(view); }

void MainFrameWindowHost::ShowView(CView* view, bool show)
{
    QMdiSubWindow* frame = FrameOfView(view);
    if (!frame) return;
    if (auto* w = dynamic_cast<QWidget*>(view)) w->setEnabled(show);
    if (show) {
        // Shown again as it was first opened.
        ShowBesideActiveWindow(frame);
        return;
    }
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
}

void MainFrameWindowHost::RefillView(CView* view)
{
    // An editing window shows what a new one of its document would.
    if (IsEditWindow(view) && view->GetDocument())
        dynamic_cast<WaitingWindow*>(view)->RefillWhenKept(*view->GetDocument());
    else if (view) view->OnUpdate(nullptr, 0, nullptr);
}

void MainFrameWindowHost::SetViewEditable(CView* view, bool editable, const std::string& title)
{
    auto* w = dynamic_cast<QWidget*>(view);
    QMdiSubWindow* frame = FrameOfView(view);
    if (!w || !frame) return;
    if (editable && w->isHidden())
        if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    w->setEnabled(editable);
    SetFrameTitle(w, title);
}

void MainFrameWindowHost::ActivateTab(int index)
{
    if (CMainFrame* main = CMainFrame::Instance()) main->TabBar()->ActivateTab(index);
}

void MainFrameWindowHost::TrackPopup(const std::string& name, int x, int y)
{
    CMainFrame* main = CMainFrame::Instance();
    if (!main) return;
    auto menu = std::make_unique<QMenu>(main);
    if (!main->Router().BuildPopup(menu.get(), kProjectMenus, ToQString(name))) return;
    TrackPopupMenu(std::move(menu), QPoint(x, y));
}

bool MainFrameWindowHost::Run(InstallationInfo& info)
{
    CInstallInfoDlg dlg(CMainFrame::Instance());
    dlg.m_timeDate = info.date;
    dlg.m_strCompanyName = info.companyName;
    dlg.m_strContactName = info.contactName;
    dlg.m_strPhoneNumber = info.phoneNumber;
    dlg.m_strClientName = info.clientName;
    dlg.m_strClientPhone = info.clientPhone;
    if (dlg.DoModal() != IDOK) return false;
    info = {dlg.m_timeDate,      dlg.m_strCompanyName, dlg.m_strContactName,
            dlg.m_strPhoneNumber, dlg.m_strClientName,  dlg.m_strClientPhone};
    return true;
}
