#include "library/ui/CCmdLibView.h"

#include "commands/CJyCmd46.h"
#include "commands/CJyCommand.h"
#include "commands/ui/CIRCommandPropertiesDlg.h"
#include "commands/ui/CommandPopup.h"
#include "library/CommandLibrary.h"
#include "library/ui/CComponentTypeDlg.h"
#include "library/ui/CImportInfoDlg.h"
#include "model/AppGlobals.h"
#include "model/CJyDocument.h"
#include "platform/services/FileDialogFolders.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/ui/CCommandRouter.h"
#include "platform/ui/PopupMenu.h"
#include "shell/ui/CClickSelectTree.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>

IMPLEMENT_DYNCREATE(CCmdLibView, CView)

namespace {
// Where palette files were last chosen.
const char kPaletteFolder[] = "Palette Folder";
constexpr int kGapBelowText = 5;
constexpr int kGapBelowLabel = 2;
constexpr int kGapBelowCombo = 5;

// A popup of the menu table whose items run through a chain; each item's
// state is asked of the chain when the menu opens.
class LibraryPopup : public QMenu {
public:
    LibraryPopup(const QString& name, std::function<std::vector<CCmdTarget*>()> chain, QWidget* parent)
        : QMenu(parent), m_chain(std::move(chain))
    {
        setObjectName(name);
        Fill(this, MenuTable().value("86:" + name).toArray());
        UpdateStates();
        connect(this, &QMenu::aboutToShow, this, [this] { UpdateStates(); });
    }

    void UpdateStates()
    {
        const std::vector<CCmdTarget*> chain = m_chain();
        for (auto& [a, base] : m_items) {
            const CCmdUI ui = CommandPopup::Query(chain, a->data().toUInt());
            a->setEnabled(ui.m_bEnabled);
            a->setText(ui.m_text ? ToQString(*ui.m_text) : base);
        }
        // A submenu none of whose items may run is grey itself.
        for (QMenu* sub : m_submenus) {
            const QList<QAction*> items = sub->actions();
            sub->menuAction()->setEnabled(
                std::any_of(items.begin(), items.end(), [](QAction* a) { return !a->isSeparator() && a->isEnabled(); }));
        }
    }

private:
    void Fill(QMenu* menu, const QJsonArray& items)
    {
        for (const QJsonValue& v : items) {
            const QJsonObject o = v.toObject();
            if (o.contains("menu")) {
                QMenu* sub = menu->addMenu(o.value("menu").toString());
                m_submenus.push_back(sub);
                Fill(sub, o.value("items").toArray());
                continue;
            }
            const unsigned id = static_cast<unsigned>(v.isObject() ? o.value("id").toInt() : v.toInt());
            if (id == 0) {
                menu->addSeparator();
                continue;
            }
            const CommandInfo* info = FindCommandInfo(id);
            QString text = o.value("text").toString();
            if (text.isEmpty()) text = info ? info->text : QString::number(id);
            QAction* a = menu->addAction(text);
            a->setData(id);
            a->setStatusTip(o.contains("tip") ? o.value("tip").toString() : info ? info->tip : QString());
            m_items.emplace_back(a, text);
            connect(a, &QAction::triggered, this, [this, id] { CommandPopup::Execute(m_chain(), id); });
        }
    }

    std::function<std::vector<CCmdTarget*>()> m_chain;
    std::vector<std::pair<QAction*, QString>> m_items;
    std::vector<QMenu*> m_submenus;
};

const unsigned kCommands[] = {
    ID_LIB_NEW_COMPONENT, ID_LIB_NEW_MODEL, ID_LIB_COMPONENT_TYPE, ID_LIB_NEW_IR_COMMANDS, ID_LIB_NEW_SERIAL_COMMANDS,
    ID_LIB_IMPORT_PALETTE, ID_LIB_IMPORT_PRONTO, ID_LIB_EXPORT_PRONTO, ID_LIB_IMPORT_LIRC, ID_LIB_IMPORT_CODE_LIST,
    ID_LIB_EXPORT_LIRC, ID_LIB_IMPORT_LIBRARY,
    ID_LIB_EXPORT_COMPONENT, ID_LIB_EXPORT_MODEL, ID_LIB_RENAME, ID_LIB_EDIT_COMMENT,
    ID_LIB_DELETE, ID_LIB_CAPTURE_IR, ID_LIB_TEST_COMMAND, ID_LIB_COMMAND_PROPERTIES,
    ID_LIB_NEW_BRAND, ID_LIB_DELETE_BRAND, ID_LIB_EXPORT_BRAND,
};
} // namespace

