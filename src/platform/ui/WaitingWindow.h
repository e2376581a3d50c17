#pragma once
// A window that may wait out of sight, on the shell's shelf, for the next
// document that may take it: building it again (its widgets, its pages, a
// list of thousands of brands) costs more than filling it. A new kind of
// window that can wait implements this and nothing else; the shelf calls
// it in this order.
#include <string>

class CDocument;

class WaitingWindow {
public:
    virtual ~WaitingWindow() = default;
    // Put away, while its frame still stands: what it keeps between
    // documents (its place, its tab, its column widths) is stored.
    virtual void StoreWhenPutAway() {}
    // Its document has closed (at once when it is put away after that, or
    // when the document it was kept for closes): every row, text, pointer
    // and selection of that document goes, so that nothing of a closed
    // project waits in it.
    virtual void LetGoOfDocument() = 0;
    // Taken back by `doc`, already one of its views: it shows what a window
    // of that document opened new at that moment shows, where a new one
    // stands; the document's own fill follows as for a new window.
    virtual void RefillWhenTakenBack(CDocument& doc) = 0;
    // After its opener decorated it (title, limits, what a creator sets in
    // its pages): what the refill above left until then.
    virtual void FinishTakingBack() {}
    // Kept, still its document's view, through an edit-mode change whose
    // mode shows it as well: refilled in place as a new one would open.
    virtual void RefillWhenKept(CDocument& doc) { RefillWhenTakenBack(doc); }
    // The documents that may take it: those of the family it was opened
    // for, or, for a window that shows the same whatever the family, any.
    virtual bool ForEveryFamily() const { return false; }
    // Its kind on the shelf, one of each kind waiting per family; empty:
    // its view class's name.
    virtual std::string WaitingKind() const { return {}; }
};
