/*
 * Builds the tabbed setup pages of a multi-zone project in code and connects them to the rules in
 * SetupPageRules. A constructor creates the Qt widgets and binds the controls to IDs; values are
 * then read and set by ID, so the free rule functions can work on a page without knowing its
 * widgets. OnInitDialog prepares lists and rows before calling the base, click handlers apply the
 * rules again after a user's choice, and OnPageFilled does so after a fill.
 */
#include "multizone/ui/SetupPages.h"

#include "model/CJyDocument.h"
#include "multizone/SetupPageRules.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace SetupCtl;

// Lets these pages be created by class name at run time, which requires a default constructor of
// each.
IMPLEMENT_DYNCREATE(CSourceSetupDlgEx, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV64SetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV66SetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV88SetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV64ZoneSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV66ZoneSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRV88ZoneSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CQRVZoneKeypadSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CZoneSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CJyPadSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CDLVPSetupDlg, CTabbedChildDlg)
IMPLEMENT_DYNCREATE(CVEXA3SetupDlg, CTabbedChildDlg)

namespace {
// Row count shared by the source page and the zone's source checks. Row r of most columns has the
// ID of the column's base plus r, so the ID ranges need room for eight.
constexpr int kRows = 8;

QCheckBox* Check(CTabbedChildDlg* page, int id, const QString& text)
{
    // The page is the first parent, but a layout inside a group box takes the check box over as
    // its child. The binding by ID is what still links it to the page.
    auto* box = new QCheckBox(text, page);
    page->BindControl(id, box);
    return box;
}
} // namespace

// ---- Base ----------------------------------------------------------------------------------

CSetupPageBase::CSetupPageBase(unsigned templateId) : CTabbedChildDlg(templateId, nullptr)
{
    KeepFieldsBesideControls();
}

void CSetupPageBase::AddApplyButton(QGridLayout* grid, int row, int columns)
{
    auto* apply = new QPushButton("Apply", this);
    BindControl(IDC_APPLY, apply);
    // The given row must be the first free one: it takes the spare height and pushes the button to
    // the bottom of the page. The source page passes row 9 and 7 columns, so row 9 stretches and
    // the button lands in row 10, column 6.
    grid->setRowStretch(row, 1);
    grid->addWidget(apply, row + 1, columns - 1, Qt::AlignRight);
}

QComboBox* CSetupPageBase::AddList(int id, bool editable)
{
    auto* list = new QComboBox(this);
    // The jack timeouts ask for an editable list, so that a value outside the entries can be
    // typed.
    list->setEditable(editable);
    list->setMaxVisibleItems(12);
    BindControl(id, list);
    return list;
}

QWidget* CSetupPageBase::AddRadioRow(int groupId, const std::vector<std::pair<int, QString>>& buttons)
{
    // Radio buttons are exclusive among the children of one widget.
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    std::vector<QAbstractButton*> group;
    for (const auto& [id, text] : buttons) {
        auto* b = new QRadioButton(text, row);
        layout->addWidget(b);
        // A button that shares the group's ID is not bound by itself, since that ID has to stand
        // for the whole group. For {kJack1Mode, 209} only 209 is bound here, and kJack1Mode goes
        // to BindRadioGroup.
        if (groupId != id) BindControl(id, b);
        // The buttons reach the group in the order they were given, so reordering a caller's list
        // changes which button comes first.
        group.push_back(b);
    }
    BindRadioGroup(groupId, group);
    return row;
}

QWidget* CSetupPageBase::AddAddressBoxes()
{
    auto* box = new QGroupBox("Addresses", this);
    auto* grid = new QGridLayout(box);
    // Sixteen boxes in four rows of four, labelled with one hex digit. Address 10 reads "A", sits
    // in row 2, column 2, and has the ID kAddressCheck + 10.
    for (int a = 0; a < 16; ++a) grid->addWidget(Check(this, kAddressCheck + a, QString::number(a, 16).toUpper()), a / 4, a % 4);
    return box;
}

// ---- Source Assignments ----------------------------------------------------------------------

