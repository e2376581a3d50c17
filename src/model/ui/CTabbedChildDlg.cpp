/*
 * Lets a document fill a setup page and read it back by control id, without knowing the widget
 * classes. Bound controls and radio groups sit in two maps; the accessors first try the in-memory
 * fields kept for ids without a control, then choose what to do by widget class. A refresh goes
 * from the document to the members to the dependent controls, while Apply stops at the first step
 * that refuses. A text snapshot of the entries tells whether something has changed since it was
 * taken. Bind controls before exchanging values, since an unknown id is quietly passed over.
 */
#include "model/ui/CTabbedChildDlg.h"

#include "model/CJyDocument.h"
#include "platform/text/Text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

IMPLEMENT_DYNCREATE(CTabbedChildDlg, CObject)

namespace {
// List and tree items keep their data under this role. Combo boxes use it by default, so AddItem
// and GetItemData name no role for them.
constexpr int kItemDataRole = Qt::UserRole;
}

CTabbedChildDlg::CTabbedChildDlg() : CTabbedChildDlg(IDD_TABBED_CHILD, nullptr)
{
    auto* list = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    BindControl(IDC_TABBED_CHILD_LIST, list);
}

CTabbedChildDlg::CTabbedChildDlg(unsigned templateId, QWidget* parent) : QWidget(parent), m_nTemplateId(templateId)
{
}

CTabbedChildDlg::~CTabbedChildDlg() = default;

// Signals are blocked while each widget is emptied, so slots that listen for edits or selection
// changes do not take the reset for user input.
void CTabbedChildDlg::ClearAsNew()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // An editable combo box has a line edit as its child; clearing that would wipe the shown
        // choice.
        if (qobject_cast<QComboBox*>(e->parentWidget())) continue;
        QSignalBlocker block(e);
        e->clear();
    }
    for (QTextEdit* e : findChildren<QTextEdit*>()) {
        QSignalBlocker block(e);
        e->clear();
    }
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) {
        QSignalBlocker block(e);
        e->clear();
    }
    for (QAbstractItemView* v : findChildren<QAbstractItemView*>()) {
        if (qobject_cast<QComboBox*>(v->parentWidget()) || !v->selectionModel()) continue;
        // The block sits on the selection model because that object, not the view, emits the
        // selection changes. The rows themselves stay.
        QSignalBlocker block(v->selectionModel());
        v->selectionModel()->clear();
    }
}

bool CTabbedChildDlg::OnInitDialog()
{
    UpdateData(false);
    m_bInitialised = true;
    return true;
}

// The order matters: the document's values land first, UpdateData(false) may then overwrite
// controls from members, and OnPageFilled comes last because it sets states that depend on the
// final values.
void CTabbedChildDlg::OnUpdate(CView*, intptr_t, CObject*)
{
    FillPageFromDocument(m_pDocument, *this);
    UpdateData(false);
    OnPageFilled();
}

// An UpdateData override, CheckValues or the document can each end the Apply without a signal. The
// snapshot is renewed before applied() goes out, so its slots already find nothing unapplied.
void CTabbedChildDlg::OnApply()
{
    if (!UpdateData(true)) return;
    if (!CheckValues()) return;
    if (ApplyPageToDocument(m_pDocument, *this)) {
        NoteEntriesFilled();
        emit applied();
    }
}

std::string CTabbedChildDlg::Entries() const
{
    // Only what a user enters: texts, choices, ticks and numbers; lists and
    // buttons that only select or act are no entries.
    std::string out;
    // Each entry is id=value closed by a separator: an edit 1001 holding Hall and a ticked box
    // 1002 give 1001=Hall and 1002=1. The string is only compared, not parsed.
    const auto add = [&out](int id, const std::string& value) {
        out += std::to_string(id) + '=' + value + '\x1f';
    };
    // The map is ordered by id, so equal values give equal strings whatever the order of binding.
    // A combo box adds its text to the index, because typing into an editable one can leave the
    // index unchanged.
    for (const auto& [id, w] : m_controls) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
            add(id, GetText(id));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            add(id, std::to_string(c->currentIndex()) + ':' + FromQString(c->currentText()));
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            add(id, b->isChecked() ? "1" : "0");
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && g->isCheckable())
            add(id, g->isChecked() ? "1" : "0");
        else if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w))
            add(id, std::to_string(GetValue(id)));
    }
    // A radio group is one entry, its checked index. Values kept in the fields without a control
    // are not part of the string.
    for (const auto& [id, buttons] : m_radioGroups) add(id, std::to_string(GetValue(id)));
    return out;
}

void CTabbedChildDlg::NoteEntriesFilled() { m_filledEntries = Entries(); }

// False until the first snapshot. Values are compared rather than edits tracked, so a text changed
// and then typed back counts as no change.
bool CTabbedChildDlg::HasUnappliedEntries() const { return m_filledEntries && *m_filledEntries != Entries(); }

bool CTabbedChildDlg::UpdateData(bool) { return true; }

