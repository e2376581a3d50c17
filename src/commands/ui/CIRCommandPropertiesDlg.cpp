/*
 * Edits a clone of an IR command and shows its timings beside those it had on opening. Generate,
 * capture, import and the menu repairs change m_working and then call RefreshAnalysis, which
 * derives the frequency, protocol fields and preview scope from it again. Protocol fields move the
 * other way only through ReadFields and OnGenerate, so typing in them does not alter the code by
 * itself. The minimum output time is held apart in the dialog and reaches the clone only for a
 * test.
 */
#include "commands/ui/CIRCommandPropertiesDlg.h"

#include "commands/IrCapture.h"
#include "commands/ui/CIRScopeWnd.h"
#include "commands/ui/CSpinButton.h"
#include "commands/ui/CommandPopup.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/ui/PopupMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace IrDialogRules;

namespace {
QPushButton* Button(QWidget* owner, const char* text, int id)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString("id%1").arg(id));
    // Without this, Enter in one of the line edits could press such a button, as QDialog treats
    // auto-default buttons as candidates for the default.
    b->setAutoDefault(false);
    return b;
}
} // namespace

CIRCommandPropertiesDlg::CIRCommandPropertiesDlg(const CJyCommand& cmd, QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Command Properties");
    // Another kind of command leaves m_working null, and exec then refuses to open.
    if (auto* ir = dynamic_cast<const CJyCmd46*>(&cmd)) {
        m_nMinOutputTime = ir->m_nMinOutputTime;
        std::unique_ptr<CJyCommand> clone = ir->Clone();
        if (auto* copy = dynamic_cast<CJyCmd46*>(clone.get())) {
            // Ownership moves only after the cast has succeeded: release gives up the clone and
            // reset takes the same object. If the cast fails, the unique_ptr still deletes the
            // clone.
            clone.release();
            m_working.reset(copy);
        }
    }

    m_original = new CIRScopeWnd("Original", this);
    Name(m_original, IDC_IR_SCOPE_ORIGINAL);
    m_preview = new CIRScopeWnd("Preview", this);
    Name(m_preview, IDC_IR_SCOPE_PREVIEW);
    m_zoom = new QSlider(Qt::Horizontal, this);
    Name(m_zoom, IDC_IR_ZOOM);
    m_pan = new QSlider(Qt::Horizontal, this);
    Name(m_pan, IDC_IR_PAN);

    m_protocol = new QComboBox(this);
    Name(m_protocol, IDC_IR_PROTOCOL);
    // The protocol number travels as item data because the list has its own order; a combo index
    // must not be used as a protocol number.
    for (int p : kComboOrder) m_protocol->addItem(ProtocolName(p), p);
    m_form = new QLabel(this);
    Name(m_form, IDC_IR_FORM);
    auto* fields = new QGroupBox(this);
    auto* fieldGrid = new QGridLayout(fields);
    fieldGrid->addWidget(m_protocol, 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(fields);
        // Label and edit ids are consecutive, so i = 3 gives 235 for the label and 168 for the
        // edit.
        Name(m_labels[i], IDC_IR_LABEL1 + i);
        m_edits[i] = new QLineEdit(fields);
        Name(m_edits[i], IDC_IR_FIELD1 + i);
        fieldGrid->addWidget(m_labels[i], 1 + i, 0);
        fieldGrid->addWidget(m_edits[i], 1 + i, 1);
    }
    m_decimal = new QRadioButton("Decimal", fields);
    Name(m_decimal, IDC_IR_DECIMAL);
    m_hex = new QRadioButton("Hexadecimal", fields);
    Name(m_hex, IDC_IR_HEX);
    m_option1 = new QCheckBox("Option 1", fields);
    Name(m_option1, IDC_IR_OPTION1);
    m_option2 = new QCheckBox("Option 2", fields);
    Name(m_option2, IDC_IR_OPTION2);
    m_generate = Button(fields, "Generate", IDC_IR_GENERATE);
    fieldGrid->addWidget(m_decimal, 5, 0);
    fieldGrid->addWidget(m_hex, 5, 1);
    fieldGrid->addWidget(m_option1, 6, 0, 1, 2);
    fieldGrid->addWidget(m_option2, 7, 0, 1, 2);
    fieldGrid->addWidget(m_generate, 8, 0);
    fieldGrid->addWidget(m_form, 8, 1);

    m_minTime = new QLineEdit(this);
    m_minTime->setReadOnly(true);
    Name(m_minTime, IDC_IR_MIN_TIME);
    m_spin = new CSpinButton(this);
    Name(m_spin, IDC_IR_SPIN);
    m_spin->SetAccelerations({{0, 1}, {1, 4}, {2, 10}});
    m_frequency = new QLineEdit(this);
    Name(m_frequency, IDC_IR_FREQUENCY);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_original, 0, 0, 1, 4);
    grid->addWidget(m_preview, 1, 0, 1, 4);
    grid->addWidget(new QLabel("Zoom", this), 2, 0);
    grid->addWidget(m_zoom, 2, 1);
    grid->addWidget(new QLabel("Pan", this), 2, 2);
    grid->addWidget(m_pan, 2, 3);
    grid->addWidget(fields, 3, 0, 4, 2);
    grid->addWidget(new QLabel("Minimum Output Time (Sec.)", this), 3, 2);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_minTime);
    timeRow->addWidget(m_spin);
    grid->addLayout(timeRow, 3, 3);
    grid->addWidget(new QLabel("Frequency (25k-470k)", this), 4, 2);
    grid->addWidget(m_frequency, 4, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(this, "Capture", IDC_IR_CAPTURE));
    buttons->addWidget(Button(this, "Test", IDC_IR_TEST));
    buttons->addWidget(Button(this, "Import Pronto", IDC_IR_IMPORT));
    buttons->addWidget(Button(this, "Export Pronto", IDC_IR_EXPORT));
    grid->addLayout(buttons, 5, 2, 1, 2);
    grid->addWidget(m_buttons, 6, 2, 1, 2);

    connect(m_spin, &CSpinButton::delta, this, &CIRCommandPropertiesDlg::OnMinTimeSpin);
    // activated reports only the user's choice, so the setCurrentIndex in UpdateProtocolFields
    // does not come back here. The index is turned into the protocol number through the item data.
    connect(m_protocol, &QComboBox::activated, this,
            [this](int index) { OnSelchangeProtocol(m_protocol->itemData(index).toInt()); });
    connect(m_decimal, &QRadioButton::clicked, this, [this] { OnRadix(kDecimal); });
    connect(m_hex, &QRadioButton::clicked, this, [this] { OnRadix(kHexadecimal); });
    connect(m_option2, &QCheckBox::clicked, this, [this] {
        // For NEC the fourth field can be edited only while option 2 is off; UpdateProtocolFields
        // applies the same rule when it redraws.
        if (m_fields.protocol == kNec) m_edits[3]->setEnabled(!m_option2->isChecked());
        ReadFields();
    });
    connect(m_generate, &QPushButton::clicked, this, &CIRCommandPropertiesDlg::OnGenerate);
    // These four buttons have no member and are found by object name, so the text must match the
    // ids given to Button above; a changed id would leave the button unconnected.
    connect(findChild<QPushButton*>("id102"), &QPushButton::clicked, this, &CIRCommandPropertiesDlg::OnCapture);
    connect(findChild<QPushButton*>("id103"), &QPushButton::clicked, this, &CIRCommandPropertiesDlg::OnTest);
    connect(findChild<QPushButton*>("id104"), &QPushButton::clicked, this, &CIRCommandPropertiesDlg::OnImportPronto);
    connect(findChild<QPushButton*>("id105"), &QPushButton::clicked, this, &CIRCommandPropertiesDlg::OnExportPronto);
    connect(m_zoom, &QSlider::valueChanged, this, &CIRCommandPropertiesDlg::OnScroll);
    connect(m_pan, &QSlider::valueChanged, this, &CIRCommandPropertiesDlg::OnScroll);
    // Only what the user types: showing the frequency again must not set it.
    connect(m_frequency, &QLineEdit::textEdited, this, &CIRCommandPropertiesDlg::OnFrequencyEdited);
    connect(m_frequency, &QLineEdit::editingFinished, this, &CIRCommandPropertiesDlg::OnFrequencyDone);

    OnUpdate(ID_IR_BURST_INFO, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(m_working ? BurstInfoText(*m_working) : "Smallest Burst: Unknown");
    });
    // The burst entry only carries information, so choosing it does nothing.
    OnCommand(ID_IR_BURST_INFO, [] {});
    OnUpdate(ID_IR_INCREASE_BURSTS, [](CCmdUI& ui) { ui.Enable(false); });
    OnUpdate(ID_IR_DECREASE_BURSTS, [](CCmdUI& ui) { ui.Enable(false); });
    OnCommand(ID_IR_OPTIMIZE, [this] { Repair(&CJyCmd46::OptimizeForReceiver); });
    OnUpdate(ID_IR_OPTIMIZE, [this](CCmdUI& ui) { ui.Enable(m_working && m_working->HasOwnPairTable()); });
    OnCommand(ID_IR_LAST_FRAME_REPEATER, [this] { Repair(&CJyCmd46::MakeLastFrameRepeater); });
    OnCommand(ID_IR_REMOVE_FIRST_PAIR, [this] { Repair(&CJyCmd46::RemoveFirstPair); });
    OnCommand(ID_IR_REMOVE_LAST_PAIR, [this] { Repair(&CJyCmd46::RemoveLastPair); });
    OnCommand(ID_IR_PREFIX_PAIR, [this] { OnPrefixPair(); });
}

