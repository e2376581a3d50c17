#include "adapter/ui/CIRRS232View.h"

#include "adapter/CIRRS232Doc.h"
#include "model/CUpdateHint.h"
#include "platform/text/Text.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CAddCodeGroupDlg.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>

#include <climits>

IMPLEMENT_DYNCREATE(CIRRS232View, CButtonListView)

namespace {
constexpr int kCountColumn = 2;

class QtAdapterHost : public AdapterWindowHost {
public:
    int ChooseCodeGroup(const Bytes& freeCodes) override
    {
        CAddCodeGroupDlg dlg(CMainFrame::Instance());
        dlg.m_freeGroups = freeCodes;
        if (dlg.DoModal() != IDOK) return -1;
        return dlg.m_nIndex;
    }
    void TrackPopup(const std::string& name, int x, int y) override
    {
        CMainFrame* main = CMainFrame::Instance();
        if (!main) return;
        auto menu = std::make_unique<QMenu>(main);
        if (main->Router().BuildPopup(menu.get(), IDR_IRRS232_POPUPS, ToQString(name)))
            TrackPopupMenu(std::move(menu), QPoint(x, y));
    }
};
} // namespace

void InstallAdapterWindows()
{
    static QtAdapterHost host;
    AdapterWindows::Install(&host);
    RegisterAdapterTemplate();
}

CIRRS232View::CIRRS232View(QWidget* parent) : CButtonListView("IRRS23View", "Settings\\IRRS23View", parent)
{
    setObjectName("irrs232List");
    SetDragThreshold(INT_MAX / 2);   // rows are not reordered here
    InsertColumn(0, "Button ID", StoredColumnWidth(0, 60));
    InsertColumn(1, "Name", StoredColumnWidth(1, 100));
    InsertColumn(2, "# Commands", StoredColumnWidth(2, 80));
    for (int c = 0; c < kRowCount; ++c) {
        const int row = InsertItem(c, Format("%.2X", c));
        SetItemData(row, static_cast<uintptr_t>(c));
    }
    // The keyboard moves the selection too: the selected row's button is
    // always the current one, so Del, F8 and the popup act on what is shown.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(GetSelectedIndex()); });
    OnCommand(ID_ADAPTER_DELETE_COMMANDS, [this] {
        if (CIRRS232Doc* d = Doc()) d->OnDeleteCommands();
    });
}

CIRRS232View::~CIRRS232View() = default;

CIRRS232Doc* CIRRS232View::Doc() const { return dynamic_cast<CIRRS232Doc*>(GetDocument()); }

void CIRRS232View::OnFirstUpdate()
{
    if (CIRRS232Doc* d = Doc()) d->UpdateViews(HINT_CURRENT | 0x02);
    // The list takes its first row as the keyboard's place when it first gets
    // the focus, which it may not get while another project's window closes:
    // it takes it here, so that the keyboard starts at 00 whatever went before.
    if (!currentIndex().isValid() && topLevelItemCount() > 0)
        selectionModel()->setCurrentIndex(indexFromItem(topLevelItem(0)), QItemSelectionModel::NoUpdate);
}

void CIRRS232View::OnDocumentClosing()
{
    if (IsRenaming()) EndRename({}, true);
    if (IsInitialUpdateDone() && !IsSaved()) SaveSettings();
}

void CIRRS232View::OnUpdate(CView*, intptr_t, CObject*)
{
    CIRRS232Doc* d = Doc();
    const int code = d ? d->GetCurrentGroupCode() : -1;
    QMdiSubWindow* frame = FrameOf(this);
    if (code < 0) {
        if (frame && frame->isVisible()) ProjectWindows::Host().ShowView(this, false);
        setEnabled(false);
        return;
    }
    m_strTitle = Format("Code Group: %.2X", code);
    SetFrameTitle(this, m_strTitle);
    setEnabled(true);
    RefreshRows();
    FollowCurrentButton();
}

void CIRRS232View::FollowCurrentButton()
{
    // A highlighted row is the current button: after an undo step, another
    // group or a deleted one it moves or goes. No highlight (a rename ended)
    // stays none.
    const int selected = GetSelectedIndex();
    if (selected < 0) return;
    const CIRRS232Doc* d = Doc();
    const CButtonData* b = d ? d->GetCurrentButtonData() : nullptr;
    const int code = d ? d->GetCurrentGroupCode() : -1;
    const int row = b && code >= 0 && ((b->m_nZone << 4) | b->m_nSource) == code && b->m_nTier == 0 && b->m_nKey < kRowCount
                        ? b->m_nKey
                        : -1;
    if (row == selected) return;
    if (row < 0) clearSelection();
    else setCurrentItem(topLevelItem(row));
}

