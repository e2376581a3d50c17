#pragma once
// The key list of a multi-zone project: one row per virtual button of the
// current zone and source ("Button ID" from 1, "Name"), a mark on buttons
// that have commands, renaming in place on the Name cell and reordering by
// drag and drop. Every change goes through the document.
#include "platform/doc/CView.h"
#include "platform/ui/CDragListCtrl.h"
#include "platform/doc/CmdTarget.h"

#include <vector>

class CInPlaceEdit;
class CJyDocument;
class VirtualButtonHost;

class CFuncListView : public CDragListCtrl, public CView, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNCREATE(CFuncListView)
public:
    explicit CFuncListView(QWidget* parent = nullptr);
    ~CFuncListView() override;

    void OnInitialUpdate();
    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;

    // In-place rename of a row's name; false when it may not begin.
    bool BeginRename(int row);
    void EndRename(const std::string& text, bool cancelled);
    bool IsRenaming() const { return m_nEditedColumn >= 0; }
    CInPlaceEdit* Editor() const { return m_edit; }
    // A drop of row `source` on row `drop`.
    void OnDrop(int source, int drop);
    // "Delete Commands": every command of the current key, after asking.
    void OnEditClear();
    // Writes the placement and the column widths.
    void SaveSettings();

    int ZoneId() const { return m_nZoneId; }
    int SourceIndex() const { return m_nSourceIndex; }
    int Tier() const { return m_nTier; }


protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CJyDocument* Doc() const;
    VirtualButtonHost* ButtonHost() const;
    void Refill();
    void SetRowTexts(int row);
    void OnSelectionChanged();
    void SelectRowKey(int row);

    CInPlaceEdit* m_edit;
    int m_nEditedColumn = -1;
    int m_nEditedRow = -1;
    int m_nZoneId = 0;
    int m_nSourceIndex = 0;
    int m_nTier = 0;
    bool m_bInitialUpdateDone = false;
    bool m_bFilling = false;
    bool m_bSelecting = false;
    bool m_bSaved = false;
};
