#pragma once
// A tree whose left or right button press first makes the item under the
// mouse the selected one, so that a right click selects what it points at.
#include "shell/ui/CTreeCtrl.h"

class CClickSelectTree : public CTreeCtrl {
    Q_OBJECT
public:
    explicit CClickSelectTree(QWidget* parent = nullptr) : CTreeCtrl(parent) {}

signals:
    // A press of the left button, after the selection was made.
    void clicked(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* e) override;
};
