#pragma once
// What the button lists of the project windows share: a report list with a
// Name column renamed in place, a mark on buttons that have commands, and
// the frame's placement and column widths kept in the settings under the
// list's own names. The lists add what their rows are and what a rename
// does.
#include "platform/doc/CView.h"
#include "platform/doc/CmdTarget.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ListRules.h"

#include <optional>
#include <string>

class CInPlaceEdit;

class CButtonListView : public CDragListCtrl, public CView, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNAMIC(CButtonListView)
public:
    // `placementName` names the frame's placement, `section` the settings
    // section of the column widths.
    CButtonListView(const char* placementName, const char* section, QWidget* parent = nullptr);
    ~CButtonListView() override;

    void OnInitialUpdate();
    using CCmdTarget::OnUpdate;

    // In-place rename of a row's name, the box over that column's cell;
    // false when it may not begin.
    bool BeginRename(int row, int column = kNameColumn);
    // The end of the edit: the list's rule takes the typed name and shows
    // its message; a changed name goes to the row and the project. The row
    // is then let go of and the list has the focus.
    void EndRename(const std::string& text, bool cancelled);
    bool IsRenaming() const { return m_nEditedRow >= 0; }
    CInPlaceEdit* Editor() const { return m_edit; }
    // Writes the placement and the column widths (once the stored
    // placement was applied).
    void SaveSettings();

protected:
    static constexpr int kNameColumn = 1;
    static constexpr int kCommandsImage = 6;

    // The initial update after the stored placement was applied.
    virtual void OnFirstUpdate() = 0;
    // What a rename of the list asks of it: the row's name as stored (none
    // when the row cannot be renamed now), the rule of its names, storing a
    // changed name in the project (marked changed), and letting go of the
    // row's selection once the edit ended.
    virtual std::optional<std::string> StoredName(int row) const = 0;
    virtual RenameOutcome CheckName(const std::string& typed, bool cancelled) const = 0;
    virtual void StoreName(int row, const std::string& name) = 0;
    virtual void LetGoOfRow(int row) = 0;
    // A column's stored width, kept in its range.
    int StoredColumnWidth(int column, int fallback) const;
    // Ends an edit without applying it; the edited row, or -1 for none.
    int StopRename();
    int EditedRow() const { return m_nEditedRow; }
    bool IsInitialUpdateDone() const { return m_bInitialUpdateDone; }
    bool IsSaved() const { return m_bSaved; }
    // Stores the place and widths, then applies the stored place again, as
    // a new list of the same name would open.
    void PlaceAsNew();

private:
    const char* m_placementName;
    const char* m_section;
    CInPlaceEdit* m_edit;
    int m_nEditedRow = -1;
    bool m_bInitialUpdateDone = false;
    bool m_bSaved = false;
};
