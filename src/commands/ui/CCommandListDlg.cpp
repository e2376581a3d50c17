/*
 * Shows the current macro's commands in a draggable list and turns menu commands, double clicks,
 * drags and the Delete key into calls on CommandListRules, which gets the document to work on. The
 * list itself is a view: document updates refill it through OnUpdate, and a row number is turned
 * back into a command through the document. Column widths live in the profile; they are read at
 * initialisation or by RestoreSettings and written once per use, with m_bWidthsSaved guarding
 * against a second write.
 */
#include "commands/ui/CCommandListDlg.h"

#include "commands/CommandListRules.h"
#include "commands/ui/CommandPopup.h"
#include "model/CJyDocument.h"
#include "model/CUpdateHint.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"
#include "platform/ui/CDragListCtrl.h"
#include "platform/ui/PopupMenu.h"
#include "platform/doc/CommandIds.h"

#include <QResizeEvent>
#include <QKeyEvent>

IMPLEMENT_DYNCREATE(CCommandListDlg, CTabbedChildDlg)

CCommandListDlg::CCommandListDlg() : CTabbedChildDlg(IDD_COMMAND_LIST, nullptr)
{
    m_list = new CDragListCtrl(this);
    m_list->setObjectName("id195");
    BindControl(IDC_COMMAND_LIST, m_list);
    m_list->LoadImageStrip(3, Qt::white);

    using namespace CommandListRules;
    // The document is asked for at each use and not kept, since the window may have none; every
    // handler below therefore tests it first.
    auto doc = [this]() -> CJyDocument* { return GetDocument(); };
    OnCommand(ID_INSERT_DELAY, [doc] {
        if (CJyDocument* d = doc()) InsertDelay(*d);
    });
    OnUpdate(ID_INSERT_DELAY, [doc](CCmdUI& ui) { ui.Enable(doc() && CanInsertDelay(*doc())); });
    // The menu command and the double click share EditSelected, so both act on the selected row in
    // the same way.
    OnCommand(ID_COMMAND_PROPERTIES, [this] { EditSelected(); });
    OnUpdate(ID_COMMAND_PROPERTIES, [this, doc](CCmdUI& ui) { ui.Enable(doc() && CanEdit(*doc(), GetSelectedIndex())); });
    OnCommand(ID_EDIT_COPY, [this, doc] {
        if (CJyDocument* d = doc()) Copy(*d, GetSelectedIndex());
    });
    OnUpdate(ID_EDIT_COPY, [this, doc](CCmdUI& ui) { ui.Enable(doc() && CanCopy(*doc(), GetSelectedIndex())); });
    // Cut stays the key's (it runs in the document), but shares Copy's rule
    // here so that the two never disagree while this list is active.
    OnUpdate(ID_EDIT_CUT, [this, doc](CCmdUI& ui) { ui.Enable(doc() && CanCopy(*doc(), GetSelectedIndex())); });
    OnCommand(ID_EDIT_PASTE, [this, doc] {
        if (CJyDocument* d = doc()) Paste(*d, m_list);
    });
    OnUpdate(ID_EDIT_PASTE, [doc](CCmdUI& ui) { ui.Enable(doc() && CanPaste()); });
    OnCommand(ID_COMMAND_DELETE, [this, doc] {
        if (CJyDocument* d = doc()) Delete(*d, m_list, GetSelectedIndex());
    });
    OnUpdate(ID_COMMAND_DELETE, [this, doc](CCmdUI& ui) { ui.Enable(doc() && CanCopy(*doc(), GetSelectedIndex())); });

    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    // The window's toolbar follows the selection at once, not at the next idle pass.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CTabbedChildDlg::commandStatesChanged);
    // A drag reports the old and new row; Reorder gets the document as well as the list, so that
    // the move can reach the macro and not just the rows.
    connect(m_list, &CDragListCtrl::itemMoved, this, [this](int from, int to) {
        if (CJyDocument* d = GetDocument()) Reorder(*d, m_list, from, to);
    });
    // Without this policy Qt does not emit customContextMenuRequested. The position arrives in
    // viewport coordinates, hence the mapping through the viewport and not through the list.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(m_list->viewport()->mapToGlobal(pos)); });
    // Delete in the focused list is the list's own key, ahead of the frame's
    // Del (which deletes a key's commands); copy and paste come from the frame.
    m_list->installEventFilter(this);
}

// Matches both events Qt sends for one press, the shortcut query and the key press itself. A
// modifier rules the key out, so Shift+Delete goes on to its usual handling.
static bool IsPlainDelete(QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    return k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier;
}

bool CCommandListDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list && IsPlainDelete(e)) {
        // Accepting the query tells Qt that the list wants the key, so a KeyPress follows instead
        // of the frame's shortcut. The deletion waits for that second event; doing it in both
        // would delete twice.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
        } else {
            // The key goes out as a command id along the window chain, the same chain the context
            // menu uses, and so ends in the ID_COMMAND_DELETE handler set up in the constructor.
            CommandPopup::Execute(WindowChain(this, this, GetDocument()), ID_COMMAND_DELETE);
        }
        return true;
    }
    return CTabbedChildDlg::eventFilter(watched, e);
}