// The timer's callback holds this, so it must be stopped before the dialog is gone.
CIRCommandPropertiesDlg::~CIRCommandPropertiesDlg() { KillPreviewTimer(); }

int CIRCommandPropertiesDlg::exec()
{
    // Most handlers use m_working without a test and rely on this check to keep the dialog from
    // opening without a copy.
    if (!m_working) return QDialog::Rejected;
    return CHelperDialog::exec();
}

void CIRCommandPropertiesDlg::OnInitDialog()
{
    setWindowTitle(ToQString(Format("Command Properties - %s", m_working->GetName().c_str())));
    // The slider starts at 0, outside this range, so on the first opening it moves to 1 and
    // OnScroll already runs here.
    m_zoom->setRange(1, 100);
    m_zoom->setPageStep(10);
    m_zoom->setValue(1);
    m_pan->setRange(0, 500);
    m_pan->setPageStep(50);
    m_pan->setValue(0);
    m_minTime->setText(ToQString(FormatTenths(m_nMinOutputTime)));
    // The original scope receives the code only here, so later edits do not change its timings.
    // Its duration must be known before RefreshAnalysis compares it with the preview's.
    m_original->SetCode(*m_working);
    m_original->UpdateTotalDuration();
    RefreshAnalysis();
    if (m_bPreview) {
        // Stops a timer left from an earlier opening, whose id would be lost when m_nTimer is
        // overwritten.
        KillPreviewTimer();
        m_nTimer = Services::Timers().SetTimer(1500, [this] {
            KillPreviewTimer();
            reject();
        });
    }
}

