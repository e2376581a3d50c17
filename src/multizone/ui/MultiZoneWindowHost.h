#pragma once
// The windows behind a multi-zone document: frames, tabs, the command list
// page, popups, and the helper dialogs of the multi-zone commands.
#include "model/CJyDocument.h"
#include "multizone/MultiZoneDialogs.h"
#include "multizone/ui/EditWindowPool.h"
#include "shell/WindowOpeners.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

class MultiZoneWindowHost : public ProjectWindowHost, public PowerManagementDialog, public InstallInfoDialog {
public:
    // Installs itself as the host of the documents' windows and dialogs.
    MultiZoneWindowHost();
    ~MultiZoneWindowHost() override;

    void DecorateFrame(CView* view, const FrameSpec& spec) override;
    bool AddCommandListPage(CView* tabbedView) override;
    void CloseView(CView* view) override;
    void ShowView(CView* view, bool show) override;
    void RefillView(CView* view) override;
    void ParkView(CView* view) override;
    CView* UnparkView(CJyDocument& doc, const char* className) override;
    void KeepEditWindowsOfClosing(CDocument& doc) override;
    void PassEditWindows(CDocument& from, CDocument& to) override;
    void SetViewEditable(CView* view, bool editable, const std::string& title) override;
    void ActivateTab(int index) override;
    void TrackPopup(const std::string& name, int x, int y) override;

    bool Run(const std::vector<std::string>& statusInputs, int& mode, int& input) override;
    bool Run(InstallationInfo& info) override;

    // The parked windows the document could take back close.
    void DropParkedViews(CDocument& doc) { m_pool.CloseAllFor(doc); }
    size_t WaitingEditWindows() const { return m_pool.Waiting(); }

private:
    // The document's editing windows out of sight, kept in the pool.
    void ParkEditWindows(CDocument& doc);

    // Editing windows out of sight, each of the document that gave it up.
    EditWindowPool m_pool;
};
