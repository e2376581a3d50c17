/*
 * Builds three setup pages and translates between the controls the user sees and the values the
 * document exchanges with them by id. The source page does most of the work: the document's icon
 * list feeds eight name lists, and a choice in one is written back as a name and an icon id per
 * row. Display and stored fields have separate ids there, so OnUpdate copies towards the controls,
 * while OnNameChange and UpdateData copy back.
 */
#include "keypadctl/ui/KeypadControllerPages.h"

#include "keypadctl/JyPSetupPages.h"
#include "multizone/SetupPageRules.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

IMPLEMENT_DYNCREATE(CJYC10SetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CSourceSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CJYC10ZoneSetupDlg, CTabbedChildDlg)

namespace {
constexpr int kRows = 8;
// Row ids run on from a base: row 2, labelled "3)", has label 233 and name list 109. The blocks of
// kRows ids must stay free of other controls.
constexpr int kRowLabel = 231;
constexpr int kNameList = 107;
constexpr const char* kNoSource = "- - -";
// Item data of the "- - -" entry; OnNameChange narrows it to int, where it becomes -1, the value
// for no icon.
constexpr uintptr_t kNoImage = static_cast<uintptr_t>(-1);

std::string Lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for the negative values that a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}
} // namespace

// ---- Misc. -----------------------------------------------------------------------------------

CJYC10SetupDlg::CJYC10SetupDlg() : CSetupPageBase(IDD_JYP_MISC)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Jy-Code Group", this), 0, 0);
    grid->addWidget(AddList(IDC_JYP_CODE_GROUP), 0, 1);
    AddApplyButton(grid, 1, 2);
    SetValue(IDC_JYP_CODE_GROUP, -1);
}

bool CJYC10SetupDlg::OnInitDialog()
{
    // The entries must exist before the base class initializes the page, so that a value has an
    // entry to select.
    FillList(*this, IDC_JYP_CODE_GROUP, CodeGroupEntries(256));
    return CSetupPageBase::OnInitDialog();
}

// ---- Source Assignments -----------------------------------------------------------------------

CSourceSetupDlg::CSourceSetupDlg() : CSetupPageBase(IDD_JYP_SOURCES)
{
    auto* grid = new QGridLayout(this);
    const char* headers[] = {"Source", "Source Name", "Description"};
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(headers[c], this), 0, c);
    for (int r = 0; r < kRows; ++r) {
        auto* label = new QLabel(QString("%1)").arg(r + 1), this);
        BindControl(kRowLabel + r, label);
        grid->addWidget(label, r + 1, 0);
        QComboBox* name = AddList(kNameList + r);
        grid->addWidget(name, r + 1, 1);
        // Qt emits activated only for a choice by the user, so the SetValue calls in FillNameLists
        // do not come back here as changes.
        connect(name, &QComboBox::activated, this, [this] { OnNameChange(); });
        auto* description = new QLineEdit(this);
        BindControl(SetupCtl::Description(r), description);
        grid->addWidget(description, r + 1, 2);
    }
    AddApplyButton(grid, kRows + 1, 3);
    for (int r = 0; r < kRows; ++r) SetValue(IDC_JYP_SOURCE_IMAGE + r, -1);
}

bool CSourceSetupDlg::OnInitDialog()
{
    // A count of 6 hides rows 6 and 7, labelled "7)" and "8)"; 8 or more hides none. The lower
    // bound of 0 keeps a negative count from reaching ids below the first row.
    const int shown = GetValue(SetupCtl::kSourceCount);
    for (int r = std::max(0, shown); r < kRows; ++r)
        for (int id : {kRowLabel + r, kNameList + r, SetupCtl::Description(r)}) Show(id, false);
    return CSetupPageBase::OnInitDialog();
}

void CSourceSetupDlg::OnUpdate(CView* sender, intptr_t hint, CObject* pHint)
{
    // Emptied before the base update, in which the document fills the page; otherwise each update
    // would add the icons again. The name lists are built from it afterwards.
    ResetItems(IDC_JYP_SOURCE_ICONS);
    CSetupPageBase::OnUpdate(sender, hint, pHint);
    FillNameLists();
    for (int r = 0; r < kRows; ++r) SetText(SetupCtl::Description(r), GetText(IDC_JYP_SOURCE_DESCRIPTION + r));
}

void CSourceSetupDlg::FillNameLists()
{
    std::vector<std::pair<std::string, uintptr_t>> offered;
    for (int i = 0; i < GetItemCount(IDC_JYP_SOURCE_ICONS); ++i)
        // The lists show their names in capitals, and a chosen name is stored so.
        offered.emplace_back(Upper(GetItemText(IDC_JYP_SOURCE_ICONS, i)), GetItemData(IDC_JYP_SOURCE_ICONS, i));
    // Sorted without regard to case; the stable sort leaves equal names in the order of the icon
    // list.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto& a, const auto& b) { return Lower(a.first) < Lower(b.first); });
    for (int r = 0; r < kRows; ++r) {
        const int list = kNameList + r;
        ResetItems(list);
        AddItem(list, kNoSource, kNoImage);
        for (const auto& [name, id] : offered) AddItem(list, name, id);
        // The first entry that begins with the row's name; a name not
        // offered shows "- - -".
        const std::string name = Lower(GetText(IDC_JYP_SOURCE_NAME + r));
        // Entry 0 is "- - -" and means not found. With the entries "- - -", "AUX", "CD 1" and "CD
        // 2", the stored name "cd" selects entry 2, the first that begins with it.
        int chosen = 0;
        if (!name.empty())
            for (int i = 1; i < GetItemCount(list) && chosen == 0; ++i)
                if (Lower(GetItemText(list, i)).rfind(name, 0) == 0) chosen = i;
        SetValue(list, chosen);
    }
}

void CSourceSetupDlg::OnNameChange()
{
    for (int r = 0; r < kRows; ++r) {
        const int list = kNameList + r;
        const int index = GetValue(list);
        // An empty list selection gives -1 directly, and "- - -" gives -1 through its item data.
        // Both rows then store an empty name.
        const int id = index < 0 ? -1 : static_cast<int>(static_cast<intptr_t>(GetItemData(list, index)));
        const std::string text = index < 0 ? std::string() : GetItemText(list, index);
        SetValue(IDC_JYP_SOURCE_IMAGE + r, id);
        SetText(IDC_JYP_SOURCE_NAME + r, text == kNoSource ? std::string() : text);
    }
}

bool CSourceSetupDlg::UpdateData(bool save)
{
    // Only the saving direction is handled here, and before the base class, so that it finds the
    // edited descriptions in the stored fields. OnUpdate does the opposite copy.
    if (save)
        for (int r = 0; r < kRows; ++r) SetText(IDC_JYP_SOURCE_DESCRIPTION + r, GetText(SetupCtl::Description(r)));
    return CSetupPageBase::UpdateData(save);
}

// ---- Whole House -----------------------------------------------------------------------------

CJYC10ZoneSetupDlg::CJYC10ZoneSetupDlg() : CSetupPageBase(IDD_JYP_WHOLE_HOUSE)
{
    auto* grid = new QGridLayout(this);
    auto* house = new QGroupBox("Whole House", this);
    auto* layout = new QVBoxLayout(house);
    auto* box = new QCheckBox("This Zone Can Initiate Whole House", this);
    BindControl(IDC_JYP_WHOLE_HOUSE, box);
    layout->addWidget(box);
    grid->addWidget(house, 0, 0);
    AddApplyButton(grid, 1, 1);
    // The box starts out ticked until the document sets its value.
    SetValue(IDC_JYP_WHOLE_HOUSE, 1);
}
