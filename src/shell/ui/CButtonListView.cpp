/*
 * Runs the in-place rename and keeps the stored layout for the lists derived from it. The
 * constructor queues OnInitialUpdate, which places the frame and then calls the derived
 * OnFirstUpdate. BeginRename notes the row and shows the edit box; the box's editEnded signal
 * leads to EndRename, which asks the derived list for the stored name, the check of the typed one,
 * the storing and the deselecting.
 */
#include "shell/ui/CButtonListView.h"

#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "shell/ListRules.h"
#include "shell/ui/CInPlaceEdit.h"
#include "shell/ui/ViewPlacement.h"

#include <QTimer>

#include <algorithm>

IMPLEMENT_DYNAMIC(CButtonListView, CView)

namespace {
constexpr int kStoredColumns = 3;
} // namespace

CButtonListView::CButtonListView(const char* placementName, const char* section, QWidget* parent)
    : CDragListCtrl(parent), m_placementName(placementName), m_section(section)
{
    m_edit = new CInPlaceEdit(viewport());
    m_edit->setObjectName("inPlaceEdit");
    m_edit->hide();
    connect(m_edit, &CInPlaceEdit::editEnded, this,
            [this](bool cancelled) { EndRename(FromQString(m_edit->text()), cancelled); });
    LoadImageStrip(3, QColor(255, 255, 255));
    // Queued, because OnFirstUpdate is pure virtual and the derived list is not yet constructed
    // here.
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CButtonListView::~CButtonListView()
{
    if (m_bInitialUpdateDone && !m_bSaved) SaveSettings();
}

void CButtonListView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
    RestoreFramePlacement(this, m_placementName);
    OnFirstUpdate();
}

void CButtonListView::SaveSettings()
{
    // Returns before m_bSaved is set, so a list that is shown later can still be saved.
    if (NeverShown(this)) return;
    m_bSaved = true;
    // Before its initial update the frame is not at the stored place yet.
    if (!m_bInitialUpdateDone) return;
    SaveUsualFramePlacement(this, m_placementName);
    for (int c = 0; c < kStoredColumns; ++c) WriteProfileInt(m_section, Format("W%d", c), GetColumnWidth(c));
}

void CButtonListView::EndRename(const std::string& text, bool cancelled)
{
    // StopRename clears the edited row first, so a second end signal, raised by hiding the box, by
    // the message or by the focus change, gets -1 here and does nothing.
    const int row = StopRename();
    if (row < 0) return;
    if (row < GetItemCount()) {
        if (const std::optional<std::string> stored = StoredName(row)) {
            const RenameOutcome r = CheckName(text, cancelled);
            if (!r.message.empty()) AfxMessageBox(r.message);
            // The name as it was changes nothing, so the project stays as
            // saved.
            if (r.accepted && r.name != *stored) {
                SetItemText(row, kNameColumn, r.name);
                StoreName(row, r.name);
            }
        }
    }
    // Ending an edit selects nothing and runs nothing.
    LetGoOfRow(row);
    setFocus(Qt::OtherFocusReason);
}

void CButtonListView::PlaceAsNew()
{
    SaveSettings();
    // SaveSettings may have set the flag; clearing it lets the layout be stored again when the
    // list closes.
    m_bSaved = false;
    RestoreFramePlacement(this, m_placementName);
}

int CButtonListView::StoredColumnWidth(int column, int fallback) const
{
    // The Name column keeps the key list's range, the others its first's.
    const int w = GetProfileInt(m_section, Format("W%d", column), fallback);
    return ClampColumnWidth(column == kNameColumn ? 1 : 0, w);
}

bool CButtonListView::BeginRename(int row, int column)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || IsRenaming()) return false;
    // The box stands over the cell clicked; it always edits the name.
    if (column < kNameColumn || column >= columnCount()) column = kNameColumn;
    const QRect cell = visualRect(indexFromItem(item, column));
    m_nEditedRow = row;
    m_edit->setText(item->text(kNameColumn));
    // A narrow column still gets a box 40 pixels wide. The two extra pixels of height and the
    // start one pixel higher let the box overlap the cell by one pixel above and below.
    m_edit->resize(std::max(cell.width(), 40), cell.height() + 2);
    m_edit->Pin(cell.left(), cell.top() - 1);
    m_edit->show();
    m_edit->selectAll();
    m_edit->setFocus(Qt::OtherFocusReason);
    return true;
}

int CButtonListView::StopRename()
{
    if (!IsRenaming()) return -1;
    const int row = m_nEditedRow;
    m_nEditedRow = -1;
    m_edit->hide();
    return row;
}
