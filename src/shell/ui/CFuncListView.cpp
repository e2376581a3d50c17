/*
 * Lists the virtual buttons of the document's current zone, source and tier, and passes selection,
 * renames, reordering and deletion on to the document. Refill copies the zone, source and tier
 * into members, which the row methods combine with each row's item data, the button's key. Two
 * flags break loops: m_bFilling mutes the selection handler while the list itself changes rows,
 * and m_bSelecting makes an update that arrives during a selection wait for the event loop.
 */
#include "shell/ui/CFuncListView.h"

#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/CUpdateHint.h"
#include "platform/text/Text.h"
#include "shell/ListRules.h"
#include "shell/ui/CMacroSetupView.h"
#include "shell/ui/CMainFrame.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CFuncListView, CButtonListView)

namespace {
constexpr unsigned kProjectMenus = 86;   // the popups of the project windows
} // namespace

CFuncListView::CFuncListView(QWidget* parent) : CButtonListView("FuncListView", "Settings\\FuncListView", parent)
{
    setObjectName("funcList");
    SetDragThreshold(10);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(this, &CDragListCtrl::itemMoved, this, [this](int source, int drop) { OnDrop(source, drop); });
    OnCommand(ID_EDIT_CLEAR, [this] { OnEditClear(); });
}

CFuncListView::~CFuncListView() = default;

CJyDocument* CFuncListView::Doc() const { return dynamic_cast<CJyDocument*>(GetDocument()); }
VirtualButtonHost* CFuncListView::ButtonHost() const { return dynamic_cast<VirtualButtonHost*>(GetDocument()); }

void CFuncListView::OnFirstUpdate()
{
    setColumnCount(0);
    InsertColumn(0, "Button ID", StoredColumnWidth(0, DefaultColumnWidth(0)));
    InsertColumn(1, "Name", StoredColumnWidth(1, DefaultColumnWidth(1)));
    if (CJyDocument* d = Doc()) {
        CUpdateHint hint(HINT_CURRENT | 0x02);
        d->UpdateAllViews(nullptr, 0, &hint);
    }
}

void CFuncListView::OnUpdate(CView*, intptr_t, CObject*)
{
    // A refill now could delete the very item whose selection or mouse press is still being
    // handled.
    if (m_bSelecting) {
        // Not while the list is telling the document about its selection.
        QTimer::singleShot(0, this, [this] { Refill(); });
        return;
    }
    Refill();
}

void CFuncListView::OnDocumentClosing()
{
    StoreWhenPutAway();   // the frame still stands here
    LetGoOfDocument();
}

void CFuncListView::StoreWhenPutAway()
{
    if (!IsSaved()) SaveSettings();
}

void CFuncListView::LetGoOfDocument()
{
    // Must run while the rows still exist, because EndRename looks up the edited row and deselects
    // it.
    if (IsRenaming()) EndRename({}, true);
    m_bFilling = true;
    DeleteAllItems();
    m_bFilling = false;
}

void CFuncListView::RefillAsNew()
{
    // A list still waiting for its queued first update gets it now; the queued call then finds the
    // flag set and returns.
    if (!IsInitialUpdateDone()) return OnInitialUpdate();
    if (IsRenaming()) EndRename({}, true);
    // For a list that has been shown, this stores the current widths before the loop below reads
    // them back, so the user's latest widths survive, kept in their range.
    PlaceAsNew();
    for (int c : {0, 1}) SetColumnWidth(c, StoredColumnWidth(c, DefaultColumnWidth(c)));
    setEnabled(true);
    Refill();
    scrollToTop();
}

void CFuncListView::Refill()
{
    CJyDocument* d = Doc();
    VirtualButtonHost* host = ButtonHost();
    // Ends an edit without applying it: after the refill the same row number may belong to another
    // button.
    StopRename();
    m_bFilling = true;
    if (!d || !host) {
        DeleteAllItems();
    } else {
        CJyPZone* zone = d->GetCurrentZone();
        // The three members must be set before the loop below, since SetRowTexts looks up each
        // button by them. Without a current zone the id is -1 and the names stay empty.
        m_nZoneId = zone ? zone->m_nZoneNumber : -1;
        m_nSourceIndex = host->GetCurrentSourceIndex();
        m_nTier = d->m_nCurrentTier;
        host->FillVirtualButtonList(this);
        for (int row = 0; row < GetItemCount(); ++row) SetRowTexts(row);
    }
    m_bFilling = false;
    // Laid out now, header included: the layout a refill leaves for later
    // runs inside the next paint and paints the list a second time.
    doItemsLayout();
    viewport()->update();
}

void CFuncListView::SetRowTexts(int row)
{
    CJyDocument* d = Doc();
    if (!d) return;
    int k = static_cast<int>(GetItemData(row));
    CButtonData* data = d->FindOrCreateButtonData(m_nZoneId, m_nSourceIndex, m_nTier, k, false);
    CJyPZone* zone = d->GetCurrentZone();
    SetItemText(row, 0, ButtonIdText(k));
    SetItemText(row, 1, zone ? zone->GetVirtualButtonName(m_nSourceIndex, static_cast<uint8_t>(k)) : std::string());
    // A button without data, or with an empty macro, gets no mark.
    SetItemImage(row, data && !data->m_macro.IsEmpty() ? kCommandsImage : -1);
}