// The list is a child widget that Qt deletes after this body, so its widths can still be read
// here. If SaveSettings has already stored them, this call does nothing.
CCommandListDlg::~CCommandListDlg() { SaveColumnWidths(); }

int CCommandListDlg::GetCommandImage(uint8_t opcode) { return CommandListRules::GetCommandImage(opcode); }

bool CCommandListDlg::OnInitDialog()
{
    using namespace CommandListRules;
    m_list->clear();
    for (int c = 0; c < kColumnCount; ++c) {
        // The widths are kept under W0, W1 and so on, with the default used for a missing entry.
        // Clamping on reading keeps a bad stored value from giving an unusable column.
        const int w = ClampColumnWidth(GetProfileInt(kWidthSection, Format("W%d", c), kDefaultWidths[c]));
        m_list->InsertColumn(c, kColumnTitles[c], w);
    }
    return CTabbedChildDlg::OnInitDialog();
}

void CCommandListDlg::SaveColumnWidths()
{
    // Before initialisation the columns do not exist, and saving then would replace the stored
    // widths with meaningless ones.
    if (m_bWidthsSaved || !IsInitialised()) return;
    m_bWidthsSaved = true;
    for (int c = 0; c < CommandListRules::kColumnCount; ++c)
        WriteProfileInt(CommandListRules::kWidthSection, Format("W%d", c), m_list->GetColumnWidth(c));
}

// A window closed by its edit mode or its project is deleted later, after
// the next one has read the widths: they are stored now.
void CCommandListDlg::SaveSettings() { SaveColumnWidths(); }

void CCommandListDlg::ClearAsNew()
{
    CTabbedChildDlg::ClearAsNew();
    m_list->DeleteAllItems();
}

void CCommandListDlg::RestoreSettings()
{
    using namespace CommandListRules;
    if (!IsInitialised()) return;
    for (int c = 0; c < kColumnCount; ++c)
        m_list->SetColumnWidth(c, ClampColumnWidth(GetProfileInt(kWidthSection, Format("W%d", c), kDefaultWidths[c])));
    // Clearing the flag lets the next SaveSettings or the destructor write again; otherwise widths
    // changed after a restore would be lost.
    m_bWidthsSaved = false;
}

void CCommandListDlg::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    CJyDocument* doc = GetDocument();
    if (!doc) return;
    const uint32_t flags = HintFlags(pHint, HINT_CURRENT);
    if (flags & (HINT_CURRENT | HINT_MACRO)) {
        doc->FillCommandList(m_list);
        // Laid out now: the layout a refill leaves for later runs inside the
        // next paint and paints the list a second time.
        m_list->doItemsLayout();
    }
    // This comes after the refill because the last row has to exist before it can be scrolled to.
    // A change of key alone does not scroll to the end.
    if (flags & HINT_MACRO) EnsureVisible(-1);
}

ListSink* CCommandListDlg::GetCommandList() { return m_list; }

bool CCommandListDlg::SetItemText(int row, int column, const std::string& text)
{
    return m_list->SetItemText(row, column, text);
}

bool CCommandListDlg::SetItemState(int row, unsigned state, unsigned mask)
{
    if (!m_list->SetItemState(row, state, mask)) return false;
    // repaint() draws before it returns, so the new state shows even when the caller keeps the
    // event loop waiting; update() would only queue the drawing.
    m_list->viewport()->repaint();
    return true;
}

void CCommandListDlg::EnsureVisible(int row)
{
    // A negative row means the last one. In an empty list that is again -1, for which topLevelItem
    // gives null, and nothing scrolls.
    if (row < 0) row = m_list->GetItemCount() - 1;
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) m_list->scrollToItem(item);
}

int CCommandListDlg::GetSelectedIndex() const { return m_list->GetSelectedIndex(); }

CJyCommand* CCommandListDlg::GetCommandAt(int row) const
{
    CJyDocument* doc = GetDocument();
    return doc ? CommandListRules::GetCommandAt(*doc, row) : nullptr;
}

CJyCommand* CCommandListDlg::GetSelectedCommand() const { return GetCommandAt(GetSelectedIndex()); }

void CCommandListDlg::EditSelected()
{
    if (CJyDocument* doc = GetDocument()) CommandListRules::EditCommand(*doc, m_list, GetSelectedIndex());
}

CommandPopup* CCommandListDlg::MakeContextMenu()
{
    // The chain is passed as a function, so the document is looked up when the menu asks for it
    // and not when the menu is made.
    return new CommandPopup("CmdList", [this] { return WindowChain(this, this, GetDocument()); }, this);
}

void CCommandListDlg::ShowContextMenu(const QPoint& globalPos)
{
    TrackPopupMenu(MakeContextMenu(), globalPos);
}

void CCommandListDlg::resizeEvent(QResizeEvent* e)
{
    CTabbedChildDlg::resizeEvent(e);
    m_list->setGeometry(0, 0, width(), height());
}