// Clearing the id makes repeated calls harmless, which matters because the timer callback, done
// and the destructor can each call this in turn.
void CIRCommandPropertiesDlg::KillPreviewTimer()
{
    if (m_nTimer) Services::Timers().KillTimer(m_nTimer);
    m_nTimer = 0;
}

// OK and Cancel both pass through here, so closing early by hand also stops the preview timer.
void CIRCommandPropertiesDlg::done(int result)
{
    KillPreviewTimer();
    CHelperDialog::done(result);
}

// Brings the display back in line with m_working. Analyse replaces m_fields as a whole, so field
// values that were typed but not generated are lost here.
void CIRCommandPropertiesDlg::RefreshAnalysis()
{
    if (!m_working) return;
    const int32_t hz = m_working->GetCarrierFrequency();
    // The edit is usable only if the command has a frequency and accepts SetCarrierFrequency(-1).
    // hz is read before that call, and when it is -1 the call is skipped and the text is 0.
    m_frequency->setEnabled(hz != -1 && m_working->SetCarrierFrequency(-1));
    m_frequency->setText(QString::number(hz == -1 ? 0 : hz));
    m_fields = Analyse(*m_working);
    m_preview->SetCode(*m_working);
    m_preview->UpdateTotalDuration();
    // Both scopes get one duration so that equal times have equal widths. On opening, 40000 and
    // 60000 microseconds give 60000 for both.
    const uint64_t common = std::max(m_original->TotalDuration(), m_preview->TotalDuration());
    m_original->SetTotalDuration(common);
    m_preview->SetTotalDuration(common);
    UpdateProtocolFields();
}

