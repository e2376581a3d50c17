#pragma once
// The host of every family's project windows in the main frame: child
// frames and their decoration, tabs, the command list page, popups, the
// editing windows put away on the main frame's shelf and taken back, and
// the installation dialog.
#include "model/CJyDocument.h"
#include "shell/WindowOpeners.h"

#include <string>
#include <utility>
#include <vector>

class WindowShelf;

class MainFrameWindowHost : public ProjectWindowHost, public InstallInfoDialog {
public:
    // Installs itself as the host of the documents' windows.
    MainFrameWindowHost();
    ~MainFrameWindowHost() override;

    void DecorateFrame(CView* view, const FrameSpec& spec) override;
    bool AddCommandListPage(CView* tabbedView) override;
    void CloseView(CView* view) override;
    void ShowView(CView* view, bool show) override;
    void RefillView(CView* view) override;
    void PutAway(CView* view) override;
    CView* TakeBack(CJyDocument& doc, const std::string& kind) override;
    void FinishTakingBack(CView* view) override;
    bool MakeToWait(CJyDocument& doc, const std::string& kind, bool livesWithDocument,
                    const std::function<CView*()>& open) override;
    std::string KindOf(CView* view) const override;
    void PutAwayOfClosing(CDocument& doc) override;
    void PassEditWindows(CDocument& from, CDocument& to) override;
    void SetViewEditable(CView* view, bool editable, const std::string& title) override;
    void ActivateTab(int index) override;
    void TrackPopup(const std::string& name, int x, int y) override;

    bool Run(InstallationInfo& info) override;

private:
    // The main frame's shelf; null while there is no main frame.
    static WindowShelf* Shelf();
    // The document's editing windows out of sight, kept for it.
    void PutAwayEditWindows(CDocument& doc);
    // The kinds a document's opener made to wait in vain (no window that
    // can wait): not made again for it.
    std::vector<std::pair<const CDocument*, std::string>> m_cannotWait;
};
