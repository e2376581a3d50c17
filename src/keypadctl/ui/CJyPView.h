#pragma once
// The keypad view of a keypad-controller project: the current zone's Jy-Pad
// as a scaled picture while keys are edited, hidden in every other mode and
// without a zone or pad. A click picks a key (and tests its macro in test
// mode), a drag swaps two keys of one face, the right button opens the
// key's popup; copy, cut, paste and delete act on the key's commands and on
// whole source banks. It is made with the project and only shown and hidden.
#include "platform/doc/CmdTarget.h"
#include "shell/ui/CKeypadWindowView.h"

class CJyPDoc;
class CJyPZone;

class CJyPView : public CKeypadWindowView, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNCREATE(CJyPView)
public:
    explicit CJyPView(QWidget* parent = nullptr);
    ~CJyPView() override;

    CJyPDoc* Doc() const;
    void ApplyEditMode(int mode) override;
    std::string ContextMenuName() const override;
    // The mouse grab went elsewhere: the drag ends without changes.
    void OnCaptureChanged();

protected:
    bool OnCurrentChanged() override;
    bool DragsInMode(int mode) const override;
    RECT KeyRect(int key) const override;
    POINT KeyPosition(int key) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void OnMouseMove(POINT p) override;
    // Del deletes the current key's commands in this window only: elsewhere
    // the key belongs to the focused list.
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool KeepsEveryPlacement() const override { return true; }

private:
    void ActivateFrame();
};
