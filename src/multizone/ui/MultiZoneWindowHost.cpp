/*
 * Dresses, shows, closes and reuses the MDI windows of multi-zone documents, and answers their
 * requests for popups and two modal dialogs. A window leaves in one of two ways: CloseView stores
 * its place and schedules the frame's deletion, while ParkView hides it and files it in m_pool,
 * from which UnparkView attaches it to a document again. Both detach the view from its document
 * first. A closing document has its windows parked and then made ownerless; a switch to another
 * document of the same class parks them and passes them on.
 */
#include "multizone/ui/MultiZoneWindowHost.h"

#include "model/ui/CTabbedChildDlg.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/text/Text.h"
#include "shell/ui/CFuncListView.h"
#include "shell/ui/CInstallInfoDlg.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CPowerManagementDlg.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "shell/ui/CTabbedDialogView.h"
#include "shell/ui/ViewPlacement.h"
#include "platform/ui/PopupMenu.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <typeinfo>

namespace {

constexpr unsigned kCommandListPage = 16;
constexpr unsigned kCommandListToolbar = 75;
constexpr unsigned kProjectMenus = 86;

// Climbs the widget parents until it meets an MDI frame. The result is null for a null view, a
// view that is no widget, or one outside any MDI frame, and callers rely on that to do nothing or
// fall back.
QMdiSubWindow* FrameOf(CView* view)
{
    auto* w = dynamic_cast<QWidget*>(view);
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* f = qobject_cast<QMdiSubWindow*>(p)) return f;
    return nullptr;
}

} // namespace

MultiZoneWindowHost::MultiZoneWindowHost()
{
    ProjectWindows::Install(this);
    // One object serves three registries; the casts name the base each dialog registry is to call
    // it through.
    MultiZoneDialogs::Install(static_cast<PowerManagementDialog*>(this));
    DocumentDialogs::Install(static_cast<InstallInfoDialog*>(this));
}

MultiZoneWindowHost::~MultiZoneWindowHost()
{
    ProjectWindows::Install(nullptr);
    MultiZoneDialogs::Install(nullptr);
    DocumentDialogs::Install(nullptr);
}

void MultiZoneWindowHost::DecorateFrame(CView* view, const FrameSpec& spec)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return;
    const QString title = ToQString(spec.title);
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) {
        // Button Properties back from out of sight: filled now, as it was opened.
        tabbed->FillIfPending();
        // This name is also what EditWindowPool::KindOf reads, so it decides the kind the window
        // is parked under. An empty placement leaves the present name alone.
        if (!spec.placement.empty()) tabbed->SetName(spec.placement);
    }
    if (auto* tree = dynamic_cast<CProjectView*>(view)) tree->LoadImageList(spec.treeBitmap);
    if (auto* limit = qobject_cast<CLimitFrame*>(frame)) {
        // QWIDGETSIZE_MAX is Qt's value for no maximum, used when the spec sets no upper limit.
        limit->SetTrackSizes(spec.minCx, spec.minCy, spec.maxLimit ? spec.maxCx : QWIDGETSIZE_MAX,
                             spec.maxLimit ? spec.maxCy : QWIDGETSIZE_MAX);
        limit->EnableTrackLimits(spec.minLimit, spec.maxLimit);
        limit->SetFixedTitle(title);
    } else {
        frame->setWindowTitle(title);
    }
    // Image 0 still means a tab; only a negative number leads to the direct show at the end.
    if (spec.tabImage >= 0) {
        if (CMainFrame* main = CMainFrame::Instance()) main->TabBar()->AddTab(view, spec.title, spec.tabImage);
        return;   // hidden until its tab is chosen
    }
    // Editing windows come and go with the edit mode: no system menu, so no
    // close box.
    if (auto* w = dynamic_cast<QWidget*>(view); w && qobject_cast<CLimitFrame*>(frame)) SetTitleOnlyFrame(w);
    frame->show();
}

