#pragma once
// Every context menu of the program is shown through TrackPopupMenu.
//
// Qt runs a menu item's handlers from inside the menu's own mouse or key
// handling, and the menu goes on using itself once they return. A command
// that turns the event loop (a progress window, a dialog, a question) would
// let the menu be deleted under that handler, or the command could close the
// window the menu belongs to. So the item chosen is only noted while the menu
// is open; its action is triggered from the event loop once the menu has
// closed and left its own code, and the menu is deleted after that command.
#include <QPoint>
#include <memory>

class QMenu;

// Shows the menu at a screen position until it closes and queues the chosen
// item. Takes the menu over; when its parent goes first it goes with it and
// no command runs. Returns whether an item was chosen.
bool TrackPopupMenu(std::unique_ptr<QMenu> menu, const QPoint& screen);

// The same for a menu a parent widget owns (the menu is deleted all the same).
bool TrackPopupMenu(QMenu* menu, const QPoint& screen);
