#pragma once
// The keypad view of a keypad-controller project: the current zone's Jy-Pad
// as a scaled picture while keys are edited, hidden in every other mode and
// without a zone or pad. A click picks a key (and tests its macro in test
// mode), a drag swaps two keys of one face, the right button opens the
// key's popup; copy, cut, paste and delete act on the key's commands and on
// whole source banks. It is made with the project and only shown and hidden.
#include "model/ui/CKeypadView.h"
#include "platform/doc/CmdTarget.h"

class CJyPDoc;
class CJyPZone;

class CJyPView : public CKeypadView, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNCREATE(CJyPView)
public:
    explicit CJyPView(QWidget* parent = nullptr);
    ~CJyPView() override;

    CJyPDoc* Doc() const;
    // Selects the key at a logical point; the key or -1.
    int SelectKeyAt(int x, int y);
    void ApplyEditMode(int mode);
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    // The popup the right button opens now; empty for none.
    std::string ContextMenuName() const;
    const std::string& GetTitle() const { return m_strTitle; }
    // The mouse grab went elsewhere: the drag ends without changes.
    void OnCaptureChanged();

protected:
    void DrawPicture(CPainter& g) override;
    void mousePressEvent(QMouseEvent* e) override;
    void OnMouseMove(POINT p) override;
    void OnLButtonUp() override;
    // Del deletes the current key's commands in this window only: elsewhere
    // the key belongs to the focused list.
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void OnInitialUpdate();
    void OnLButtonDown(POINT p);
    RECT KeyRect(int key) const;
    void SetTitle(const std::string& title);
    void ActivateFrame();

    std::string m_strTitle;
    bool m_bInitialUpdateDone = false;
    bool m_bInUpdate = false;
    bool m_bClosing = false;
};
