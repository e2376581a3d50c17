#pragma once
// The one place where windows wait out of sight: the editing windows a
// document puts away on an edit-mode change (kept for it), and the windows
// and panes of a closed project (waiting for the next document of their
// family). A window waits only when it is a WaitingWindow; the shelf puts
// it away (stored, out of its document, hidden; let go of the document once
// that document has closed) and hands it back (a view of its new
// document, refilled as new). One of each kind waits per owner and family:
// the one put away last replaces the one before, which closes.
#include <QMdiSubWindow>
#include <QPointer>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

class CDocument;
class CView;
class WaitingWindow;

// The family of a document's windows opened from one resource (0: its
// editing windows): its document class and that resource. Windows of one
// family have one shape.
struct WindowFamily {
    const std::type_info* docClass = nullptr;   // null: none
    unsigned resource = 0;
    static WindowFamily Of(const CDocument& doc, unsigned resource = 0);
    explicit operator bool() const { return docClass != nullptr; }
    bool operator==(const WindowFamily& o) const
    {
        return resource == o.resource && (docClass == o.docClass || (docClass && o.docClass && *docClass == *o.docClass));
    }
};

class WindowShelf {
public:
    // A frame opened for a document carries its family, read when the
    // document has closed.
    void Mark(QMdiSubWindow* frame, const WindowFamily& family);
    static WaitingWindow* WaitingOf(const QMdiSubWindow* frame);

    // Puts the frame's window away, kept for `owner` (its editing window
    // out of sight for a while) or, with none, waiting for the next
    // document of its family. False when it cannot wait: close it.
    bool PutAway(QMdiSubWindow* frame, CDocument* owner);
    // A window of that kind the document may take: its own, else one
    // waiting for its family (or for any); taken off the shelf, made a view
    // of `doc` and refilled. Null when none waits.
    CView* TakeBack(CDocument& doc, const WindowFamily& family, const std::string& kind);
    // Whether one of that kind waits that the document would take back.
    bool CanTakeBack(const CDocument& doc, const WindowFamily& family, const std::string& kind) const;
    // A window just made for `owner` out of sight, never shown: kept for it
    // as an edit-mode change keeps one, with nothing of it stored. False
    // when it cannot wait: close it.
    bool KeepMadeToWait(QMdiSubWindow* frame, CDocument& owner);
    bool Holds(const QMdiSubWindow* frame) const;

    // Those kept for `from` let go of it and are kept for `to` from now on.
    void PassAll(CDocument& from, CDocument& to);
    // Those kept for a closing document let go of it and wait for the next
    // of its family.
    void LetGo(CDocument& doc);
    // Those `doc` could take close.
    void CloseAllFor(CDocument& doc);
    // Those waiting (of that kind; empty: of every kind).
    size_t Waiting(const std::string& kind = {}) const;

    // Its kind as the shelf names it.
    static std::string KindOf(CView* view);

private:
    struct Kept {
        CDocument* owner;   // null: waits for the next document of its family
        WindowFamily family;
        std::string kind;
        bool everyFamily;
        QPointer<QMdiSubWindow> frame;   // null once closed elsewhere
    };
    // The kept window `k` replaces the others of its kind on the shelf.
    void Replace(const Kept& k);
    // The one TakeBack takes: the document's own, else one waiting for its family.
    std::vector<Kept>::const_iterator Find(const CDocument& doc, const WindowFamily& family, const std::string& kind) const;
    WindowFamily MarkOf(const QMdiSubWindow* frame);
    std::vector<Kept> m_kept;
    // The frames' families; a closed frame's entry goes at the next mark.
    std::vector<std::pair<QPointer<QMdiSubWindow>, WindowFamily>> m_marks;
};