CSourceSetupDlgEx::CSourceSetupDlgEx() : CSetupPageBase(61)
{
    auto* grid = new QGridLayout(this);
    const char* headers[] = {"Source", "Source Name", "Custom Name", "Description", "Address", "Option", "Name"};
    for (int c = 0; c < 7; ++c) {
        auto* h = new QLabel(headers[c], this);
        grid->addWidget(h, 0, c);
        // Only the last three headers get IDs, kAddressHeader to kAddressHeader + 2, which lets
        // code outside this constructor reach them; column 5, "Option", is kAddressHeader + 1.
        if (c >= 4) BindControl(kAddressHeader + c - 4, h);
    }
    for (int r = 0; r < kRows; ++r) {
        // Grid row 0 holds the headers, so source row 0 is labelled "1)" and sits in grid row 1.
        auto* label = new QLabel(QString("%1)").arg(r + 1), this);
        BindControl(kRowLabel + r, label);
        grid->addWidget(label, r + 1, 0);
        QComboBox* name = AddList(kSourceName + r);
        grid->addWidget(name, r + 1, 1);
        auto* custom = new QLineEdit(this);
        BindControl(kCustomName + r, custom);
        grid->addWidget(custom, r + 1, 2);
        auto* description = new QLineEdit(this);
        // The ID comes from a function of the row here, not from a base plus the row as in the
        // other columns.
        BindControl(Description(r), description);
        grid->addWidget(description, r + 1, 3);
        QComboBox* address = AddList(kAddress + r);
        grid->addWidget(address, r + 1, 4);
        QComboBox* option = AddList(kOption + r);
        grid->addWidget(option, r + 1, 5);
        auto* second = new QLineEdit(this);
        BindControl(kSecondName + r, second);
        grid->addWidget(second, r + 1, 6);
        // Qt sends activated only for a choice by the user, so filling the lists from code does
        // not run the row rules. The handler is not told the row; the rule function gets the whole
        // page.
        for (QComboBox* list : {name, address, option})
            connect(list, &QComboBox::activated, this, [this] { OnRowChange(); });
    }
    AddApplyButton(grid, kRows + 1, 7);
}

bool CSourceSetupDlgEx::OnInitDialog()
{
    InitSourceRows(*this);
    return CSetupPageBase::OnInitDialog();
}

void CSourceSetupDlgEx::OnRowChange() { OnSourceRowChange(*this); }

// The leading :: is needed: inside the class the member of the same name hides the free function.
SourceRecord CSourceSetupDlgEx::GetSourceRecord(int row) const { return ::GetSourceRecord(*this, row); }

// ---- Misc. -------------------------------------------------------------------------------------

CQRVSetupDlg::CQRVSetupDlg(const std::string& model) : CSetupPageBase(IDD_QRV66_MISC), m_strModel(model)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(ToQString(model + " System Configuration"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel("Jy-Code Group", this), 1, 0);
    grid->addWidget(AddList(kCodeGroup), 1, 1);
    grid->addWidget(AddList(kUnitCount), 2, 0, 1, 2);
    // One row per jack: the group's ID, which is also the first button's, the second button's ID,
    // and the ID of the timeout list. The loop places the two boxes in grid rows 3 and 4, so the
    // Apply button is given row 5.
    const int jacks[2][3] = {{kJack1Mode, 209, kJack1Timeout}, {kJack2Mode, 211, kJack2Timeout}};
    for (int j = 0; j < 2; ++j) {
        auto* box = new QGroupBox(QString("Doorbell/Status In Jack #%1").arg(j + 1), this);
        auto* layout = new QGridLayout(box);
        layout->addWidget(AddRadioRow(jacks[j][0], {{jacks[j][0], "DoorBell"}, {jacks[j][1], "Status In"}}), 0, 0, 1, 2);
        layout->addWidget(new QLabel("Timeout (Sec.)", box), 1, 0);
        layout->addWidget(AddList(jacks[j][2], true), 1, 1);
        grid->addWidget(box, 3 + j, 0, 1, 3);
        // The cast is tested because GetDlgItem may find no button under an ID; such an ID just
        // gets no handler.
        for (int id : {jacks[j][0], jacks[j][1]})
            if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
                connect(b, &QAbstractButton::clicked, this, [this] { OnJackMode(); });
    }
    AddApplyButton(grid, 5, 3);
    SetValue(kJack1Mode, 0);
    SetValue(kJack2Mode, 0);
}