bool MultiZoneWindowHost::AddCommandListPage(CView* tabbedView)
{
    auto* tabbed = dynamic_cast<CTabbedDialogView*>(tabbedView);
    const CRuntimeClass* cls = CRuntimeClass::FromName("CCommandListDlg");
    if (!tabbed || !cls) return false;
    // obj owns the new page until the cast proves it a CTabbedChildDlg; an object of another class
    // is destroyed on return.
    std::unique_ptr<CObject> obj = cls->CreateObject();
    auto* page = dynamic_cast<CTabbedChildDlg*>(obj.get());
    if (!page) return false;
    obj.release();
    if (!tabbed->AddPage(page, kCommandListPage, kCommandListToolbar, "Command List")) return false;
    // Puts the first page in front, whichever one is showing after the addition.
    tabbed->ShowPage(0);
    return true;
}

void MultiZoneWindowHost::CloseView(CView* view)
{
    QMdiSubWindow* frame = FrameOf(view);
    // The place is kept now, while the view still has its frame: the frame
    // goes first when it is deleted.
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) tabbed->SaveSettings();
    else if (auto* list = dynamic_cast<CFuncListView*>(view)) list->SaveSettings();
    else if (auto* events = dynamic_cast<CMacroSetupView*>(view)) events->SaveSettings();
    // Detached before the deferred deletion, so that the document does not go on updating a view
    // that is about to go. This happens even when the view has no frame.
    if (CDocument* doc = view->GetDocument()) doc->RemoveView(view);
    if (!frame) return;
    // The active window hands over before it is hidden, so activation does not stay with a frame
    // out of sight.
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
    // Later: the view may be the one whose update led here.
    frame->deleteLater();
}

void MultiZoneWindowHost::ParkView(CView* view)
{
    QMdiSubWindow* frame = FrameOf(view);
    // Remembered now because Keep needs the document at the end, after the view has been removed
    // from it. Without a frame or a document there is nothing to file the window under, so it
    // closes instead.
    CDocument* doc = view ? view->GetDocument() : nullptr;
    if (!frame || !doc) return CloseView(view);
    // Stored and let go as on a close: no update reaches it while it is away.
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) tabbed->OnDocumentClosing();
    else if (auto* list = dynamic_cast<CFuncListView*>(view)) list->OnDocumentClosing();
    else if (auto* events = dynamic_cast<CMacroSetupView*>(view)) events->OnDocumentClosing();
    else return CloseView(view);
    // Only the three kinds of editing view get this far; any other has been closed just above.
    doc->RemoveView(view);
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
    // Not a window of a closed document: its own document drops it on close.
    frame->setProperty("documentView", false);
    // Comes last, as the pool expects a window that is already hidden and detached.
    m_pool.Keep(*doc, view, frame);
}

void MultiZoneWindowHost::ParkEditWindows(CDocument& doc)
{
    // Works on a copy of the list, because ParkView removes views from the document during the
    // loop.
    const std::vector<CView*> views = doc.GetViews();
    for (CView* v : views)
        if (dynamic_cast<CTabbedDialogView*>(v) || dynamic_cast<CFuncListView*>(v) || dynamic_cast<CMacroSetupView*>(v))
            ParkView(v);
}

void MultiZoneWindowHost::KeepEditWindowsOfClosing(CDocument& doc)
{
    // Only the documents whose openers take parked windows back come here.
    ParkEditWindows(doc);
    // Parking has to come first: LetGo releases only windows the pool already holds for this
    // document.
    m_pool.LetGo(doc);
}

void MultiZoneWindowHost::PassEditWindows(CDocument& from, CDocument& to)
{
    // Only a document of the same model has windows of the same shape.
    if (&from == &to || !dynamic_cast<CQRV66Doc*>(&from) || typeid(from) != typeid(to)) return;
    // Windows still attached are parked first, so that PassAll carries them along with those
    // parked earlier.
    ParkEditWindows(from);
    m_pool.PassAll(from, to);
}

