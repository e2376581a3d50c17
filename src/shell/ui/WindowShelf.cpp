/*
 * Keeps hidden windows in m_kept and moves them between documents. PutAway and KeepMadeToWait
 * detach a window from its document and file it through Replace, which leaves one window of a kind
 * for each owner and family. TakeBack picks an entry with Find, takes it off the list, and then
 * attaches and refills it. An entry with an owner belongs to that open document; LetGo clears the
 * owner when the document closes, so a later document of the family can match it. An ownerless
 * window can be put away only if Mark recorded its family earlier.
 */
#include "shell/ui/WindowShelf.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/ui/WaitingWindow.h"

#include <QMdiArea>

#include <algorithm>

namespace {
CView* ViewOf(const QMdiSubWindow* frame) { return frame ? dynamic_cast<CView*>(frame->widget()) : nullptr; }

// Each pointer is tested right before its own close, because closing one frame may already have
// destroyed a later one, which turns its QPointer null.
void CloseFrames(const std::vector<QPointer<QMdiSubWindow>>& frames)
{
    for (const QPointer<QMdiSubWindow>& f : frames)
        if (f) f->close();
}
} // namespace

WindowFamily WindowFamily::Of(const CDocument& doc, unsigned resource) { return {&typeid(doc), resource}; }

void WindowShelf::Mark(QMdiSubWindow* frame, const WindowFamily& family)
{
    // Removing the frame's earlier mark first leaves one entry per frame, so MarkOf cannot return
    // an outdated family.
    std::erase_if(m_marks, [&](const auto& m) { return m.first.isNull() || m.first == frame; });
    m_marks.emplace_back(frame, family);
}

WindowFamily WindowShelf::MarkOf(const QMdiSubWindow* frame)
{
    for (const auto& [f, family] : m_marks)
        if (f == frame) return family;
    // An unmarked frame gets the empty family, which tests false and makes PutAway refuse it.
    return {};
}

WaitingWindow* WindowShelf::WaitingOf(const QMdiSubWindow* frame)
{
    return frame ? dynamic_cast<WaitingWindow*>(frame->widget()) : nullptr;
}

std::string WindowShelf::KindOf(CView* view)
{
    // A kind named by the window itself wins; an empty one falls back to the runtime class name. A
    // null view gives an empty string.
    if (auto* waiting = dynamic_cast<WaitingWindow*>(view))
        if (std::string kind = waiting->WaitingKind(); !kind.empty()) return kind;
    const CRuntimeClass* cls = view ? view->GetRuntimeClass() : nullptr;
    return cls ? cls->m_lpszClassName : std::string();
}

void WindowShelf::Replace(const Kept& k)
{
    // Only the new entry's everyFamily flag widens the match across families; the flag of the
    // older entry is not looked at.
    auto sameKind = [&](const Kept& o) {
        return o.owner == k.owner && o.kind == k.kind && (k.everyFamily || o.family == k.family);
    };
    // The frames to close are collected before the erase drops their entries, and closed last, so
    // that code run by a close finds m_kept already settled.
    std::vector<QPointer<QMdiSubWindow>> replaced;
    for (const Kept& o : m_kept)
        if (o.frame && o.frame != k.frame && sameKind(o)) replaced.push_back(o.frame);
    std::erase_if(m_kept, [&](const Kept& o) { return o.frame.isNull() || o.frame == k.frame || sameKind(o); });
    m_kept.push_back(k);
    CloseFrames(replaced);
}

bool WindowShelf::PutAway(QMdiSubWindow* frame, CDocument* owner)
{
    CView* view = ViewOf(frame);
    WaitingWindow* waiting = WaitingOf(frame);
    if (!view || !waiting) return false;
    CDocument* doc = view->GetDocument();
    const WindowFamily family = owner ? WindowFamily::Of(*owner) : MarkOf(frame);
    // Refusals come before any change, so on false the window is as it was. A window still
    // attached to a document can be put away only for that same document; with no owner it must
    // already be detached.
    if (!family || (doc && doc != owner)) return false;
    // Stored while the view is still attached and its contents are still there; the steps below
    // take both away.
    waiting->StoreWhenPutAway();
    // No update of its document reaches it while it is away.
    if (doc) doc->RemoveView(view);
    // Kept for its open document, it holds that document's rows until the
    // document closes (an edit-mode change refills it at once); waiting for
    // the next one, it lets go now.
    if (!owner) waiting->LetGoOfDocument();
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
    Replace({owner, family, KindOf(view), waiting->ForEveryFamily(), frame});
    return true;
}

