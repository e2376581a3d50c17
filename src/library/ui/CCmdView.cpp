#include "library/ui/CCmdView.h"

#include "commands/ui/CommandPopup.h"
#include "model/CJyDocument.h"
#include "platform/ui/PopupMenu.h"
#include "shell/ui/CClickSelectTree.h"

#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>

IMPLEMENT_DYNCREATE(CCmdView, CView)

namespace {
constexpr int kTreeGap = 5;
}

CCmdView::CCmdView(QWidget* parent) : QWidget(parent)
{
    m_text = new QLabel("1) Double-click or Press 'Enter'\n    to place command.", this);
    m_text->setObjectName("id231");
    m_tree = new CClickSelectTree(this);
    m_tree->setObjectName("id257");
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedCommand(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        TrackPopupMenu(MakeContextMenu(), m_tree->viewport()->mapToGlobal(pos));
    });
    OnCommand(ID_TEST_COMMAND, [this] { OnTestCommand(); });
    auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    f9->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f9, &QShortcut::activated, this,
            [this] { CommandPopup::Execute(WindowChain(this, this, GetDocument()), ID_TEST_COMMAND); });
}

CCmdView::~CCmdView()
{
    // The tree's items point at the objects: they go first.
    m_tree->EndRefill();
    m_tree->DeleteAllItems();
    RemoveAllCommands();
}

void CCmdView::RemoveAllCommands() { m_commands.clear(); }

void CCmdView::ClearCatalogue()
{
    // Empty to the fill that follows, which takes the rows it makes again
    // (the next project of the family makes nearly all of them) and drops
    // the rest when it ends. No old row is reachable meanwhile, so none
    // reaches a command deleted here.
    m_tree->BeginRefill();
    m_tree->DeleteAllItems();
    RemoveAllCommands();
}

TreeBuilder* CCmdView::GetCatalogueTree() { return m_tree; }

// The rows and their commands stay for the next project of the family; a
// pane that is not kept deletes both with itself.
void CCmdView::OnDocumentClosing() {}

void CCmdView::LetGoOfDocument()
{
    m_tree->SelectDropTarget(nullptr);
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    // Its rows name the closed project's commands.
    ClearCatalogue();
}

void CCmdView::RefillAsNew()
{
    // As a new pane starts: nothing chosen, at the top. The rows wait,
    // out of sight, for the document's fill.
    m_tree->SelectDropTarget(nullptr);
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    m_tree->scrollToTop();
    m_tree->horizontalScrollBar()->setValue(0);
    ClearCatalogue();
}

CJyDocument* CCmdView::Document() const { return dynamic_cast<CJyDocument*>(GetDocument()); }

CJyCommand* CCmdView::GetSelectedCommand() const
{
    HTREEITEM item = m_tree->GetSelectedItem();
    if (!item) return nullptr;
    auto* cmd = reinterpret_cast<CJyCommand*>(m_tree->GetItemData(item));
    if (!cmd) return nullptr;
    // Only an object of our own list is a command.
    for (const auto& c : m_commands)
        if (c.get() == cmd) return cmd;
    return nullptr;
}

void CCmdView::AddSelectedCommand()
{
    CJyDocument* doc = Document();
    CJyCommand* cmd = GetSelectedCommand();
    if (!doc || !cmd) return;
    std::unique_ptr<CJyCommand> copy = cmd->Clone();
    if (copy) doc->AddCommand(copy);   // a refused copy dies with `copy`
}

void CCmdView::OnTestCommand()
{
    CJyDocument* doc = Document();
    CJyCommand* cmd = GetSelectedCommand();
    if (!doc || !cmd) return;
    // The test addresses the command to the connected unit: the catalogue's
    // own object stays as it was built.
    std::unique_ptr<CJyCommand> copy = cmd->Clone();
    if (copy) doc->TestCommand(copy.get());
}

CommandPopup* CCmdView::MakeContextMenu()
{
    return new CommandPopup("CmdView", [this] { return WindowChain(this, this, GetDocument()); }, this);
}

void CCmdView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int textHeight = m_text->sizeHint().height();
    m_text->setGeometry(0, 0, width(), textHeight);
    const int top = textHeight + kTreeGap;
    m_tree->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool CCmdView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) AddSelectedCommand();   // and on as usual
    }
    return QWidget::eventFilter(watched, e);
}
