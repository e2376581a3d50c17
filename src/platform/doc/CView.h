#pragma once
// A view of a document: told of every change through OnUpdate. Windows derive
// from it (next to their Qt base); tests derive small recorders.
#include "platform/archive/CObject.h"

#include <cstdint>

class CDocument;

class CView : public CObject {
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    // Leaves its document's view list.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // sender: the view that caused the change (not told), or null.
    // hint: the numeric hint (0 in this program); pHint: the hint object or null.
    virtual void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) = 0;
    // The document is being closed; the view must not use it afterwards.
    virtual void OnDocumentClosing() {}

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
