/*
 * A view destroyed while attached has its document drop it first.
 */
#include "platform/doc/CView.h"

#include "platform/doc/CDocument.h"

IMPLEMENT_DYNAMIC(CView, CObject)

CView::~CView()
{
    if (m_pDocument) m_pDocument->RemoveView(this);
}
