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