// Makes the row's button the current one in the document. m_bSelecting is set around the call so
// that an update coming back does not refill the list at once. The callers send the update to the
// other views themselves.
void CFuncListView::SelectRowKey(int row)
{
    CJyDocument* d = Doc();
    if (!d || row < 0) return;
    int k = static_cast<int>(GetItemData(row));
    m_bSelecting = true;
    d->SelectButtonData(m_nZoneId, m_nSourceIndex, m_nTier, k);
    m_bSelecting = false;
}

void CFuncListView::OnSelectionChanged()
{
    // Filling and deselecting by the list itself also raise the signal, and must not change the
    // document's current button.
    if (m_bFilling) return;
    int row = GetSelectedIndex();
    CJyDocument* d = Doc();
    if (!d || row < 0) return;
    SelectRowKey(row);
    m_bSelecting = true;
    CUpdateHint hint(HINT_CURRENT);
    d->UpdateAllViews(this, 0, &hint);
    m_bSelecting = false;
    if (d->m_bTestMode) {
        // Painted at once, so the new selection is visible before the test starts; update would
        // wait for the event loop.
        viewport()->repaint();
        d->TestCurrentMacro();
    }
}

void CFuncListView::mousePressEvent(QMouseEvent* e)
{
    // A right press makes the row's button current here, before the base class handles the press,
    // so the popup's commands find the button pointed at. This also covers a row that is already
    // selected, for which no selection signal would come.
    if (e->button() == Qt::RightButton) {
        int row = RowAt(e->position().toPoint());
        CJyDocument* d = Doc();
        if (d && row >= 0) {
            SelectRowKey(row);
            if (d->m_bTestMode) {
                viewport()->repaint();
                d->TestCurrentMacro();
            }
            m_bSelecting = true;
            CUpdateHint hint(HINT_CURRENT);
            d->UpdateAllViews(this, 0, &hint);
            m_bSelecting = false;
        }
    }
    CDragListCtrl::mousePressEvent(e);
}

void CFuncListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QPoint p = e->position().toPoint();
    int row = RowAt(p);
    // Only a click on the Name cell (or right of it) begins a rename.
    if (row >= 0 && columnAt(p.x()) != 0) {
        // Right of the last column columnAt gives -1, which passes the test too. No column is
        // handed on, so the box stands over the Name cell.
        BeginRename(row);
        e->accept();
        return;
    }
    CDragListCtrl::mouseDoubleClickEvent(e);
}

std::optional<std::string> CFuncListView::StoredName(int row) const
{
    CJyDocument* d = Doc();
    CJyPZone* zone = d ? d->GetCurrentZone() : nullptr;
    // Without a zone there is nothing to rename, and EndRename drops the typed text without a
    // message.
    if (!zone) return std::nullopt;
    return zone->GetVirtualButtonName(m_nSourceIndex, static_cast<uint8_t>(GetItemData(row)));
}

RenameOutcome CFuncListView::CheckName(const std::string& typed, bool cancelled) const
{
    return CheckVirtualButtonRename(typed, cancelled);
}

void CFuncListView::StoreName(int row, const std::string& name)
{
    CJyDocument* d = Doc();
    CJyPZone* zone = d ? d->GetCurrentZone() : nullptr;
    if (!zone) return;
    zone->RenameVirtualButton(m_nSourceIndex, static_cast<uint8_t>(GetItemData(row)), name);
    d->SetModifiedFlag(true);
}

void CFuncListView::LetGoOfRow(int row)
{
    // The row may no longer exist. m_bFilling keeps the deselection from reaching
    // OnSelectionChanged and so the document.
    if (QTreeWidgetItem* item = topLevelItem(row)) {
        m_bFilling = true;
        item->setSelected(false);
        m_bFilling = false;
    }
}

void CFuncListView::OnDrop(int source, int drop)
{
    CJyDocument* d = Doc();
    int target = ReorderTarget(source, drop, GetItemCount());
    // A negative target means that nothing moves, so the document is neither updated nor marked as
    // changed.
    if (!d || target < 0) return;
    d->MoveVirtualButton(source, target);
    CUpdateHint hint(HINT_ALL);
    d->UpdateAllViews(nullptr, 0, &hint);
    d->SetModifiedFlag(true);
    // Looked up only now, because the update may have rebuilt the rows and an item fetched earlier
    // would be gone.
    if (QTreeWidgetItem* item = topLevelItem(drop)) scrollToItem(item);
}

void CFuncListView::OnEditClear()
{
    CJyDocument* d = Doc();
    if (!d) return;
    // On false neither the views nor the modified flag are touched.
    if (!DeleteCurrentCommands(*d, MB_YESNO | MB_ICONQUESTION)) return;
    CUpdateHint hint(HINT_CURRENT);
    d->UpdateAllViews(nullptr, 0, &hint);
    d->SetModifiedFlag(true);
}

void CFuncListView::contextMenuEvent(QContextMenuEvent* e)
{
    CMainFrame* main = CMainFrame::Instance();
    if (!main) return;
    auto menu = std::make_unique<QMenu>(this);
    // TrackPopupMenu takes over the menu only when BuildPopup succeeds; otherwise the unique_ptr
    // deletes it on return.
    if (main->Router().BuildPopup(menu.get(), kProjectMenus, "SourceMenuList")) TrackPopupMenu(std::move(menu), e->globalPos());
}
