#pragma once
// The command library pane of a project: a brand chooser above a tree of
// the brand's components, models and commands. Double click or Enter
// places a command on the current key; the two context menus hold every
// library operation (LibraryBrowser does the work).
#include "library/LibraryBrowser.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/WaitingWindow.h"

#include <QMenu>
#include <QWidget>
#include <memory>

class CClickSelectTree;
class CJyDocument;
class QComboBox;
class QLabel;

enum : unsigned {
    IDD_CMD_LIB_VIEW = 14,
    IDC_LIB_TEXT = 231,
    IDC_LIB_BRANDS_LABEL = 232,
    IDC_LIB_BRAND = 107,
    IDC_LIB_TREE = 257,
    IDB_LIB_TREE_IMAGES = 3,
};

class CCmdLibView : public QWidget, public CView, public CCmdTarget, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CCmdLibView)
public:
    explicit CCmdLibView(QWidget* parent = nullptr);
    ~CCmdLibView() override;

    using CCmdTarget::OnUpdate;
    // Document updates change nothing here.
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override {}
    // The brands and the last brand chosen, as a new pane starts; kept as
    // they are when the library and the brand to choose are the same.
    void RefillAsNew();
    // Nothing chosen or marked of the closed project stays.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument&) override { RefillAsNew(); }
    bool ForEveryFamily() const override { return true; }

    LibraryBrowser& Browser() { return *m_browser; }
    CClickSelectTree* Tree() const { return m_tree; }
    QComboBox* BrandCombo() const { return m_brand; }
    // The tree menu ("IRLIBTree") or the brand menu ("IRLIBBrand").
    QMenu* MakeContextMenu(bool brandMenu);
    // Runs a command id through the pane's routing chain (its state first).
    bool Execute(unsigned id);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CJyDocument* Document() const;
    void SyncBrands();
    void Recolour();

    QLabel* m_text;
    QLabel* m_brandsLabel;
    QComboBox* m_brand;
    CClickSelectTree* m_tree;
    std::unique_ptr<LibraryBrowser> m_browser;
    bool m_bSyncing = false;
    std::vector<std::string> m_shownBrands;   // what the brand list holds
};
