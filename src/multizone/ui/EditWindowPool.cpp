#include "multizone/ui/EditWindowPool.h"

#include "platform/doc/CView.h"
#include "shell/ui/CTabbedDialogView.h"

#include <algorithm>
#include <typeinfo>

std::string EditWindowPool::KindOf(CView* view)
{
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) return tabbed->GetName();
    const CRuntimeClass* cls = view ? view->GetRuntimeClass() : nullptr;
    return cls ? cls->m_lpszClassName : std::string();
}

void EditWindowPool::Keep(CDocument& doc, CView* view, QMdiSubWindow* frame)
{
    const std::string kind = KindOf(view);
    for (Kept& k : m_kept)
        if (k.doc == &doc && k.kind == kind && k.frame && k.frame != frame) k.frame->close();
    std::erase_if(m_kept, [&](const Kept& k) { return (k.doc == &doc && k.kind == kind) || k.frame.isNull(); });
    m_kept.push_back({&doc, view, kind, frame});
}

CView* EditWindowPool::Take(CDocument& doc, const std::string& kind, QMdiSubWindow** frame)
{
    auto it = std::find_if(m_kept.begin(), m_kept.end(),
                           [&](const Kept& k) { return k.doc == &doc && k.kind == kind && k.frame; });
    if (it == m_kept.end()) return nullptr;
    CView* view = it->view;
    if (frame) *frame = it->frame;
    m_kept.erase(it);
    return view;
}

void EditWindowPool::PassAll(CDocument& from, CDocument& to)
{
    for (Kept& k : m_kept)
        if (k.doc == &from) k.doc = &to;
}

void EditWindowPool::CloseAllOf(CDocument& doc)
{
    for (Kept& k : m_kept)
        if (k.doc == &doc && k.frame) k.frame->close();
    std::erase_if(m_kept, [&](const Kept& k) { return k.doc == &doc || k.frame.isNull(); });
}