void CTabbedChildDlg::keyPressEvent(QKeyEvent* e)
{
    // A page is no dialog of its own: Enter and Esc do nothing here.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting the event keeps Qt from passing it on to the parent widget.
        e->accept();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// A null control is ignored, and a second control for an id replaces the first in the map, which
// holds plain pointers and owns nothing. Bind the Apply button only once: each call adds another
// click connection, and so another OnApply per click.
void CTabbedChildDlg::BindControl(int id, QWidget* control)
{
    if (!control) return;
    m_controls[id] = control;
    if (control->objectName().isEmpty()) control->setObjectName(QString("id%1").arg(id));
    if (id == IDC_APPLY)
        if (auto* b = qobject_cast<QAbstractButton*>(control))
            connect(b, &QAbstractButton::clicked, this, [this] { OnApply(); });
}

// A button's position is its value, so a null entry can hold a place without shifting the buttons
// after it. Unnamed buttons of group 1200 become id1200_0, id1200_1 and so on.
void CTabbedChildDlg::BindRadioGroup(int id, std::vector<QAbstractButton*> buttons)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->objectName().isEmpty())
            buttons[i]->setObjectName(QString("id%1_%2").arg(id).arg(i));
    m_radioGroups[id] = std::move(buttons);
}

void CTabbedChildDlg::KeepFieldsBesideControls()
{
    if (!m_fields) m_fields = std::make_unique<MemorySetupPage>();
}

// The setup-page accessors ask here first. A bound control wins over the fields, so a value is not
// looked up in two places.
SetupPage* CTabbedChildDlg::FieldFor(int id) const
{
    return m_fields && !GetDlgItem(id) ? m_fields.get() : nullptr;
}

// A radio group is represented by its first button; an empty group or a null first entry gives
// null, as an unknown id does.
QWidget* CTabbedChildDlg::GetDlgItem(int id) const
{
    auto it = m_controls.find(id);
    if (it != m_controls.end()) return it->second;
    auto g = m_radioGroups.find(id);
    return g != m_radioGroups.end() && !g->second.empty() ? g->second.front() : nullptr;
}

// For a radio group this is the caption of its first button, not of the checked one. A list gives
// its current row's text, or an empty string without one, and a widget class not tested for gives
// its window title.
std::string CTabbedChildDlg::GetText(int id) const
{
    if (SetupPage* f = FieldFor(id)) return f->GetText(id);
    QWidget* w = GetDlgItem(id);
    if (!w) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return FromQString(e->toPlainText());
    if (auto* e = qobject_cast<QTextEdit*>(w)) return FromQString(e->toPlainText());
    if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
    if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQString(g->title());
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? FromQString(l->currentItem()->text()) : "";
    return FromQString(w->windowTitle());
}

void CTabbedChildDlg::SetText(int id, const std::string& text)
{
    if (SetupPage* f = FieldFor(id)) return f->SetText(id, text);
    QWidget* w = GetDlgItem(id);
    if (!w) return;
    QString t = ToQString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(t);
    else if (auto* e = qobject_cast<QTextEdit*>(w)) e->setPlainText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed combo box can only show one of its entries: findText gives -1 for a text it
        // lacks, and that clears the choice.
        if (c->isEditable()) c->setEditText(t);
        else c->setCurrentIndex(c->findText(t));
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
    else w->setWindowTitle(t);
}

int CTabbedChildDlg::GetValue(int id) const
{
    if (SetupPage* f = FieldFor(id)) return f->GetValue(id);
    auto g = m_radioGroups.find(id);
    if (g != m_radioGroups.end()) {
        for (size_t i = 0; i < g->second.size(); ++i)
            if (g->second[i] && g->second[i]->isChecked()) return static_cast<int>(i);
        return -1;
    }
    QWidget* w = GetDlgItem(id);
    if (!w) return -1;
    // QCheckBox must be tested before its base QAbstractButton, which would lose the third state:
    // 0 clear, 1 ticked, 2 partly ticked.
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isCheckable() ? (b->isChecked() ? 1 : 0) : -1;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
    // A nested item is not top level, so it gives -1 just like no current item.
    if (auto* t = qobject_cast<QTreeWidget*>(w)) return t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return s->value();
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return static_cast<int>(d->dateTime().toSecsSinceEpoch());
    return -1;
}

