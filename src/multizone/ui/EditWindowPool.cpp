/*
 * Holds editing windows that are hidden but alive and hands them back by document and kind. An
 * entry belongs to an open document after Keep, has a null document after LetGo, and leaves
 * through Take or CloseAllFor. Frames are held by QPointer, so one destroyed elsewhere reads as
 * null: searches pass over it, and Keep and TakeOut sweep it out.
 */
#include "multizone/ui/EditWindowPool.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "shell/ui/CTabbedDialogView.h"

#include <algorithm>
#include <typeinfo>

namespace {
std::string ClassOf(const CDocument& doc) { return typeid(doc).name(); }

void CloseFrames(const std::vector<QPointer<QMdiSubWindow>>& frames)
{
    for (const QPointer<QMdiSubWindow>& f : frames)
        if (f) f->close();
}
} // namespace

template <class Pred>
std::vector<QPointer<QMdiSubWindow>> EditWindowPool::TakeOut(Pred picks)
{
    std::vector<QPointer<QMdiSubWindow>> frames;
    for (const Kept& k : m_kept)
        if (picks(k)) frames.push_back(k.frame);
    // picks is asked twice about an entry, to collect and to erase, so it must give the same
    // answer both times. A collected frame may already be null, which CloseFrames skips.
    std::erase_if(m_kept, [&](const Kept& k) { return k.frame.isNull() || picks(k); });
    return frames;
}

std::string EditWindowPool::KindOf(CView* view)
{
    if (auto* tabbed = dynamic_cast<CTabbedDialogView*>(view)) return tabbed->GetName();
    const CRuntimeClass* cls = view ? view->GetRuntimeClass() : nullptr;
    return cls ? cls->m_lpszClassName : std::string();
}

void EditWindowPool::Keep(CDocument& doc, CView* view, QMdiSubWindow* frame)
{
    const std::string kind = KindOf(view);
    // A frame that is kept a second time is not closed; the erase below just drops its older
    // entry.
    for (Kept& k : m_kept)
        if (k.doc == &doc && k.kind == kind && k.frame && k.frame != frame) k.frame->close();
    std::erase_if(m_kept, [&](const Kept& k) { return (k.doc == &doc && k.kind == kind) || k.frame.isNull(); });
    m_kept.push_back({&doc, ClassOf(doc), view, kind, frame});
}

CView* EditWindowPool::Take(CDocument& doc, const std::string& kind, QMdiSubWindow** frame)
{
    // The document's own window wins; one without an owner is considered only when that search
    // fails.
    auto it = std::find_if(m_kept.begin(), m_kept.end(),
                           [&](const Kept& k) { return k.doc == &doc && k.kind == kind && k.frame; });
    if (it == m_kept.end()) {
        const std::string docClass = ClassOf(doc);
        it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) {
            return !k.doc && k.docClass == docClass && k.kind == kind && k.frame;
        });
    }
    if (it == m_kept.end()) return nullptr;
    // Copied out first, because the erase invalidates the iterator.
    CView* view = it->view;
    if (frame) *frame = it->frame;
    m_kept.erase(it);
    return view;
}

void EditWindowPool::PassAll(CDocument& from, CDocument& to)
{
    for (Kept& k : m_kept)
        if (k.doc == &from) k.doc = &to, k.docClass = ClassOf(to);
}

void EditWindowPool::LetGo(CDocument& doc)
{
    std::vector<std::string> kinds;
    for (const Kept& k : m_kept)
        if (k.doc == &doc && k.frame) kinds.push_back(k.kind);
    const std::string docClass = ClassOf(doc);
    // Older ownerless windows are taken out before this document's entries lose their owner; the
    // other way round, the same test would pick the new ones too. A document leaving kinds A and B
    // replaces a waiting A but not a waiting C.
    const auto replaced = TakeOut([&](const Kept& k) {
        return !k.doc && k.docClass == docClass && std::find(kinds.begin(), kinds.end(), k.kind) != kinds.end();
    });
    for (Kept& k : m_kept)
        if (k.doc == &doc) k.doc = nullptr;
    CloseFrames(replaced);
}

void EditWindowPool::CloseAllFor(CDocument& doc)
{
    const std::string docClass = ClassOf(doc);
    CloseFrames(TakeOut([&](const Kept& k) { return k.doc == &doc || (!k.doc && k.docClass == docClass); }));
}

size_t EditWindowPool::Waiting() const
{
    // Counts the parked windows of open documents too, not just the ownerless ones.
    return size_t(std::count_if(m_kept.begin(), m_kept.end(), [](const Kept& k) { return !k.frame.isNull(); }));
}
