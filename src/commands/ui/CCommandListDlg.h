#pragma once
// The command list of the current key: one row per command of the current
// macro, filled by the document. The user inserts a delay, opens a
// command's dialog, drags rows into a new order, deletes, and copies and
// pastes commands through the program's clipboard. A page of a tabbed
// setup window, also reachable as the list a running macro test walks.
#include "model/ui/CTabbedChildDlg.h"
#include "platform/doc/ListSink.h"

class CDragListCtrl;
class CJyCommand;
class CommandPopup;

enum : unsigned {
    IDD_COMMAND_LIST = 16,
    IDC_COMMAND_LIST = 195,
    IDR_COMMAND_POPUPS = 86,
    IDR_PAGE_TOOLBAR = 74,
    IDR_PAGE_TOOLBAR_MULTIZONE = 75,
    ID_INSERT_DELAY = 32823,
    ID_COMMAND_PROPERTIES = 32781,
    ID_COMMAND_DELETE = 57632,   // the framework's Edit Clear
};

class CCommandListDlg : public CTabbedChildDlg, public CommandListHost {
    Q_OBJECT
    DECLARE_DYNCREATE(CCommandListDlg)
public:
    CCommandListDlg();
    ~CCommandListDlg() override;

    static int GetCommandImage(uint8_t opcode);

    bool SetItemText(int row, int column, const std::string& text);
    bool SetItemState(int row, unsigned state, unsigned mask);
    void EnsureVisible(int row);   // -1: the last row
    int GetSelectedIndex() const;
    CJyCommand* GetCommandAt(int row) const;
    CJyCommand* GetSelectedCommand() const;

    bool OnInitDialog() override;
    using CTabbedChildDlg::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;

    ListSink* GetCommandList() override;
    CDragListCtrl* List() const { return m_list; }

    // The context menu as a right click shows it (built, not run).
    CommandPopup* MakeContextMenu();
    // Writes the column widths to the profile (also when the page goes).
    void SaveColumnWidths();
    void SaveSettings() override;
    // No command row of the closed key stays.
    void ClearAsNew() override;
    void RestoreSettings() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EditSelected();
    void ShowContextMenu(const QPoint& globalPos);
    CDragListCtrl* m_list;
    bool m_bWidthsSaved = false;
};
