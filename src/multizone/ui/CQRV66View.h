#pragma once
// The keypad view of a multi-zone project. It is made with the project and
// only shown and hidden by the edit modes; for now it draws nothing.
#include "platform/doc/CView.h"

#include <QWidget>

class CQRV66View : public QWidget, public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV66View)
public:
    explicit CQRV66View(QWidget* parent = nullptr);
    void OnUpdate(CView*, intptr_t, CObject*) override {}
};
