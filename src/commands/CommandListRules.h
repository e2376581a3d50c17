#pragma once
// What the command list of a key does to the current macro, without its
// window: the row images, the remembered column widths, and Insert Delay,
// Edit, Copy, Paste, Delete and reorder with their enable rules. Every
// change is one undo step; a row that is not (or no longer) inside the
// current macro is left alone.
#include <cstdint>
#include <functional>
#include <string>

class CJyCommand;
class CJyDocument;
class ListSink;

namespace CommandListRules {

// Row images of the bitmap strip: 'E' 2, 'F' 3, 'B' 4, 'G' 5, others 6.
int GetCommandImage(uint8_t opcode);
// A conditional wrapper shows the image of its innermost command.
int ImageOf(const CJyCommand& cmd);

// Column widths as read from the profile: 20 to 400 pixels.
int ClampColumnWidth(int width);
inline constexpr int kColumnCount = 4;
inline constexpr int kDefaultWidths[kColumnCount] = {40, 150, 200, 200};
inline constexpr const char* kColumnTitles[kColumnCount] = {"#", "Command", "Model (Brand - Component)",
                                                            "Add'tl Info"};
inline constexpr const char* kWidthSection = "Settings\\CommandListDlg";

// The list refilled with a row for each command of the current macro: its
// number, `image`, name and model. `info` gives a row's fourth column;
// false leaves the column untouched.
using RowInfo = std::function<bool(const CJyCommand& cmd, std::string& text)>;
void FillRows(CJyDocument& doc, ListSink* list, int (*image)(const CJyCommand&), const RowInfo& info = {});

// The command at a row of the current macro; null outside it.
CJyCommand* GetCommandAt(CJyDocument& doc, int row);

bool CanInsertDelay(CJyDocument& doc);
// A delay of "Last Delay" tenths offered to the document; false when refused.
bool InsertDelay(CJyDocument& doc);

bool CanEdit(CJyDocument& doc, int row);
// Runs the command's dialog; on a change the list is refilled and the
// document marked modified. True when the command changed.
bool EditCommand(CJyDocument& doc, ListSink* list, int row);

bool CanCopy(CJyDocument& doc, int row);
// A clone into the program's clipboard; the old content goes only once
// the clone exists.
bool Copy(CJyDocument& doc, int row);

bool CanPaste();
// A clone of the stored command offered to the document; a cut store is
// emptied by the first paste. The new last row is selected.
bool Paste(CJyDocument& doc, ListSink* list);

// Deletes the row's command and selects the row now at its place, or the
// new last row.
bool Delete(CJyDocument& doc, ListSink* list, int row);

// The drag of a row onto another: the command leaves `from` and is put in
// at `to`, so it lands where the drop row was (A,B,C,D: 1 onto 2 gives
// A,C,B,D; 0 onto 3 gives B,C,D,A). A row outside the macro, or a drop on
// itself, only refills the list. True when the macro changed.
bool Reorder(CJyDocument& doc, ListSink* list, int from, int to);

} // namespace CommandListRules
