#pragma once
// Editing windows out of sight: one of each kind per document, kept once
// built so that an edit-mode change neither builds nor destroys a frame or
// its pages. A kind is the tabbed window's placement name (each setup window
// and Button Properties has its own) or the view's class name.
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
    // That document's window of that kind, taken out of the pool; null when none.
    CView* Take(CDocument& doc, const std::string& kind, QMdiSubWindow** frame);
    // A closing document's windows close with it.
    void CloseAllOf(CDocument& doc);
    // Those of `from` are kept for `to` from now on.
    void PassAll(CDocument& from, CDocument& to);

private:
    struct Kept {
        CDocument* doc;
        CView* view;
        std::string kind;
        QPointer<QMdiSubWindow> frame;   // null once closed elsewhere
    };
    std::vector<Kept> m_kept;
};
