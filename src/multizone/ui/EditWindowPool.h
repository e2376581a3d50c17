#pragma once
// Editing windows out of sight: one of each kind per document, kept once
// built so that an edit-mode change neither builds nor destroys a frame or
// its pages. A kind is the tabbed window's placement name (each setup window
// and Button Properties has its own) or the view's class name. When their
// document closes they wait, one of each kind, for the next document of its
// class (a model's windows have that model's shape), so that File > Open
// after a close or over another family does not build them again.
#include <QMdiSubWindow>
#include <QPointer>

#include <string>
#include <vector>

class CDocument;
class CView;

class EditWindowPool {
public:
    // The window's kind as the pool names it.
    static std::string KindOf(CView* view);
    // Keeps the window (already out of sight and let go of by its document)
    // for `doc`; one it held of that kind closes.
    void Keep(CDocument& doc, CView* view, QMdiSubWindow* frame);
    // That document's window of that kind, taken out of the pool, else one a
    // closed document of its class left; null when none.
    CView* Take(CDocument& doc, const std::string& kind, QMdiSubWindow** frame);
    // Those of `from` are kept for `to` from now on.
    void PassAll(CDocument& from, CDocument& to);
    // A closing document's windows wait for the next document of its class,
    // each replacing one of its kind that waited before.
    void LetGo(CDocument& doc);
    // Those `doc` could take close: its own and those waiting for its class.
    void CloseAllFor(CDocument& doc);
    size_t Waiting() const;

private:
    struct Kept {
        CDocument* doc;           // null: its document closed
        std::string docClass;     // the class of the document it was made for
        CView* view;
        std::string kind;
        QPointer<QMdiSubWindow> frame;   // null once closed elsewhere
    };
    // Those `picks` chooses leave the pool; answers their frames, to be
    // closed once the pool no longer names them.
    template <class Pred>
    std::vector<QPointer<QMdiSubWindow>> TakeOut(Pred picks);
    std::vector<Kept> m_kept;
};
