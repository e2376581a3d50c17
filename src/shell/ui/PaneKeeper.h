#pragma once
// The panes of a closed project, out of sight, waiting for the next project
// of the same family (document class and resource) to open its panes: that
// project is given them, refilled as new, in place of windows built again.
// They wait while projects of other families come and go, so that File >
// Open between families builds and destroys none. A pane that shows the
// same for every family waits for a project of any. One of each family and
// kind is kept, the newest; the rest close as before.
#include <QMdiSubWindow>
#include <QPointer>

#include <string>
#include <vector>

class CDocument;
class CView;
struct CRuntimeClass;

class PaneKeeper {
public:
    // The family a document's windows of that resource belong to; frames
    // opened for it carry it.
    static std::string FamilyOf(const CDocument& doc, unsigned resourceId);
    static void MarkFamily(QMdiSubWindow* frame, const std::string& family);

    // Keeps the frame of a view whose document has closed, when its view is
    // a KeptPane (one of its family and kind that waits closes); false:
    // close it.
    bool Keep(QMdiSubWindow* frame);
    // The frame of a waiting pane of that family (or one for every family)
    // and view class, taken out, its pane refilled as new and given to
    // `doc`; null when none.
    QMdiSubWindow* Take(CDocument& doc, const std::string& family, const CRuntimeClass* viewClass);
    size_t Waiting() const { return m_kept.size(); }

private:
    struct Kept {
        std::string family;
        const CRuntimeClass* viewClass;
        QPointer<QMdiSubWindow> frame;   // null once deleted elsewhere
    };
    std::vector<Kept> m_kept;
};
