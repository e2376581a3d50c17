#pragma once
// What the keypad views of the device families share: a caption-only frame
// whose placement is kept under a name, the family's title, the guarded
// update on a change of the current key, picking a key with the left or
// right button (testing its macro in test mode), following a dragged key
// over its drop targets, swapping two keys on a drop, and the family's
// popup from the project menus. The families add their rules as hooks.
#include "model/ui/CKeypadView.h"

#include <string>

class CJyDocument;

class CKeypadWindowView : public CKeypadView {
    Q_OBJECT
    DECLARE_DYNAMIC(CKeypadWindowView)
public:
    // `placementName` names the frame's placement in the settings.
    explicit CKeypadWindowView(const char* placementName, QWidget* parent = nullptr);
    ~CKeypadWindowView() override;

    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    // Keeps the frame's placement for the next project.
    void OnDocumentClosing() override;
    // The popup the right button opens now; empty for none.
    virtual std::string ContextMenuName() const = 0;
    const std::string& GetTitle() const { return m_strTitle; }

protected:
    // The project document; none once it is closing.
    CJyDocument* JyDoc() const;

    // Sizes and shows the frame for the edit mode, or hides it.
    virtual void ApplyEditMode(int mode) = 0;
    // The current key changed: frame and title follow. False when there
    // is nothing to repaint.
    virtual bool OnCurrentChanged() = 0;
    // Whether a press in this edit mode may become a drag.
    virtual bool DragsInMode(int mode) const = 0;
    // Where a key is drawn (logical units); empty for none.
    virtual RECT KeyRect(int key) const = 0;
    virtual POINT KeyPosition(int key) const = 0;
    // The left button let go over a drag: swaps with the drop target.
    virtual void Drop(CJyDocument& doc);
    // Whether a placement anywhere is kept; by default only one inside the
    // program's usual area (left edge 1-1999).
    virtual bool KeepsEveryPlacement() const { return false; }

    // Selects the key at a logical point; the key or -1.
    int PickKeyAt(int x, int y);
    void SetTitle(const std::string& title);
    // The dragged key is over `target` (-1: no drop target) at p.
    void TrackDropTarget(POINT p, int target);
    void SwapDroppedKeys(CJyDocument& doc);
    void UpdateAfterDrop(CJyDocument& doc, bool modified);

    void DrawPicture(CPainter& g) override;
    void mousePressEvent(QMouseEvent* e) override;
    void OnLButtonUp() override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void OnInitialUpdate();
    void OnLButtonDown(POINT p);

    const char* m_placementName;
    std::string m_strTitle;
    bool m_bInitialUpdateDone = false;
    bool m_bInUpdate = false;
    bool m_bClosing = false;
};