bool CQRVSetupDlg::OnInitDialog()
{
    // The lists get their entries before the base initialises the page, because a value can select
    // an entry only once it exists.
    FillList(*this, kJack1Timeout, TimeoutEntries());
    FillList(*this, kJack2Timeout, TimeoutEntries());
    FillList(*this, kCodeGroup, CodeGroupEntries(0xC0));
    FillList(*this, kUnitCount, UnitCountEntries(m_strModel));
    return CSetupPageBase::OnInitDialog();
}

void CQRVSetupDlg::OnJackMode()
{
    // Reads the controls into the page first, so that the timeouts are judged by the mode just
    // clicked and not by the one before.
    UpdateData(true);
    UpdateJackTimeouts(*this);
}

// A fill can change the jack modes without any click, so the timeouts have to be brought in line
// here as well.
void CQRVSetupDlg::OnPageFilled() { UpdateJackTimeouts(*this); }

// ---- Whole House/Mute ------------------------------------------------------------------------------

CQRVWholeHouseDlg::CQRVWholeHouseDlg() : CSetupPageBase(IDD_QRV66_WHOLE_HOUSE)
{
    auto* grid = new QGridLayout(this);
    auto* house = new QGroupBox("Whole House/Party Mode", this);
    auto* hl = new QVBoxLayout(house);
    hl->addWidget(Check(this, kInitiates, "This Zone Initiates"));
    hl->addWidget(Check(this, kIgnores, "This Zone Ignores Other Zone Initiations"));
    grid->addWidget(house, 0, 0);
    auto* mute = new QGroupBox("Mute Key Functionality", this);
    auto* ml = new QVBoxLayout(mute);
    // 209 is also a button ID on the Misc. page; the two do not clash because controls are bound
    // page by page.
    ml->addWidget(AddRadioRow(kMuteChoice, {{kMuteChoice, "Internal Preamp Muting"}, {209, "Jy-Pad Relay Speaker Muting"}}));
    grid->addWidget(mute, 1, 0);
    AddApplyButton(grid, 2, 1);
    SetValue(kInitiates, 1);
}

// ---- Keypad ---------------------------------------------------------------------------------------------

CQRVZoneKeypadSetupDlg::CQRVZoneKeypadSetupDlg() : CSetupPageBase(IDD_ZONE_KEYPAD)
{
    auto* grid = new QGridLayout(this);
    auto* choice = new QGroupBox("Keypad Choice (Only One Type Allowed)", this);
    auto* cl = new QVBoxLayout(choice);
    // These are check boxes, not radio buttons, so Qt does not make them exclusive; each click
    // goes through OnChoice to the family rule, which is told the ID of the box.
    const std::pair<int, const char*> families[] = {
        {kFamilyJyPad, "NVP - 1.x (BKP, GKP)"}, {kFamilyDLVP11, "DLVP - 1.1"}, {kFamilyDLVP21, "DLVP - 2.1"}};
    for (const auto& [id, text] : families) {
        QCheckBox* box = Check(this, id, text);
        cl->addWidget(box);
        // id is captured by value, since the loop variable is gone by the time a click arrives.
        connect(box, &QCheckBox::clicked, this, [this, id = id] { OnChoice(id); });
    }
    grid->addWidget(choice, 0, 0);
    auto* graphic = new QGroupBox("Graphic Keypad(s)", this);
    auto* gl = new QVBoxLayout(graphic);
    // This box has no click handler, so ticking it leaves the family choice above alone.
    gl->addWidget(Check(this, kVexa, "VEXA 3.1/Free"));
    grid->addWidget(graphic, 1, 0);
    AddApplyButton(grid, 2, 1);
    SetValue(kKeypadFamily, 0);
    SetValue(kVexa, 0);
}

void CQRVZoneKeypadSetupDlg::OnChoice(int id) { OnKeypadFamilyChoice(*this, id); }

