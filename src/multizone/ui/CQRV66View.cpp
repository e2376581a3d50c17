#include "multizone/ui/CQRV66View.h"

IMPLEMENT_DYNCREATE(CQRV66View, CView)

CQRV66View::CQRV66View(QWidget* parent) : QWidget(parent) { setObjectName("keypadView"); }