void CIRCommandPropertiesDlg::UpdateProtocolFields()
{
    // findData gives -1 for a protocol that the list does not hold, and the combo then shows no
    // selection.
    const int comboIndex = m_protocol->findData(m_fields.protocol);
    m_protocol->setCurrentIndex(comboIndex);
    const ProtocolLayout layout = Layout(m_fields.protocol);
    for (int i = 0; i < 4; ++i) {
        // A label that starts with the terminator marks a field the protocol does not use, and its
        // row is hidden. The options follow the same rule.
        const bool shown = layout.labels[i][0] != '\0';
        m_labels[i]->setText(layout.labels[i]);
        m_labels[i]->setVisible(shown);
        m_edits[i]->setVisible(shown);
    }
    // Undoes the NEC rule left by an earlier protocol before it is applied again below.
    m_edits[3]->setEnabled(true);
    m_option1->setVisible(layout.option1[0] != '\0');
    m_option1->setText(layout.option1);
    m_option2->setVisible(layout.option2[0] != '\0');
    m_option2->setText(layout.option2);
    m_option1->setChecked(m_fields.option1);
    m_option2->setChecked(m_fields.option2);
    if (m_fields.protocol == kNec) m_edits[3]->setEnabled(!m_fields.option2);
    m_generate->setEnabled(layout.generate);
    m_form->setText(FormText(m_working->m_nFormat));
    ShowFields();
}

// Reads all four edits, hidden ones too, in the current radix. ShowFields then clamps the values
// and writes them back, so the edits show what was really stored.
void CIRCommandPropertiesDlg::ReadFields()
{
    for (int i = 0; i < 4; ++i) m_fields.field[static_cast<size_t>(i)] = ParseField(FromQString(m_edits[i]->text()), m_nRadix);
    m_fields.option1 = m_option1->isChecked();
    m_fields.option2 = m_option2->isChecked();
    ShowFields();
}

void CIRCommandPropertiesDlg::ShowFields()
{
    Clamp(m_fields);
    m_decimal->setChecked(m_nRadix == kDecimal);
    m_hex->setChecked(m_nRadix == kHexadecimal);
    for (int i = 0; i < 4; ++i) m_edits[i]->setText(ToQString(FormatField(m_fields.field[static_cast<size_t>(i)], m_nRadix)));
}

// Changes the layout and m_fields only; the code stays as it is until Generate.
void CIRCommandPropertiesDlg::OnSelchangeProtocol(int protocol)
{
    m_fields.protocol = protocol;
    UpdateProtocolFields();
}

void CIRCommandPropertiesDlg::OnRadix(int radix)
{
    // The order matters: decimal text 16 must be read as sixteen before it is shown in
    // hexadecimal. With m_nRadix changed first, the same text would be read as 22.
    ReadFields();   // in the radix the edits were written in
    m_nRadix = radix;
    ShowFields();
}

void CIRCommandPropertiesDlg::OnGenerate()
{
    // The edits have no signal of their own, so this is where typed values are picked up. The
    // refresh afterwards shows what Analyse finds in the new code, which need not be what was
    // typed.
    ReadFields();
    Generate(*m_working, m_fields);
    RefreshAnalysis();
}

void CIRCommandPropertiesDlg::OnCapture()
{
    CProgressScope progress(2, "IR Command Capture", "Capturing...");
    Bytes code;
    // The capture goes into a local buffer, so a failed one leaves the working copy unchanged.
    if (!CaptureIrCode(progress, code)) return;
    m_working->m_code = code;
    // Carrier and format are replaced together with the bytes, or the new code would be read by
    // the old command's settings. Recognition must come after them and before the refresh.
    m_working->m_nCarrier = CJyCmd46::kCarrierTimings;
    m_working->m_nFormat = CJyCmd46::kFormatTimings;
    if (g_bAutoProto) m_working->RecognizeIrProtocol();
    RefreshAnalysis();
    progress.Step();
    progress.Done("Capture Successful!");
}