int CQRVZoneKeypadSetupDlg::GetKeypadType() const { return GetValue(kKeypadFamily); }

bool CQRVZoneKeypadSetupDlg::UpdateData(bool save)
{
    // No single control holds the family: on a save it is worked out from the check boxes and
    // stored under kKeypadFamily, where GetKeypadType reads it. The other direction does nothing
    // here, as OnPageFilled shows the family on the boxes.
    if (save) SetValue(kKeypadFamily, ReadKeypadFamily(*this));
    return true;
}

void CQRVZoneKeypadSetupDlg::OnPageFilled() { ShowKeypadFamily(*this); }

// ---- Name/Sources --------------------------------------------------------------------------------------------

CZoneSetupDlg::CZoneSetupDlg() : CSetupPageBase(IDD_ZONE_SETUP)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Name/Description (ex. Kitchen)", this), 0, 0);
    auto* name = new QLineEdit(this);
    // The line edit itself stops the name at kMaxZoneName characters, so no message about length
    // is needed while typing.
    name->setMaxLength(kMaxZoneName);
    BindControl(kZoneName, name);
    grid->addWidget(name, 1, 0);
    auto* box = new QGroupBox("Available Sources: (Check To Enable In This Zone)", this);
    auto* bl = new QVBoxLayout(box);
    // The boxes start without text, since the source names belong to the project and are not known
    // at construction.
    for (int r = 0; r < kRows; ++r) bl->addWidget(Check(this, kSourceCheck + r, QString()));
    grid->addWidget(box, 2, 0);
    AddApplyButton(grid, 3, 1);
}

bool CZoneSetupDlg::OnInitDialog()
{
    HideZoneSourceRows(*this);
    return CSetupPageBase::OnInitDialog();
}

void CZoneSetupDlg::OnUpdate(CView* sender, intptr_t hint, CObject* pHint)
{
    // The fill sets the name and every row of the current zone: emptied
    // first only without one, so that the same values again paint nothing.
    CJyDocument* doc = GetDocument();
    if (!doc || !doc->GetCurrentZone()) {
        SetText(kZoneName, "");
        for (int r = 0; r < kRows; ++r) {
            SetText(kSourceLabel + r, "");
            SetValue(kSourceCheck + r, 0);
        }
    }
    // The base's update runs after the clearing, so that whatever it fills in is not wiped again.
    CSetupPageBase::OnUpdate(sender, hint, pHint);
}

void CZoneSetupDlg::OnPageFilled() { ShowZoneSourceChecks(*this); }

// ---- Jy-Pad ----------------------------------------------------------------------------------------------------

CJyPadSetupDlg::CJyPadSetupDlg() : CSetupPageBase(IDD_JYPAD_SETUP)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Backlight Timeout (min : sec)", this), 0, 0);
    grid->addWidget(AddList(kBacklight), 0, 1);
    grid->addWidget(AddAddressBoxes(), 1, 0, 1, 2);
    // Qt takes a single ampersand in a group title as a shortcut mark; the doubled one shows as
    // one character.
    auto* layout = new QGroupBox("Configuration && Layout", this);
    auto* ll = new QGridLayout(layout);
    ll->addWidget(new QLabel("Left   Center   Right", layout), 0, 1);
    ll->addWidget(new QLabel("Master Keypad", layout), 1, 0);
    // The group and its buttons have separate IDs here: kMainLeft to kMainLeft + 2 are Left,
    // Center and Right, while kMainPosition stands for the choice. The numeric and function rows
    // below follow the same pattern.
    ll->addWidget(AddRadioRow(kMainPosition, {{kMainLeft, "Left"}, {kMainLeft + 1, "Center"}, {kMainLeft + 2, "Right"}}), 1, 1);
    ll->addWidget(AddRadioRow(kInfrared, {{kInfraredWith, "With Infrared"}, {kInfraredWith + 1, "Without Infrared"}}), 2, 1);
    QCheckBox* numeric = Check(this, kNumericCheck, "Numeric Keypad");
    ll->addWidget(numeric, 3, 0);
    ll->addWidget(AddRadioRow(kNumericPosition, {{kNumericLeft, "Left"}, {kNumericLeft + 1, "Center"}, {kNumericLeft + 2, "Right"}}), 3, 1);
    QCheckBox* function = Check(this, kFunctionCheck, "Function Keypad");
    ll->addWidget(function, 4, 0);
    ll->addWidget(AddRadioRow(kFunctionPosition, {{kFunctionLeft, "Left"}, {kFunctionLeft + 1, "Center"}, {kFunctionLeft + 2, "Right"}}), 4, 1);
    grid->addWidget(layout, 2, 0, 1, 2);
    // Both boxes share one handler, because the rule looks at the whole page and not at a single
    // plate.
    for (QCheckBox* box : {numeric, function}) connect(box, &QCheckBox::clicked, this, [this] { OnPlateCheck(); });
    AddApplyButton(grid, 3, 2);
    // Starting state with both extra plates on. The positions 0, 1 and 2 for master, numeric and
    // function differ, so no two plates begin in the same place.
    SetValue(kFunctionCheck, 1);
    SetValue(kNumericCheck, 1);
    SetValue(kFunctionPosition, 2);
    SetValue(kNumericPosition, 1);
    SetValue(kMainPosition, 0);
    SetValue(kInfrared, 1);
}