CView* MultiZoneWindowHost::UnparkView(CJyDocument& doc, const char* kind)
{
    QMdiSubWindow* frame = nullptr;
    CView* view = m_pool.Take(doc, kind, &frame);
    // The view must still sit in the frame it was parked with; otherwise the caller gets null, as
    // with an empty pool.
    if (!view || FrameOf(view) != frame) return nullptr;
    // Attached before the fill at the end, since this may be another document than the one that
    // parked the window.
    doc.AddView(view);
    frame->setProperty("documentView", true);
    // On top, shown beside the window the user works in, as a new window opens.
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->raise();
    ShowBesideActiveWindow(frame);
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) tabbed->Reopen(&doc);
    else RefillView(view);
    return view;
}

void MultiZoneWindowHost::ShowView(CView* view, bool show)
{
    QMdiSubWindow* frame = FrameOf(view);
    if (!frame) return;
    // Unlike parking, hiding here leaves the view attached to its document and out of the pool; it
    // is disabled while hidden.
    if (auto* w = dynamic_cast<QWidget*>(view)) w->setEnabled(show);
    if (show) {
        // Shown again as it was first opened.
        ShowBesideActiveWindow(frame);
        return;
    }
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
}

void MultiZoneWindowHost::RefillView(CView* view)
{
    // The three editing views have a refill of their own; any other view gets a plain update
    // without sender or hint, and null is ignored.
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) tabbed->Refill();
    else if (auto* events = dynamic_cast<CMacroSetupView*>(view)) events->RefillAsNew();
    else if (auto* list = dynamic_cast<CFuncListView*>(view)) list->RefillAsNew();
    else if (view) view->OnUpdate(nullptr, 0, nullptr);
}

void MultiZoneWindowHost::SetViewEditable(CView* view, bool editable, const std::string& title)
{
    auto* w = dynamic_cast<QWidget*>(view);
    QMdiSubWindow* frame = FrameOf(view);
    if (!w || !frame) return;
    if (editable && w->isHidden())
        if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    // A disabled widget takes no mouse or keyboard input, which is what makes the view read-only
    // while it stays visible.
    w->setEnabled(editable);
    SetFrameTitle(w, title);
}

void MultiZoneWindowHost::ActivateTab(int index)
{
    if (CMainFrame* main = CMainFrame::Instance()) main->TabBar()->ActivateTab(index);
}

void MultiZoneWindowHost::TrackPopup(const std::string& name, int x, int y)
{
    CMainFrame* main = CMainFrame::Instance();
    if (!main) return;
    // The pointer deletes the menu when no popup can be built for the name; otherwise ownership
    // passes to TrackPopupMenu, which outlasts this call's local variable.
    auto menu = std::make_unique<QMenu>(main);
    if (!main->Router().BuildPopup(menu.get(), kProjectMenus, ToQString(name))) return;
    TrackPopupMenu(std::move(menu), QPoint(x, y));
}

bool MultiZoneWindowHost::Run(const std::vector<std::string>& statusInputs, int& mode, int& input)
{
    CPowerManagementDlg dlg(CMainFrame::Instance());
    dlg.m_inputNames = statusInputs;
    dlg.m_nPowerMode = mode;
    dlg.m_nInputIndex = input;
    // The references are written only after OK, so a cancelled dialog leaves the caller's mode and
    // input alone.
    if (dlg.DoModal() != IDOK) return false;
    mode = dlg.m_nPowerMode;
    input = dlg.m_nInputIndex;
    return true;
}

bool MultiZoneWindowHost::Run(InstallationInfo& info)
{
    CInstallInfoDlg dlg(CMainFrame::Instance());
    dlg.m_timeDate = info.date;
    dlg.m_strCompanyName = info.companyName;
    dlg.m_strContactName = info.contactName;
    dlg.m_strPhoneNumber = info.phoneNumber;
    dlg.m_strClientName = info.clientName;
    dlg.m_strClientPhone = info.clientPhone;
    if (dlg.DoModal() != IDOK) return false;
    // The values go in by position, so their order has to match InstallationInfo: date, company,
    // contact, phone, client, client phone. A cancel returns earlier and leaves info untouched.
    info = {dlg.m_timeDate,      dlg.m_strCompanyName, dlg.m_strContactName,
            dlg.m_strPhoneNumber, dlg.m_strClientName,  dlg.m_strClientPhone};
    return true;
}
