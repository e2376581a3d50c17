#pragma once
// Placement of a view's child frame kept in the settings under a name,
// restored inside the MDI client right of the project tab bar.
#include <string>

class QWidget;
class QMdiSubWindow;
class QPoint;
class QSize;

// The child frame that holds the widget, or null.
QMdiSubWindow* FrameOf(QWidget* widget);
// Shows the frame; the window the user works in, when there is one, keeps
// the activation and is not raised (nor painted) again.
void ShowBesideActiveWindow(QMdiSubWindow* frame);
// Shows a newly made frame as it is, unless it is made to wait.
void ShowNewFrame(QMdiSubWindow* frame);

// While one lives, windows are made to wait on the shelf, out of sight: no
// frame made then is shown, and until a frame is first shown it stores
// nothing of its own (its place, its tab), since it has none yet.
class MakingToWait {
public:
    MakingToWait();
    ~MakingToWait();
    MakingToWait(const MakingToWait&) = delete;
    MakingToWait& operator=(const MakingToWait&) = delete;
};
// The view's frame was made to wait and has not been shown since.
bool NeverShown(QWidget* view);
// A frame made to wait shown and hidden again where nothing sees it, beyond
// the client, then put back at its place: the work of a first showing (its
// polish, its layouts, its rows' sizes) is done while the user pauses, not
// by the click that shows it.
void ShowOnceOutOfSight(QMdiSubWindow* frame);
// The left limit of project windows: the tab bar's width and its splitter.
int ProjectWindowLeftLimit();
// Where a window of that placement name first opens, from the left limit
// of project windows, while the user has placed none: windows that open
// together do not cover each other.
QPoint FirstPlace(const std::string& name);
// Loads the placement of that name (or, with none stored, the first place), keeps it inside the MDI client (left
// at least the tab bar limit, top at least 0) and applies it to the frame.
// False when the widget has no frame.
bool RestoreFramePlacement(QWidget* view, const std::string& name);
// Resizes the frame for what it shows, as its placement does: a window
// still at its first place goes on following its view.
void ResizeAsPlaced(QMdiSubWindow* frame, const QSize& size);
// Saves the frame's normal rectangle under the name (a window the user has
// not placed, standing beside its view, stores nothing); false without a frame.
bool SaveFramePlacement(QWidget* view, const std::string& name);
// The frame's normal left edge, or -1 without a frame.
int FrameLeft(QWidget* view);
// Saves the placement only when the frame's left edge lies in the
// program's usual area (1-1999); false otherwise or without a frame.
bool SaveUsualFramePlacement(QWidget* view, const std::string& name);
// The frame's caption: fixed on a limit frame, else its window title.
void SetFrameTitle(QWidget* view, const std::string& title);
// A caption bar only: no system menu, minimise, maximise or close box.
void SetTitleOnlyFrame(QWidget* view);
