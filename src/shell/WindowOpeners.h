#pragma once
// How every family's document opens its panes, limit windows and setup
// windows, and what it asks of the windows beyond opening a view: the
// frame's title, size limits and tab, the "Command List" page, closing,
// hiding and showing a window, the tab bar and the popup menus. The windows
// install their host; the headless default records what was asked.
#include <functional>
#include <string>
#include <vector>

class CView;
class CDocument;
class CJyDocument;
class SetupPage;
class SetupWindow;

struct FrameSpec {
    std::string title;
    std::string placement;        // the tabbed view's settings name; empty: none
    int tabImage = -1;            // >= 0: a pane on the tab bar with that image
    int minCx = 0, minCy = 0, maxCx = 0, maxCy = 0;
    bool minLimit = false, maxLimit = false;
    unsigned treeBitmap = 7;      // the project tree's item images
};

class ProjectWindowHost {
public:
    virtual ~ProjectWindowHost() = default;
    // Title, limits, placement name and tab of a view's frame, then shown
    // without activation (a pane stays hidden until its tab is chosen).
    virtual void DecorateFrame(CView* view, const FrameSpec& spec) = 0;
    // Adds the "Command List" page to a tabbed view; false when it cannot.
    virtual bool AddCommandListPage(CView* tabbedView) = 0;
    // Detaches the view from its document and destroys its frame.
    virtual void CloseView(CView* view) = 0;
    virtual void ShowView(CView* view, bool show) = 0;
    // A window that a new edit mode shows as well stays: its frame goes
    // where a new one would open (its stored place, clear of the others)
    // and its content is filled anew from the document.
    virtual void RefillView(CView* view) = 0;
    // A window the new edit mode does not show: gone from sight and from its
    // document as if closed (its settings stored), but kept for the next mode
    // of that document that shows one of its kind. Without a window system
    // it is closed.
    virtual void PutAway(CView* view) { CloseView(view); }
    // That document's window of that kind put away (a tabbed window's
    // placement name, else its class name), or one waiting for its family:
    // back in the document, shown where a new one would open and refilled
    // as new up to what its opener decorates; null when none.
    virtual CView* TakeBack(CJyDocument&, const std::string&) { return nullptr; }
    // A window taken back, decorated by its opener: what its refill left.
    virtual void FinishTakingBack(CView*) {}
    // While the user pauses: the document's window of that kind made by
    // `open` out of sight and kept for it, as if an edit-mode change had put
    // it away, so that the first mode that shows it takes it back instead
    // of building it (one that lives with its document stays its hidden
    // view). False when one waits already or none is made; the caller
    // asks only for a kind the document does not show.
    virtual bool MakeToWait(CJyDocument&, const std::string& /*kind*/, bool /*livesWithDocument*/,
                            const std::function<CView*()>& /*open*/)
    {
        return false;
    }
    // A view's kind, as the shelf names it.
    virtual std::string KindOf(CView* view) const;
    // A closing document's editing windows, shown or put away: out of
    // sight, waiting for the next document of its class to take them back.
    virtual void PutAwayOfClosing(CDocument&) {}
    // A document that closes because `to`, of its family, was opened over it:
    // its editing windows go out of sight for `to` instead, as if `to` had
    // put them away, so that its modes show them rather than building them.
    virtual void PassEditWindows(CDocument& from, CDocument& to) { (void)from, (void)to; }
    // Enables or disables a view and titles its frame; a hidden view that
    // becomes editable hands the activation on to the next window.
    virtual void SetViewEditable(CView* view, bool editable, const std::string& title) = 0;
    virtual void ActivateTab(int index) = 0;
    // Opens the popup of that name of the project menus at a screen point;
    // its choice runs as a command.
    virtual void TrackPopup(const std::string& name, int x, int y) = 0;
};

// The headless host: no windows, every request recorded.
class RecordingWindowHost : public ProjectWindowHost {
public:
    void DecorateFrame(CView*, const FrameSpec& spec) override { frames.push_back(spec.title); }
    bool AddCommandListPage(CView*) override { return true; }
    void CloseView(CView* view) override;
    void ShowView(CView*, bool show) override { shown.push_back(show); }
    void RefillView(CView* view) override;
    void SetViewEditable(CView*, bool editable, const std::string& title) override
    {
        this->editable.push_back(editable);
        frames.push_back(title);
    }
    void ActivateTab(int index) override { tabs.push_back(index); }
    void TrackPopup(const std::string& name, int, int) override { popups.push_back(name); }
    std::vector<std::string> frames;
    std::vector<bool> shown;
    std::vector<CView*> refilled;
    std::vector<bool> editable;
    std::vector<int> tabs;
    std::vector<std::string> popups;
};

namespace ProjectWindows {
ProjectWindowHost& Host();
RecordingWindowHost& Headless();
void Install(ProjectWindowHost* host);   // not owned; null: the headless host

// The document's first view of that registered class; null when it has none
// or the class is not part of this build.
CView* FindViewOfClass(const CDocument& doc, const char* className);
// The document's pane of that class, or a new one in a child frame made from
// `resource`, decorated as `spec` says (its tab among them); null when the
// class is not part of this build.
CView* OpenPane(CJyDocument& doc, const char* className, unsigned resource, const FrameSpec& spec);
// A new view of that class in a limit frame, decorated as `spec` says.
CView* OpenLimitWindow(CJyDocument& doc, const char* className, unsigned resource, const FrameSpec& spec);
// A new tabbed setup window; null when none can be made (`view` may still be
// the view that was made).
SetupWindow* OpenSetupWindow(CJyDocument& doc, unsigned resource, CView*& view);
// Makes a page of that class, lets `prepare` set what its creator sets, and
// adds it; false when the class makes no page.
bool AddPageOfClass(SetupWindow& window, CDocument* doc, const char* pageClass, unsigned dialogId, unsigned toolbarId,
                    const std::string& title, const std::function<void(SetupPage&)>& prepare = {});
} // namespace ProjectWindows
