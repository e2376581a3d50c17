#pragma once
// The keypad view of a multi-zone project: the current zone's keypad of
// the edit mode as a scaled picture. A click picks a key (and tests its
// macro in test mode), a drag swaps two keys of one kind or reorders the
// source rows of a VEXA 3.1/Free, the right button opens the key's popup.
// It is made with the project and only shown and hidden by the edit modes.
#include "model/ui/CKeypadView.h"

class CQRV66Doc;
class CJyPZone;

class CQRV66View : public CKeypadView {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV66View)
public:
    explicit CQRV66View(QWidget* parent = nullptr);
    ~CQRV66View() override;

    CQRV66Doc* Doc() const;
    CJyPZone* GetCurrentZone() const;
    int HitTest(int x, int y);
    void UpdateFrameForMode(int mode);
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    // Keeps the frame's placement for the next project.
    void OnDocumentClosing() override;
    // The popup the right button opens now; empty for none.
    std::string ContextMenuName() const;
    const std::string& GetTitle() const { return m_strTitle; }

protected:
    void DrawPicture(CPainter& g) override;
    void mousePressEvent(QMouseEvent* e) override;
    void OnMouseMove(POINT p) override;
    void OnLButtonUp() override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void OnInitialUpdate();
    void OnLButtonDown(POINT p);
    bool IsPanelDrag() const;
    RECT KeyRect(int key) const;
    void UpdateAfterDrop(bool modified);
    void SetTitle(const std::string& title);

    int m_nPanelFrom = -1;
    int m_nPanelTo = -1;
    std::string m_strTitle;
    bool m_bInitialUpdateDone = false;
    bool m_bInUpdate = false;
    bool m_bClosing = false;
};
