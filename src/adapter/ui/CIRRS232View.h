#pragma once
// The main view of an adapter project: the command slots 0x00 to 0xEF of the
// current code group with their names and command counts. A click makes a
// slot's button current (and runs it in test mode), a click on the Name of
// the selected row renames the command in place, Del and the context menu
// act on the button. Everything goes through the document.
#include "shell/ui/CButtonListView.h"

class CIRRS232Doc;

class CIRRS232View : public CButtonListView {
    Q_OBJECT
    DECLARE_DYNCREATE(CIRRS232View)
public:
    static constexpr int kRowCount = 240;
    explicit CIRRS232View(QWidget* parent = nullptr);
    ~CIRRS232View() override;

    using CCmdTarget::OnUpdate;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;

    // A user's click on a row (-1: on no row, which does nothing).
    void ClickRow(int row);
    // The frame's fixed title as last set.
    const std::string& FrameTitle() const { return m_strTitle; }

protected:
    void OnFirstUpdate() override;
    std::optional<std::string> StoredName(int row) const override;
    RenameOutcome CheckName(const std::string& typed, bool cancelled) const override;
    void StoreName(int row, const std::string& name) override;
    void LetGoOfRow(int row) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    CIRRS232Doc* Doc() const;
    void RefreshRows();
    void FollowCurrentButton();
    // A row gained the selection by any means (mouse or keyboard): its
    // button becomes current; only a click runs it in test mode.
    void SelectionChanged(int row);

    std::string m_strTitle;
};

// Registers the adapter's document template and installs the windows the
// adapter documents ask for (the code-group chooser and their popups).
void InstallAdapterWindows();
