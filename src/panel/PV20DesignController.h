#pragma once
// What the touch-panel design view does, apart from drawing: selection by
// click, moving buttons and labels with the mouse and the arrows, the
// gallery image dragged in, the guide grids, the document hints it repaints
// on, and the editing commands of the view (program clipboard, front and
// back, delete, Punch Through, source and tab templates). All in logical
// panel units.
#include "panel/CPV20Doc.h"
#include "panel/PV20Grids.h"

#include <memory>
#include <string>

class CCmdTarget;
class CObject;

enum : unsigned {
    ID_PV20_BRING_TO_BACK = 32790,
    ID_PV20_BRING_TO_FRONT = 32791,
    ID_PV20_EXPORT_SOURCE = 32793,
    ID_PV20_EXPORT_TAB = 32794,
    ID_PV20_PUNCH_THROUGH = 32815,
    ID_PV20_DELETE_BUTTON = 32818,
    ID_PV20_EDIT_COPY = 57634,
    ID_PV20_EDIT_CUT = 57635,
    ID_PV20_EDIT_PASTE = 57637,
};

// The program clipboard's kind of a panel button.
inline constexpr int kClipPanelButton = 25;
// Where pasted and dropped buttons appear.
inline constexpr POINT kNewButtonPlace{368, 296};
inline constexpr int kDragThreshold = 30;
inline constexpr const char* kTemplateFilter = "Template Files (*.tem)|*.tem||";
inline constexpr const char* kNoTabToDropOn =
    "This source has no tab to take the button: add one with Add Tab (F3), then drop the button on it.";
inline constexpr const char* kNoSourceToDropOn =
    "No source to take the button: add a source (Add Source, F2) and a tab (Add Tab, F3), then drop the button on the tab.";

// What the window does for the controller.
class DesignViewSink {
public:
    virtual ~DesignViewSink() = default;
    virtual void InvalidateAll() = 0;
    virtual void InvalidateLogicalRect(const RECT& r) = 0;
    // The client size follows the rulers.
    virtual void ResizeFrame() = 0;
    // 0 arrow, 1 vertical-line, 2 horizontal-line, 3 size-all.
    virtual void SetCursorKind(int /*kind*/) {}
    // The project's title changed (saved under another name).
    virtual void TitleChanged() {}
};

// What a document hint asks of the view.
struct Repaint {
    enum Kind { none, rect, all } kind = none;
    RECT area;
};
Repaint RepaintForHint(const CObject* hint);

class PV20DesignController {
public:
    PV20DesignController(CPV20Doc* doc, DesignViewSink* sink);
    ~PV20DesignController();
    PV20DesignController(const PV20DesignController&) = delete;
    PV20DesignController& operator=(const PV20DesignController&) = delete;

    CPV20Doc* Document() const { return m_pDoc; }
    void TitleChanged()
    {
        if (m_pSink) m_pSink->TitleChanged();
    }
    CPV20Panel* Panel() const { return m_pDoc ? m_pDoc->GetCurrentPanel() : nullptr; }
    // The current source's button whose id is the key of the current macro.
    CPV20Button* GetSelectedButton() const;
    const CPV20Button* DragInButton() const { return m_dragIn.get(); }

    // ---- Mouse and keys ----
    void LeftButtonDown(int x, int y);
    // leftHeld and control: the state of the mouse button and the Ctrl key.
    void MouseMove(int x, int y, bool leftHeld, bool control);
    void LeftButtonUp(int x, int y);
    void CaptureLost();
    // dx, dy: the arrow's step (-2/+2 in x, -1/+1 in y).
    void Arrow(int dx, int dy, bool control);
    bool IsDragging() const { return m_bButtonDrag || m_bLabelDrag || m_grids.m_bLineDrag; }
    // Where the rulers mark the pointer (-1 none).
    POINT m_marker{-1, -1};

    // ---- Gallery images dragged in ----
    // The image id from the drag's own data, or -1: the program clipboard's.
    void DragEnter(bool hasFormat, int64_t imageId = -1);
    // A refusal for want of a source or a tab says so in status text 2.
    bool DragOver(bool hasFormat);
    void DragLeave();
    bool Drop(bool hasFormat);

    // ---- Grids ----
    PV20Grids& Grids() { return m_grids; }
    const PV20Grids& Grids() const { return m_grids; }
    bool ShowsRulers() const { return m_grids.m_bShow; }

    // ---- Editing commands ----
    bool CanCopy() const { return SelectedGroup() == 1; }
    bool CanPaste() const;
    bool CanBringToFront() const;
    bool CanBringToBack() const;
    bool CanDelete() const { return Panel() && GetSelectedButton(); }
    bool CanImportSource() const;
    bool CanExportSource() const { return SelectedGroup() == 2; }
    bool CanImportTab() const;
    bool CanExportTab() const;
    bool CanPunchThrough() const { return SelectedGroup() == 4; }
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnBringToFront();
    void OnBringToBack();
    void OnDeleteButton();
    void OnExportSource();
    void OnImportSource();
    void OnExportTab();
    void OnImportTab();
    // Asks, then gives the selected punch-through button's commands to the
    // same button (image, place and tab) of every other source of the panel.
    void OnPunchThrough();
    bool ExportSourceTo(const std::string& path);
    bool ImportSourceFrom(const std::string& path);
    bool ExportTabTo(const std::string& path);
    bool ImportTabFrom(const std::string& path);

    // Every command of the view with its enable rule.
    void AddCommandsTo(CCmdTarget& target);

private:
    int SelectedGroup() const;
    void DragButtonTo(POINT p, CPV20Button& b);
    void DragLabelTo(POINT p, CPV20Button& b);
    void SetStatus1(const CPV20Button& b);
    void ClearDropRefusal();
    void Modified();
    void Hint(uint32_t flags);
    // A fresh id for a button of the current source, or -1.
    int FreshId();

    CPV20Doc* m_pDoc;
    DesignViewSink* m_pSink;
    PV20Grids m_grids;
    std::unique_ptr<CPV20Button> m_dragIn;
    POINT m_last;
    POINT m_press;
    bool m_bThreshold = false;
    bool m_bButtonDrag = false;
    bool m_bLabelDrag = false;
    bool m_bMayDrag = false;
    bool m_bMoved = false;
};