CCmdLibView::CCmdLibView(QWidget* parent) : QWidget(parent)
{
    m_text = new QLabel("1) Select Brand, Component, Model\n2) Double-click or Press 'Enter'\n    to place command.",
                        this);
    m_text->setObjectName("id231");
    m_brandsLabel = new QLabel("Brands:", this);
    m_brandsLabel->setObjectName("id232");
    m_brand = new QComboBox(this);
    m_brand->setObjectName("id107");
    // The box is laid out to the pane's width: its height is all it needs of
    // its size hint, which would otherwise measure each of thousands of brands
    // whenever a pane opens. The brands carry no icons.
    m_brand->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_brand->setIconSize(QSize(0, 0));
    m_tree = new CClickSelectTree(this);
    m_tree->setObjectName("id257");
    m_tree->LoadImageStrip(IDB_LIB_TREE_IMAGES, Qt::white);

    m_browser = std::make_unique<LibraryBrowser>(m_tree);
    m_browser->addCommand = [this](std::unique_ptr<CJyCommand>& cmd) {
        CJyDocument* doc = Document();
        return doc && doc->AddCommand(cmd);
    };
    m_browser->testCommand = [this](CJyCommand* cmd) {
        if (CJyDocument* doc = Document()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            doc->TestCommand(cmd);
            QApplication::restoreOverrideCursor();
        }
    };
    m_browser->previewCapture = [this](CJyCmd46& ir) {
        CIRCommandPropertiesDlg dlg(ir, this);
        dlg.m_bPreview = true;
        dlg.exec();
    };
    m_browser->choosePaletteFiles = [](std::vector<std::string>& paths) {
        FileDialogRequest req;
        req.open = true;
        req.mustExist = true;
        req.multiple = true;
        req.filter = "Xantech Palette Files (*.pal)|*.pal||";
        req.defaultExt = "pal";
        req.initialDir = LastDialogFolder(kPaletteFolder);
        if (!Services::FileDialog().Run(req)) return false;
        paths = req.fileNames;
        if (paths.empty() && !req.fileName.empty()) paths.push_back(req.fileName);
        if (!paths.empty()) RememberDialogFolder(kPaletteFolder, paths.front());
        return !paths.empty();
    };
    m_browser->importInfo = [](ImportInfo& info) { return RunImportInfoDialog(info); };
    m_browser->chooseComponentType = [](const std::string& component, uint8_t& type) {
        return RunComponentTypeDialog(component, type);
    };
    m_browser->onBrandsChanged = [this] { SyncBrands(); };
    m_browser->onTreeChanged = [this] { Recolour(); };
    m_browser->topRow = [this] { return CTreeCtrl::H(m_tree->itemAt(m_tree->viewport()->rect().topLeft())); };
    m_browser->scrollToTop = [this](HTREEITEM item) {
        if (QTreeWidgetItem* q = CTreeCtrl::Q(item)) m_tree->scrollToItem(q, QAbstractItemView::PositionAtTop);
    };

    for (unsigned id : kCommands) {
        OnCommand(id, [this, id] { m_browser->Run(id); });
        OnUpdate(id, [this, id](CCmdUI& ui) {
            ui.Enable(m_browser->IsEnabled(id));
            if (auto text = m_browser->ItemText(id)) ui.SetText(*text);
        });
    }

    connect(m_brand, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bSyncing) m_browser->OnSelchangeBrand(index);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { m_browser->PlaceSelectedCommand(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { m_browser->OnItemExpanded(CTreeCtrl::H(item), true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { m_browser->OnItemExpanded(CTreeCtrl::H(item), false); });
    m_tree->installEventFilter(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        TrackPopupMenu(MakeContextMenu(false), m_tree->viewport()->mapToGlobal(pos));
    });
    m_brand->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_brand, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        TrackPopupMenu(MakeContextMenu(true), m_brand->mapToGlobal(pos));
    });
    // The keys run through the same rules as the menu items. Del is the
    // frame's, which the router gives to this view while it has the focus.
    for (auto [key, id] : {std::pair{Qt::Key_F9, ID_LIB_TEST_COMMAND}, std::pair{Qt::Key_F12, ID_LIB_CAPTURE_IR}}) {
        auto* s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        const unsigned cmd = id;
        connect(s, &QShortcut::activated, this, [this, cmd] { Execute(cmd); });
    }

    m_browser->Start();
}

