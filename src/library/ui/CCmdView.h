#pragma once
// The built-in commands of a multi-zone project: a tree of groups and
// ready-made commands that the document fills; the pane owns the command
// objects. Double click or Enter places a copy on the current key; F9
// tests the selected command on the connected unit.
#include "commands/CatalogueHost.h"
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/WaitingWindow.h"

#include <QWidget>

class CClickSelectTree;
class CommandPopup;
class CJyDocument;
class QLabel;

enum : unsigned {
    IDD_CMD_VIEW = 41,
    IDC_CMD_VIEW_TEXT = 231,
    IDC_CMD_VIEW_TREE = 257,
    ID_TEST_COMMAND = 32895,
};

class CCmdView : public QWidget, public CView, public CCmdTarget, public CatalogueHost, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CCmdView)
public:
    explicit CCmdView(QWidget* parent = nullptr);
    ~CCmdView() override;

    // Deletes every command object (the tree's items are the document's).
    void RemoveAllCommands();

    // ---- CatalogueHost ----
    void ClearCatalogue() override;
    TreeBuilder* GetCatalogueTree() override;
    std::vector<std::unique_ptr<CJyCommand>>& GetCatalogueCommands() override { return m_commands; }

    using CCmdTarget::OnUpdate;
    // Document updates change nothing here.
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override {}
    void OnDocumentClosing() override;
    // Empty, as a new pane is before its document builds the catalogue
    // (which takes the old rows again).
    void RefillAsNew();
    // Nothing chosen or marked of the closed project stays.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument&) override { RefillAsNew(); }

    // A copy of the selected command to the current key.
    void AddSelectedCommand();
    // A copy of the selected command tested on the unit.
    void OnTestCommand();
    // The command of the selected tree item, or null (a group).
    CJyCommand* GetSelectedCommand() const;

    CClickSelectTree* Tree() const { return m_tree; }
    QLabel* Text() const { return m_text; }
    CommandPopup* MakeContextMenu();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CJyDocument* Document() const;
    QLabel* m_text;
    CClickSelectTree* m_tree;
    std::vector<std::unique_ptr<CJyCommand>> m_commands;
};