void CIRRS232View::RefreshRows()
{
    CIRRS232Doc* d = Doc();
    if (!d) return;
    const int code = d->GetCurrentGroupCode();
    if (code < 0) return;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (row == EditedRow()) continue;
        const auto c = static_cast<uint8_t>(GetItemData(row));
        // Painting only looks: a slot without a button counts 0.
        const CButtonData* b = d->PeekButton(static_cast<uint8_t>(code), c);
        const int n = b ? b->m_macro.GetSize() : 0;
        SetItemText(row, kNameColumn, d->GetCommandName(c));
        SetItemText(row, kCountColumn, Format("%d", n));
        SetItemImage(row, n >= 1 ? kCommandsImage : -1);
    }
    viewport()->update();
}

void CIRRS232View::ClickRow(int row)
{
    CIRRS232Doc* d = Doc();
    if (!d || row < 0 || row >= GetItemCount() || d->GetCurrentGroupCode() < 0) return;
    d->SelectButton(static_cast<uint8_t>(d->GetCurrentGroupCode()), static_cast<uint8_t>(GetItemData(row)));
    if (d->m_bTestMode) {
        viewport()->repaint();
        d->TestCurrentMacro();
    }
    d->UpdateViews(HINT_CURRENT);
}

void CIRRS232View::SelectionChanged(int row)
{
    CIRRS232Doc* d = Doc();
    if (!d || row < 0 || row >= GetItemCount() || d->GetCurrentGroupCode() < 0) return;
    const auto code = static_cast<uint8_t>(d->GetCurrentGroupCode());
    const auto c = static_cast<uint8_t>(GetItemData(row));
    // A click has made it current already.
    if (d->GetCurrentButtonData() && d->GetCurrentButtonData() == d->PeekButton(code, c)) return;
    d->SelectButton(code, c);
    d->UpdateViews(HINT_CURRENT);
}

void CIRRS232View::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const int row = RowAt(p);
    if (e->button() == Qt::LeftButton && row >= 0) {
        const bool wasSelected = GetSelectedIndex() == row;
        ClickRow(row);
        // The Name cell and the cells right of it rename; the command number does not.
        if (const int column = columnAt(p.x()); wasSelected && column >= kNameColumn) {
            BeginRename(row, column);
            e->accept();
            return;
        }
    }
    CDragListCtrl::mousePressEvent(e);
}

void CIRRS232View::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete && !IsRenaming()) {
        if (CIRRS232Doc* d = Doc()) d->OnDeleteCommands();
        e->accept();
        return;
    }
    CDragListCtrl::keyPressEvent(e);
}

std::optional<std::string> CIRRS232View::StoredName(int row) const
{
    const CIRRS232Doc* d = Doc();
    if (!d || d->GetCurrentGroupCode() < 0) return std::nullopt;
    return d->GetCommandName(static_cast<uint8_t>(GetItemData(row)));
}

RenameOutcome CIRRS232View::CheckName(const std::string& typed, bool cancelled) const
{
    // A command's name is taken as typed; an empty one keeps the old name
    // without a word.
    RenameOutcome r;
    if (cancelled || typed.empty()) return r;
    r.accepted = true;
    r.name = typed;
    return r;
}

void CIRRS232View::StoreName(int row, const std::string& name)
{
    CIRRS232Doc* d = Doc();
    if (!d || d->GetCurrentGroupCode() < 0) return;
    d->SetCommandName(static_cast<uint8_t>(d->GetCurrentGroupCode()), static_cast<uint8_t>(GetItemData(row)), name);
    d->SetModifiedFlag(true);
}

void CIRRS232View::LetGoOfRow(int row) { SetItemState(row, 0, LVIS_FOCUSED | LVIS_SELECTED); }

void CIRRS232View::contextMenuEvent(QContextMenuEvent* e)
{
    if (GetSelectedIndex() < 0) return;
    AdapterWindows::Host().TrackPopup("View - Button", e->globalPos().x(), e->globalPos().y());
}
