#pragma once
// The keypad view of a multi-zone project: the current zone's keypad of
// the edit mode as a scaled picture. A click picks a key (and tests its
// macro in test mode), a drag swaps two keys of one kind or reorders the
// source rows of a VEXA 3.1/Free, the right button opens the key's popup.
// It is made with the project and only shown and hidden by the edit modes.
#include "shell/ui/CKeypadWindowView.h"

class CQRV66Doc;
class CJyPZone;

class CQRV66View : public CKeypadWindowView {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV66View)
public:
    explicit CQRV66View(QWidget* parent = nullptr);
    ~CQRV66View() override;

    CQRV66Doc* Doc() const;
    CJyPZone* GetCurrentZone() const;
    void ApplyEditMode(int mode) override;
    std::string ContextMenuName() const override;

protected:
    bool OnCurrentChanged() override;
    bool DragsInMode(int mode) const override;
    RECT KeyRect(int key) const override;
    POINT KeyPosition(int key) const override;
    void Drop(CJyDocument& doc) override;
    void OnMouseMove(POINT p) override;
    void OnLButtonUp() override;
    void hideEvent(QHideEvent* e) override;

private:
    bool IsPanelDrag() const;

    int m_nPanelFrom = -1;
    int m_nPanelTo = -1;
};
