#pragma once
// The one protocol of a family's editing windows, driven by the family's
// table of window kinds and the edit modes that show them: at a mode change
// the windows the new mode does not show go out of sight (put away for the
// next mode that shows their kind, or hidden where the kind lives as long
// as its document), those it shows as well stay, and the new mode's windows
// open in the table's order; an opener takes its window back (kept through
// the change, else one waiting), else makes it. A family keeps only its
// table and its windows; a new kind of editing window is one row.
#include <functional>
#include <string>
#include <vector>

class CJyDocument;
class CView;

struct WaitingWindowKind {
    std::string kind;          // on the shelf: a tabbed window's placement name, else its view class
    std::vector<int> modes;    // the edit modes that show it
    std::function<CView*()> open;   // takes it back or makes it; decorated and filled
    bool livesWithDocument = false;  // hidden between its modes, never put away
    bool anewWhenChosenAgain = false;  // its mode chosen again closes it and makes a new one

    bool Shows(int mode) const;
};

namespace WaitingWindows {
// The document's edit mode becomes `mode`: `storeMode` runs once the windows
// of the old mode are out of sight, before the new mode's windows open.
void ChangeEditMode(CJyDocument& doc, const std::vector<WaitingWindowKind>& table, int mode,
                    const std::function<void()>& storeMode);
// The window of that kind for `doc`: its own, kept through a mode change
// that shows it as well, refilled in place; else one waiting on the shelf,
// taken back; `decorate` (title, limits, what a creator sets in its pages;
// told whether the window was kept) runs before the last fill. Null when
// none is kept or waits.
CView* TakeBack(CJyDocument& doc, const std::string& kind, const std::function<void(CView*, bool kept)>& decorate = {});
// The document's view of that kind, or null.
CView* FindOfKind(const CJyDocument& doc, const std::string& kind);
// The closing document's editing windows wait for the next document of its
// class.
void PutAwayOfClosing(CJyDocument& doc);
// One window of the table that the document's edit mode does not show, made
// out of sight to wait for the first mode that does (a step of the user's
// pause); false when none is left to make.
bool MakeOneToWait(CJyDocument& doc, const std::vector<WaitingWindowKind>& table);
} // namespace WaitingWindows