void CTabbedChildDlg::SetValue(int id, int value)
{
    if (SetupPage* f = FieldFor(id)) return f->SetValue(id, value);
    auto g = m_radioGroups.find(id);
    if (g != m_radioGroups.end()) {
        // With three buttons, value 1 sets them off, on, off; a value outside the range, such as
        // -1, leaves all of them off.
        for (size_t i = 0; i < g->second.size(); ++i) {
            QAbstractButton* b = g->second[i];
            if (!b) continue;
            // Exclusive groups refuse to uncheck their checked button.
            bool exclusive = b->autoExclusive();
            b->setAutoExclusive(false);
            b->setChecked(static_cast<int>(i) == value);
            b->setAutoExclusive(exclusive);
        }
        return;
    }
    // For combo boxes and lists an index past the end becomes -1, so value 5 with three entries
    // selects nothing. A tree ends up the same, because topLevelItem returns null out of range.
    QWidget* w = GetDlgItem(id);
    if (!w) return;
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        const Qt::CheckState state = value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
        // The same state again is left alone: setting it repaints the box all the same.
        if (c->checkState() != state) c->setCheckState(state);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value != 0);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(value < c->count() ? value : -1);
    else if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(value < l->count() ? value : -1);
    else if (auto* t = qobject_cast<QTreeWidget*>(w)) t->setCurrentItem(value >= 0 ? t->topLevelItem(value) : nullptr);
    else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(value);
    else if (auto* s = qobject_cast<QAbstractSlider*>(w)) s->setValue(value);
    else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) d->setDateTime(QDateTime::fromSecsSinceEpoch(value));
}

void CTabbedChildDlg::ResetItems(int id)
{
    if (SetupPage* f = FieldFor(id)) return f->ResetItems(id);
    QWidget* w = GetDlgItem(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->clear();
    else if (auto* l = qobject_cast<QListWidget*>(w)) l->clear();
    else if (auto* t = qobject_cast<QTreeWidget*>(w)) t->clear();
}

// Returns the new item's index, or -1 when the control takes no items. The data is widened to
// qulonglong so that a pointer-sized value fits the QVariant.
int CTabbedChildDlg::AddItem(int id, const std::string& text, uintptr_t data)
{
    if (SetupPage* f = FieldFor(id)) return f->AddItem(id, text, data);
    QWidget* w = GetDlgItem(id);
    QVariant d = QVariant::fromValue<qulonglong>(data);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->addItem(ToQString(text), d);
        return c->count() - 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        // Giving the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(ToQString(text), l);
        item->setData(kItemDataRole, d);
        return l->count() - 1;
    }
    if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        auto* item = new QTreeWidgetItem(t, QStringList{ToQString(text)});
        item->setData(0, kItemDataRole, d);
        return t->topLevelItemCount() - 1;
    }
    return -1;
}

// Counts top-level tree items only. A control without items gives 0, so the range checks in
// GetItemText and GetItemData turn down every index for it.
int CTabbedChildDlg::GetItemCount(int id) const
{
    if (SetupPage* f = FieldFor(id)) return f->GetItemCount(id);
    QWidget* w = GetDlgItem(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
    if (auto* t = qobject_cast<QTreeWidget*>(w)) return t->topLevelItemCount();
    return 0;
}

std::string CTabbedChildDlg::GetItemText(int id, int index) const
{
    if (SetupPage* f = FieldFor(id)) return f->GetItemText(id, index);
    QWidget* w = GetDlgItem(id);
    // Must stay ahead of the reads below: item() and topLevelItem() return null out of range, and
    // their results are used directly.
    if (index < 0 || index >= GetItemCount(id)) return {};
    if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->itemText(index));
    if (auto* l = qobject_cast<QListWidget*>(w)) return FromQString(l->item(index)->text());
    if (auto* t = qobject_cast<QTreeWidget*>(w)) return FromQString(t->topLevelItem(index)->text(0));
    return {};
}

uintptr_t CTabbedChildDlg::GetItemData(int id, int index) const
{
    if (SetupPage* f = FieldFor(id)) return f->GetItemData(id, index);
    QWidget* w = GetDlgItem(id);
    // 0 is also AddItem's default data, so a caller cannot tell a bad index from an item added
    // without data.
    if (index < 0 || index >= GetItemCount(id)) return 0;
    if (auto* c = qobject_cast<QComboBox*>(w)) return static_cast<uintptr_t>(c->itemData(index).toULongLong());
    if (auto* l = qobject_cast<QListWidget*>(w)) return static_cast<uintptr_t>(l->item(index)->data(kItemDataRole).toULongLong());
    if (auto* t = qobject_cast<QTreeWidget*>(w))
        return static_cast<uintptr_t>(t->topLevelItem(index)->data(0, kItemDataRole).toULongLong());
    return 0;
}

// A group is switched button by button; GetDlgItem would reach only its first one. Show works the
// same way.
void CTabbedChildDlg::Enable(int id, bool enable)
{
    if (SetupPage* f = FieldFor(id)) return f->Enable(id, enable);
    auto g = m_radioGroups.find(id);
    if (g != m_radioGroups.end()) {
        for (QAbstractButton* b : g->second)
            if (b) b->setEnabled(enable);
        return;
    }
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CTabbedChildDlg::Show(int id, bool show)
{
    if (SetupPage* f = FieldFor(id)) return f->Show(id, show);
    auto g = m_radioGroups.find(id);
    if (g != m_radioGroups.end()) {
        for (QAbstractButton* b : g->second)
            if (b) b->setVisible(show);
        return;
    }
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}