void CIRCommandPropertiesDlg::OnTest()
{
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(true, true, 0)) return;
    // The spin button changes only the dialog's value, so it is handed to the working copy here
    // for the test to use it.
    m_working->m_nMinOutputTime = m_nMinOutputTime;
    CProgressScope progress(1, "Test IR Command", "Testing...");
    m_working->Test(protocol);
    progress.Step();
}

void CIRCommandPropertiesDlg::OnImportPronto()
{
    // The importer checks every count against the text before it reads.
    const std::string text = Services::Clipboard().GetText();
    // An empty clipboard counts as invalid without a call to the importer. The refresh below runs
    // after a failure too, so the display matches whatever the copy then holds.
    if (text.empty() || !m_working->ImportProntoHex(text))
        AfxMessageBox("The Pronto Hex Code is either invalid or it is of a type not recognized.", MB_OK);
    RefreshAnalysis();
}

void CIRCommandPropertiesDlg::OnExportPronto()
{
    const std::string text = m_working->ExportProntoHex();
    // An empty result means failure, and returning here keeps the clipboard's present text.
    if (text.empty()) {
        AfxMessageBox("An error occurred while trying to export the command.", MB_OK);
        return;
    }
    Services::Clipboard().SetText(text);
}

void CIRCommandPropertiesDlg::OnMinTimeSpin(int delta)
{
    m_nMinOutputTime = StepMinOutputTime(m_nMinOutputTime, delta);
    m_minTime->setText(ToQString(FormatTenths(m_nMinOutputTime)));
}

void CIRCommandPropertiesDlg::OnScroll()
{
    // Both scopes get the same pan and zoom, so they keep showing the same stretch of time.
    for (CIRScopeWnd* s : {m_original, m_preview}) s->SetPanZoom(m_pan->value(), m_zoom->value());
}

void CIRCommandPropertiesDlg::OnFrequencyEdited(const QString& text)
{
    // Each keystroke goes straight to the command, half-typed numbers included. The edit is not
    // rewritten here, as that would disturb the typing; OnFrequencyDone later shows the value the
    // command really holds.
    m_working->SetCarrierFrequency(ParseFrequency(FromQString(text)));
}

void CIRCommandPropertiesDlg::OnFrequencyDone()
{
    const int32_t hz = m_working->GetCarrierFrequency();
    m_frequency->setText(QString::number(hz == -1 ? 0 : hz));
}

// Common path of the menu repairs that take no input: run the given member on the copy, then show
// the result.
void CIRCommandPropertiesDlg::Repair(bool (CJyCmd46::*operation)())
{
    ((*m_working).*operation)();   // a refusal leaves the code as it was
    RefreshAnalysis();
}

void CIRCommandPropertiesDlg::OnPrefixPair()
{
    const char* title = "Prefix New Burst Space Pair";
    std::string burst, space;
    // Cancelling either prompt returns before the command is touched, so a burst is never added
    // without its space.
    if (!Services::Dialogs().Prompt(title, "Enter Burst Time in uS (1000uS = 1mS) (80-50000)", burst)) return;
    if (!Services::Dialogs().Prompt(title, "Enter Space Time in uS (1000uS = 1mS) (80-50000)", space)) return;
    m_working->PrefixBurstSpacePair(ClampPrefixTime(ParseWholeNumber(burst)), ClampPrefixTime(ParseWholeNumber(space)));
    RefreshAnalysis();
}

CommandPopup* CIRCommandPropertiesDlg::MakeContextMenu()
{
    // The dialog names itself as the command target, so the handlers registered in the constructor
    // enable and run the entries.
    return new CommandPopup("IRProto", [this] { return std::vector<CCmdTarget*>{this}; }, this);
}

void CIRCommandPropertiesDlg::contextMenuEvent(QContextMenuEvent* e)
{
    TrackPopupMenu(MakeContextMenu(), e->globalPos());
}
