/*
 * Moves a document's editing windows between edit modes by following a table of window kinds. A
 * mode change first clears away what the new mode does not show, then stores the mode, then calls
 * the openers. An opener can use TakeBack to reuse a window before building one, and MakeOneToWait
 * prepares windows ahead of need. The windows themselves are handled by the installed host.
 */
#include "shell/WaitingWindows.h"

#include "model/CJyDocument.h"
#include "platform/doc/CView.h"
#include "shell/WindowOpeners.h"

#include <algorithm>
#include <utility>

bool WaitingWindowKind::Shows(int mode) const { return std::find(modes.begin(), modes.end(), mode) != modes.end(); }

CView* WaitingWindows::FindOfKind(const CJyDocument& doc, const std::string& kind)
{
    ProjectWindowHost& host = ProjectWindows::Host();
    for (CView* v : doc.GetViews())
        if (host.KindOf(v) == kind) return v;
    return nullptr;
}

void WaitingWindows::ChangeEditMode(CJyDocument& doc, const std::vector<WaitingWindowKind>& table, int mode,
                                    const std::function<void()>& storeMode)
{
    ProjectWindowHost& host = ProjectWindows::Host();
    // Must be read before storeMode runs, as that may change the document's mode.
    const bool again = doc.GetEditMode() == mode;
    // Works on a copy of the list, with kinds read up front, because closing or putting away a
    // view can take it out of the document's own list.
    std::vector<std::pair<CView*, std::string>> views;
    for (CView* v : doc.GetViews()) views.emplace_back(v, host.KindOf(v));
    // A window the new mode does not show goes out of sight, kept for the
    // next mode that shows one of its kind: no click builds or destroys one.
    for (const WaitingWindowKind& row : table)
        for (const auto& [v, kind] : views) {
            if (kind != row.kind) continue;
            if (!row.Shows(mode)) {
                if (row.livesWithDocument) host.ShowView(v, false);
                else host.PutAway(v);
            } else if (again && row.anewWhenChosenAgain) {
                host.CloseView(v);
            }
            // Each row deals with the first view of its kind and leaves further ones alone.
            break;
        }
    if (storeMode) storeMode();
    for (const WaitingWindowKind& row : table)
        if (row.Shows(mode) && row.open) row.open();
}

CView* WaitingWindows::TakeBack(CJyDocument& doc, const std::string& kind,
                                const std::function<void(CView*, bool kept)>& decorate)
{
    ProjectWindowHost& host = ProjectWindows::Host();
    // A view still in the document goes first. It is decorated before the refill, so the refill
    // already sees what the opener set.
    if (CView* v = FindOfKind(doc, kind)) {
        if (decorate) decorate(v, true);
        host.RefillView(v);
        return v;
    }
    CView* v = host.TakeBack(doc, kind);
    if (!v) return nullptr;
    if (decorate) decorate(v, false);
    host.FinishTakingBack(v);
    return v;
}

void WaitingWindows::PutAwayOfClosing(CJyDocument& doc) { ProjectWindows::Host().PutAwayOfClosing(doc); }

bool WaitingWindows::MakeOneToWait(CJyDocument& doc, const std::vector<WaitingWindowKind>& table)
{
    ProjectWindowHost& host = ProjectWindows::Host();
    const int mode = doc.GetEditMode();
    // Stops at the first window made, so one call does one piece of work. A row whose window
    // cannot be made does not block the rows after it.
    for (const WaitingWindowKind& row : table)
        if (!row.Shows(mode) && row.open && !FindOfKind(doc, row.kind) &&
            host.MakeToWait(doc, row.kind, row.livesWithDocument, row.open))
            return true;
    return false;
}
