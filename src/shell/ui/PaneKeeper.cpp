/*
 * Hides the frames of panes whose document has closed and hands them to a later document that asks
 * for the same view class and family. Keep accepts a frame only when its view has no document and
 * MarkFamily has put a family on it. Take reverses this: it removes the entry, marks the frame
 * anew, refills the pane and attaches the view to the new document.
 */
#include "shell/ui/PaneKeeper.h"

#include "platform/doc/CDocument.h"
#include "platform/doc/CView.h"
#include "platform/ui/KeptPane.h"

#include <QMdiArea>

#include <algorithm>
#include <typeinfo>

namespace {
constexpr const char* kFamily = "paneFamily";
}

std::string PaneKeeper::FamilyOf(const CDocument& doc, unsigned resourceId)
{
    // Fit for comparing within one run, not for storing: the text of a type name is up to the
    // compiler.
    return std::string(typeid(doc).name()) + ":" + std::to_string(resourceId);
}

void PaneKeeper::MarkFamily(QMdiSubWindow* frame, const std::string& family)
{
    frame->setProperty(kFamily, QString::fromStdString(family));
}

bool PaneKeeper::Keep(QMdiSubWindow* frame)
{
    auto* view = frame ? dynamic_cast<CView*>(frame->widget()) : nullptr;
    if (!view || view->GetDocument() || !dynamic_cast<KeptPane*>(frame->widget())) return false;
    const std::string family = frame->property(kFamily).toString().toStdString();
    if (family.empty()) return false;
    // The pane closed last replaces one of its kind that still waits.
    const CRuntimeClass* cls = view->GetRuntimeClass();
    const bool everyFamily = dynamic_cast<KeptPane*>(frame->widget())->ForEveryFamily();
    // A pane for every family matches on view class alone, so it also replaces one kept under
    // another family.
    auto sameKind = [&](const Kept& k) { return k.viewClass == cls && (everyFamily || k.family == family); };
    for (Kept& k : m_kept)
        if (k.frame && k.frame != frame && sameKind(k)) k.frame->close();
    // Also drops an earlier entry of this same frame, so keeping it twice leaves one entry.
    std::erase_if(m_kept, [&](const Kept& k) { return k.frame.isNull() || k.frame == frame || sameKind(k); });
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() == frame) area->activateNextSubWindow();
    frame->hide();
    // Not a window of a closed document any more: nothing closes it for that.
    frame->setProperty("documentView", false);
    m_kept.push_back({family, cls, frame});
    return true;
}

QMdiSubWindow* PaneKeeper::Take(CDocument& doc, const std::string& family, const CRuntimeClass* viewClass)
{
    // Must come first: the search below dereferences each frame, and one deleted while waiting is
    // null.
    std::erase_if(m_kept, [](const Kept& k) { return k.frame.isNull(); });
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) {
        auto* pane = dynamic_cast<KeptPane*>(k.frame->widget());
        return k.viewClass == viewClass && (k.family == family || (pane && pane->ForEveryFamily()));
    });
    if (it == m_kept.end()) return nullptr;
    QMdiSubWindow* frame = it->frame;
    m_kept.erase(it);
    auto* view = dynamic_cast<CView*>(frame->widget());
    auto* pane = dynamic_cast<KeptPane*>(frame->widget());
    // A view that gained a document while it waited is not shared; the caller gets null, as when
    // none waits.
    if (!view || !pane || view->GetDocument()) {
        frame->close();
        return nullptr;
    }
    MarkFamily(frame, family);
    // Filled as a new pane is made, before its document has it.
    pane->RefillAsNew();
    doc.AddView(view);
    frame->setProperty("documentView", true);
    return frame;
}
