#include "shell/ui/CMacroSetupView.h"

#include "model/CJyDocument.h"
#include "model/CUpdateHint.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/ViewPlacement.h"
#include "platform/ui/PopupMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CMacroSetupView, CView)

std::vector<unsigned> CMacroSetupView::contextMenuCommands = {ID_EDIT_CLEAR};

namespace {
const char* const kPlacementName = "MacroSetup";
}

CMacroSetupView::CMacroSetupView(QWidget* parent) : QWidget(parent)
{
    m_tree = new CClickSelectTree(this);
    m_tree->setObjectName("tree257");
    m_tree->LoadImageStrip(3, QColor(255, 255, 255));
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnSelChanged(item); });
    connect(m_tree, &CClickSelectTree::clicked, this, [this](QTreeWidgetItem* item) { OnClick(item); });
    OnCommand(ID_EDIT_CLEAR, [this] { OnEditClear(); });
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

CMacroSetupView::~CMacroSetupView() { SaveSettings(); }

void CMacroSetupView::SaveSettings()
{
    if (m_bInitialUpdateDone) SaveFramePlacement(this, kPlacementName);
}

CJyDocument* CMacroSetupView::Doc() const { return dynamic_cast<CJyDocument*>(GetDocument()); }

void CMacroSetupView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
    RestoreFramePlacement(this, kPlacementName);
    if (CJyDocument* d = Doc()) {
        m_bFilling = true;
        m_lastSelected = nullptr;
        d->FillEventsTree(m_tree);
        m_bFilling = false;
    }
}

void CMacroSetupView::RefillAsNew()
{
    if (!m_bInitialUpdateDone) return OnInitialUpdate();
    SaveSettings();
    RestoreFramePlacement(this, kPlacementName);
    m_bFilling = true;
    m_lastSelected = nullptr;
    // Emptied first: built again with nothing selected or collapsed. The
    // rows that come back are kept, so that the tree is laid out and
    // painted once when its window shows again.
    m_tree->BeginRefill();
    m_tree->DeleteAllItems();
    if (CJyDocument* d = Doc()) d->FillEventsTree(m_tree);
    m_tree->EndRefill();
    m_bFilling = false;
}

void CMacroSetupView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    if (!(HintFlags(pHint) & HINT_MACRO)) return;
    CJyDocument* d = Doc();
    if (!d) return;
    // A refill makes new items. The one last seen stays seen when the fill
    // selects it again, so that the next click on it still counts as a
    // click on the selected item.
    const bool lastIsSelected = m_lastSelected && m_lastSelected == m_tree->currentItem();
    m_bFilling = true;
    m_lastSelected = nullptr;
    d->FillEventsTree(m_tree);
    m_bFilling = false;
    if (lastIsSelected) m_lastSelected = m_tree->currentItem();
}

void CMacroSetupView::OnDocumentClosing()
{
    SaveSettings();   // the frame still stands here
    m_lastSelected = nullptr;
}

void CMacroSetupView::LetGoOfDocument()
{
    m_lastSelected = nullptr;
    m_bFilling = true;
    m_tree->DeleteAllItems();
    m_bFilling = false;
}

void CMacroSetupView::OnSelChanged(QTreeWidgetItem* item)
{
    // The document selects while it fills; that is no choice of the user.
    if (m_bFilling) return;
    if (item) m_tree->viewport()->repaint();
    if (CJyDocument* d = Doc())
        d->SelectEvent(item ? static_cast<uint32_t>(m_tree->GetItemData(CTreeCtrl::H(item))) : 0);
}

void CMacroSetupView::OnClick(QTreeWidgetItem* item)
{
    if (item != m_lastSelected) {
        m_lastSelected = item;
        return;
    }
    if (CJyDocument* d = Doc())
        d->SelectEvent(item ? static_cast<uint32_t>(m_tree->GetItemData(CTreeCtrl::H(item))) : 0);
}

void CMacroSetupView::OnEditClear()
{
    CJyDocument* d = Doc();
    HTREEITEM item = m_tree->GetSelectedItem();
    if (!d || !item) return;
    uint32_t key = static_cast<uint32_t>(m_tree->GetItemData(item));
    uint8_t zone = 0, source = 0, tier = 0;
    uint16_t k = 0;
    if (!key || !SplitButtonKey(key, zone, source, tier, k)) return;
    CButtonData* data = d->m_buttonBag.Find(zone, source, tier, k);
    if (!data) return;
    data->m_macro.RemoveAll();
    CUpdateHint hint(HINT_MACRO);
    d->UpdateAllViews(nullptr, 0, &hint);
    d->SetModifiedFlag(true);
}

void CMacroSetupView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_tree->setGeometry(0, 0, width(), height());
}

void CMacroSetupView::contextMenuEvent(QContextMenuEvent* e)
{
    CMainFrame* main = CMainFrame::Instance();
    if (!main) return;
    auto menu = std::make_unique<QMenu>(this);
    // The project's own popup when its menus have one.
    if (main->Router().BuildPopup(menu.get(), 86, "Macro View")) {
        TrackPopupMenu(std::move(menu), e->globalPos());
        return;
    }
    if (contextMenuCommands.empty()) return;
    for (unsigned id : contextMenuCommands) {
        main->Router().UpdateAction(id);
        menu->addAction(main->Router().Action(id));
    }
    TrackPopupMenu(std::move(menu), e->globalPos());
}