bool WindowShelf::KeepMadeToWait(QMdiSubWindow* frame, CDocument& owner)
{
    CView* view = ViewOf(frame);
    WaitingWindow* waiting = WaitingOf(frame);
    if (!view || !waiting || view->GetDocument() != &owner) return false;
    owner.RemoveView(view);
    Replace({&owner, WindowFamily::Of(owner), KindOf(view), waiting->ForEveryFamily(), frame});
    return true;
}

std::vector<WindowShelf::Kept>::const_iterator WindowShelf::Find(const CDocument& doc, const WindowFamily& family,
                                                                 const std::string& kind) const
{
    auto it = std::find_if(m_kept.begin(), m_kept.end(),
                           [&](const Kept& k) { return k.frame && k.owner == &doc && k.kind == kind; });
    if (it == m_kept.end())
        it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) {
            // Reached only when the document has no window of its own of this kind.
            return k.frame && !k.owner && k.kind == kind && (k.everyFamily || k.family == family);
        });
    return it;
}

bool WindowShelf::CanTakeBack(const CDocument& doc, const WindowFamily& family, const std::string& kind) const
{
    return Find(doc, family, kind) != m_kept.end();
}

CView* WindowShelf::TakeBack(CDocument& doc, const WindowFamily& family, const std::string& kind)
{
    std::erase_if(m_kept, [](const Kept& k) { return k.frame.isNull(); });
    auto found = Find(doc, family, kind);
    if (found == m_kept.end()) return nullptr;
    auto it = m_kept.begin() + (found - m_kept.cbegin());
    // The frame is copied out first, since the erase destroys the entry that holds it.
    QMdiSubWindow* frame = it->frame;
    m_kept.erase(it);
    CView* view = ViewOf(frame);
    WaitingWindow* waiting = WaitingOf(frame);
    // A window that has gained a document in the meantime is closed rather than attached to a
    // second one.
    if (!view || !waiting || view->GetDocument()) {
        frame->close();
        return nullptr;
    }
    // Marked anew because a window kept for every family may come from another one, and the next
    // ownerless PutAway reads this mark.
    Mark(frame, family);
    doc.AddView(view);
    waiting->RefillWhenTakenBack(doc);
    return view;
}

bool WindowShelf::Holds(const QMdiSubWindow* frame) const
{
    return frame && std::any_of(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.frame == frame; });
}

void WindowShelf::PassAll(CDocument& from, CDocument& to)
{
    for (Kept& k : m_kept)
        if (k.owner == &from && k.frame) {
            if (WaitingWindow* waiting = WaitingOf(k.frame)) waiting->LetGoOfDocument();
            k.owner = &to, k.family = WindowFamily::Of(to);
        }
}

void WindowShelf::LetGo(CDocument& doc)
{
    // Worked on as copies, because Replace changes m_kept and would upset a loop over it. With the
    // owner cleared, each copy also replaces a window of its kind left waiting by an earlier
    // document of the family.
    std::vector<Kept> mine;
    for (const Kept& k : m_kept)
        if (k.owner == &doc && k.frame) {
            if (WaitingWindow* waiting = WaitingOf(k.frame)) waiting->LetGoOfDocument();
            mine.push_back(k);
        }
    std::erase_if(m_kept, [&](const Kept& k) { return k.owner == &doc; });
    for (Kept& k : mine) {
        k.owner = nullptr;
        Replace(k);
    }
}

void WindowShelf::CloseAllFor(CDocument& doc)
{
    const WindowFamily family = WindowFamily::Of(doc);
    std::vector<QPointer<QMdiSubWindow>> frames;
    for (const Kept& k : m_kept)
        if (k.owner == &doc || (!k.owner && k.family == family)) frames.push_back(k.frame);
    // The entries go before the frames close, by the same test that collected them.
    std::erase_if(m_kept, [&](const Kept& k) { return k.frame.isNull() || k.owner == &doc || (!k.owner && k.family == family); });
    CloseFrames(frames);
}

size_t WindowShelf::Waiting(const std::string& kind) const
{
    return size_t(std::count_if(m_kept.begin(), m_kept.end(),
                                [&](const Kept& k) { return !k.frame.isNull() && (kind.empty() || k.kind == kind); }));
}
