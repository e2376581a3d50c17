#pragma once
// The key list of a multi-zone project: one row per virtual button of the
// current zone and source ("Button ID" from 1, "Name"), a mark on buttons
// that have commands, renaming in place on the Name cell and reordering by
// drag and drop. Every change goes through the document.
#include "platform/ui/WaitingWindow.h"
#include "shell/ui/CButtonListView.h"

class CJyDocument;
class VirtualButtonHost;

class CFuncListView : public CButtonListView, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CFuncListView)
public:
    explicit CFuncListView(QWidget* parent = nullptr);
    ~CFuncListView() override;

    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    // Kept by an edit-mode change that shows it as well: its place and
    // column widths stored and applied again, its rows filled anew, as a new
    // window would open.
    void RefillAsNew();

    void StoreWhenPutAway() override;
    // No row, rename or selection of the document stays.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument&) override { RefillAsNew(); }

    // A drop of row `source` on row `drop`.
    void OnDrop(int source, int drop);
    // "Delete Commands": every command of the current key, after asking.
    void OnEditClear();

    int ZoneId() const { return m_nZoneId; }
    int SourceIndex() const { return m_nSourceIndex; }
    int Tier() const { return m_nTier; }

protected:
    void OnFirstUpdate() override;
    std::optional<std::string> StoredName(int row) const override;
    RenameOutcome CheckName(const std::string& typed, bool cancelled) const override;
    void StoreName(int row, const std::string& name) override;
    void LetGoOfRow(int row) override;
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

    int m_nZoneId = 0;
    int m_nSourceIndex = 0;
    int m_nTier = 0;
    bool m_bFilling = false;
    bool m_bSelecting = false;
};