CCmdLibView::~CCmdLibView()
{
    // The records go with the browser, after the tree's items.
    m_browser.reset();
}

void CCmdLibView::LetGoOfDocument()
{
    m_tree->SelectDropTarget(nullptr);
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
}

void CCmdLibView::RefillAsNew()
{
    if (!m_browser->ShowsAsStarted()) return m_browser->Start();
    // As a fresh fill leaves the tree: nothing chosen, at the top.
    m_tree->SelectDropTarget(nullptr);
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
    m_tree->scrollToTop();
    m_tree->horizontalScrollBar()->setValue(0);
    SyncBrands();
}

CJyDocument* CCmdLibView::Document() const { return dynamic_cast<CJyDocument*>(GetDocument()); }

bool CCmdLibView::Execute(unsigned id) { return CommandPopup::Execute(WindowChain(this, this, GetDocument()), id); }

QMenu* CCmdLibView::MakeContextMenu(bool brandMenu)
{
    return new LibraryPopup(brandMenu ? "IRLIBBrand" : "IRLIBTree",
                            [this] { return WindowChain(this, this, GetDocument()); }, this);
}

void CCmdLibView::SyncBrands()
{
    m_bSyncing = true;
    // The browser tells of every brand change, the choice alone included:
    // the list is filled again only when it differs.
    if (m_shownBrands != m_browser->Brands()) {
        m_shownBrands = m_browser->Brands();
        QStringList names;
        names.reserve(static_cast<qsizetype>(m_shownBrands.size()));
        for (const std::string& b : m_shownBrands) names << ToQString(b);
        m_brand->clear();
        m_brand->addItems(names);
    }
    m_brand->setCurrentIndex(m_browser->BrandIndex());
    m_bSyncing = false;
}

void CCmdLibView::Recolour()
{
    for (const auto& rec : m_browser->Items()) {
        QTreeWidgetItem* item = CTreeCtrl::Q(rec->item);
        if (!item) continue;
        const uint32_t c = LibraryNodeColour(*rec);
        if (c == kLibDefaultColour)
            item->setData(0, Qt::ForegroundRole, QVariant());
        else
            item->setForeground(0, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    // A refill starts at the top, or where the operation put the tree; a
    // node the operation selected is brought into view from there.
    if (LibraryTreeItem* sel = m_browser->GetSelectedItem())
        m_tree->scrollToItem(CTreeCtrl::Q(sel->item));
    else if (QTreeWidgetItem* first = m_tree->topLevelItem(0))
        m_tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void CCmdLibView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w = width();
    int y = 0;
    m_text->setGeometry(0, y, w, m_text->sizeHint().height());
    y += m_text->height() + kGapBelowText;
    m_brandsLabel->setGeometry(0, y, m_brandsLabel->sizeHint().width(), m_brandsLabel->sizeHint().height());
    y += m_brandsLabel->height() + kGapBelowLabel;
    m_brand->setGeometry(0, y, w, m_brand->sizeHint().height());
    y += m_brand->height() + kGapBelowCombo;
    m_tree->setGeometry(0, y, w, std::max(0, height() - y));
}

bool CCmdLibView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) m_browser->PlaceSelectedCommand();   // and on
    }
    return QWidget::eventFilter(watched, e);
}