bool CJyPadSetupDlg::OnInitDialog()
{
    FillList(*this, kBacklight, BacklightEntries());
    ::UpdatePlateChoices(*this);
    return CSetupPageBase::OnInitDialog();
}

// The same rule runs on a click, at initialisation and after a fill, so the plate choices match
// the boxes however these were changed.
void CJyPadSetupDlg::OnPlateCheck() { UpdatePlateChoices(); }
void CJyPadSetupDlg::UpdatePlateChoices() { ::UpdatePlateChoices(*this); }
void CJyPadSetupDlg::OnPageFilled() { ::UpdatePlateChoices(*this); }
// The list's value is an index, not a time; this pair converts both ways, so callers deal in
// seconds.
uint8_t CJyPadSetupDlg::GetBacklightTimeout() const { return IndexToBacklight(GetValue(kBacklight)); }
void CJyPadSetupDlg::SetBacklightTimeout(uint8_t seconds) { SetValue(kBacklight, BacklightToIndex(seconds)); }

// ---- DLVP ------------------------------------------------------------------------------------------------------

CDLVPSetupDlg::CDLVPSetupDlg() : CSetupPageBase(IDD_DLVP_SETUP)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Backlight Timeout (min : sec)", this), 0, 0);
    grid->addWidget(AddList(kBacklight), 0, 1);
    grid->addWidget(new QLabel("LED Intensity (%)", this), 1, 0);
    grid->addWidget(AddList(kLedIntensity), 1, 1);
    grid->addWidget(AddAddressBoxes(), 2, 0, 1, 2);
    AddApplyButton(grid, 3, 2);
}

bool CDLVPSetupDlg::OnInitDialog()
{
    FillList(*this, kBacklight, BacklightEntries());
    FillList(*this, kLedIntensity, LedEntries());
    // 99 is a list index, not a percentage: GetLedIntensity passes it through IndexToLed. It is
    // set after the list is filled, and before the base initialises the page.
    SetValue(kLedIntensity, 99);
    return CSetupPageBase::OnInitDialog();
}

uint8_t CDLVPSetupDlg::GetLedIntensity() const { return IndexToLed(GetValue(kLedIntensity)); }
// The percentage is turned into an index first, the reverse of the getter, so the two have to
// change together.
void CDLVPSetupDlg::SetLedIntensity(uint8_t percent) { SetValue(kLedIntensity, LedToIndex(percent)); }

// ---- VEXA 3.1 --------------------------------------------------------------------------------------------------

CVEXA3SetupDlg::CVEXA3SetupDlg() : CSetupPageBase(IDD_VEXA3_SETUP)
{
    // A page with addresses alone. It has one column, so AddApplyButton puts the button in column
    // 0, below the stretching row 1.
    auto* grid = new QGridLayout(this);
    grid->addWidget(AddAddressBoxes(), 0, 0);
    AddApplyButton(grid, 1, 1);
}
