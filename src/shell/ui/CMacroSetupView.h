#pragma once
// The events tree of a project: a form with one tree that the document
// fills with its events and macros (on an update whose hint has bit 0x40).
// Selecting an item selects its event; Delete Commands empties its macro.
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/WaitingWindow.h"

#include <QWidget>
#include <vector>

class CClickSelectTree;
class CJyDocument;
class QTreeWidgetItem;

enum : unsigned {
    IDD_MACRO_SETUP = 40,
    IDC_MACRO_SETUP_TREE = 257,
    ID_EDIT_CLEAR = 57632,   // "Delete Commands\tDel"
};

class CMacroSetupView : public QWidget, public CView, public CCmdTarget, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CMacroSetupView)
public:
    explicit CMacroSetupView(QWidget* parent = nullptr);
    ~CMacroSetupView() override;

    void OnInitialUpdate();
    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    void OnEditClear();
    // Writes the frame's placement (once the stored one was applied).
    void SaveSettings();
    // Kept by an edit-mode change that shows it as well: its place stored
    // and applied again, its tree filled anew, as a new window would open.
    void RefillAsNew();

    void StoreWhenPutAway() override { SaveSettings(); }
    // No event row or selection of the document stays.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument&) override { RefillAsNew(); }

    CClickSelectTree* Tree() const { return m_tree; }

    // The commands of the context menu ("Macro View").
    static std::vector<unsigned> contextMenuCommands;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CJyDocument* Doc() const;
    void OnSelChanged(QTreeWidgetItem* item);
    void OnClick(QTreeWidgetItem* item);

    CClickSelectTree* m_tree;
    QTreeWidgetItem* m_lastSelected = nullptr;
    bool m_bInitialUpdateDone = false;
    bool m_bFilling = false;
};
