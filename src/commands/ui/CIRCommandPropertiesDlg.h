/*
 * Declares a dialog that is also a command target, so its buttons and its context menu act on the
 * same state. That state is the owned clone, the protocol fields last analysed or read, the radix
 * of the edits and the minimum output time. A caller constructs it, runs exec and, if the result
 * is OK, takes the code from WorkingCopy and the time from m_nMinOutputTime.
 */
#pragma once
// The editor of an IR code command: the code as it was and as it is now
// in two scopes, its protocol and fields, Generate, Capture, Test, Pronto
// hex through the system clipboard, and repairs of the timings in the
// context menu. Everything works on a working copy.
#include "commands/CJyCmd46.h"
#include "commands/IrDialogRules.h"
#include "platform/ui/CHelperDialog.h"
#include "platform/doc/CmdTarget.h"

#include <memory>

class CIRScopeWnd;
class CSpinButton;
class CommandPopup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QPushButton;

enum : int {
    IDD_IR_COMMAND_PROPERTIES = 39,
    // The constructor looks up 102 to 105 as literal object names, so a new value here needs the
    // same change there.
    IDC_IR_GENERATE = 101, IDC_IR_CAPTURE = 102, IDC_IR_TEST = 103, IDC_IR_IMPORT = 104, IDC_IR_EXPORT = 105,
    IDC_IR_PROTOCOL = 107, IDC_IR_OPTION1 = 139, IDC_IR_OPTION2 = 140,
    IDC_IR_FIELD1 = 165,   // .. 168
    IDC_IR_MIN_TIME = 169, IDC_IR_FREQUENCY = 170,
    IDC_IR_DECIMAL = 208, IDC_IR_HEX = 209,
    IDC_IR_ZOOM = 227, IDC_IR_PAN = 228, IDC_IR_SPIN = 230,
    IDC_IR_LABEL1 = 232,   // .. 235
    IDC_IR_FORM = 236,
    IDC_IR_SCOPE_ORIGINAL = 238, IDC_IR_SCOPE_PREVIEW = 239,
};

enum : unsigned {
    ID_IR_DECREASE_BURSTS = 32865, ID_IR_INCREASE_BURSTS = 32867, ID_IR_BURST_INFO = 32868,
    ID_IR_LAST_FRAME_REPEATER = 32869, ID_IR_OPTIMIZE = 32870, ID_IR_PREFIX_PAIR = 32871,
    ID_IR_REMOVE_FIRST_PAIR = 32872, ID_IR_REMOVE_LAST_PAIR = 32873,
    kIrPreviewTimer = 32954,
};

// The dialog base must stay first, because Qt's moc expects the QObject base at the head of the
// list.
class CIRCommandPropertiesDlg : public CHelperDialog, public CCmdTarget {
    Q_OBJECT
public:
    // Accepts any command, but only a CJyCmd46 yields a working copy.
    CIRCommandPropertiesDlg(const CJyCommand& cmd, QWidget* parent = nullptr);
    ~CIRCommandPropertiesDlg() override;
    // Cancel without a window when the command could not be copied.
    int exec() override;

    bool m_bPreview = false;   // closes itself with Cancel 1500 ms after opening
    // In tenths of a second. The spin button changes this value and not the one in the working
    // copy.
    uint8_t m_nMinOutputTime = 0;
    // The dialog keeps ownership, so the pointer ends with it; null if there was no copy.
    CJyCmd46* WorkingCopy() const { return m_working.get(); }

    // Handlers.
    void RefreshAnalysis();
    void UpdateProtocolFields();
    void ReadFields();
    void ShowFields();
    void OnSelchangeProtocol(int protocol);
    void OnRadix(int radix);
    void OnGenerate();
    void OnCapture();
    void OnTest();
    void OnImportPronto();
    void OnExportPronto();
    void OnMinTimeSpin(int delta);
    void OnScroll();
    void OnFrequencyEdited(const QString& text);
    void OnFrequencyDone();
    void OnPrefixPair();

    CommandPopup* MakeContextMenu();
    const IrDialogRules::IrFields& Fields() const { return m_fields; }
    int Radix() const { return m_nRadix; }
    // i runs from 0 to 3 and is not checked.
    QLineEdit* FieldEdit(int i) const { return m_edits[i]; }
    QLabel* FieldLabel(int i) const { return m_labels[i]; }
    QLineEdit* Frequency() const { return m_frequency; }
    QComboBox* Protocol() const { return m_protocol; }
    // Counts from 1, unlike the other accessors; a value other than 1 gives the second option.
    QCheckBox* Option(int i) const { return i == 1 ? m_option1 : m_option2; }
    QLabel* FormLabel() const { return m_form; }
    QLineEdit* MinTime() const { return m_minTime; }
    QPushButton* GenerateButton() const { return m_generate; }
    CIRScopeWnd* Scope(int i) const { return i == 0 ? m_original : m_preview; }

protected:
    void OnInitDialog() override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void done(int result) override;

private:
    void Repair(bool (CJyCmd46::*operation)());
    void KillPreviewTimer();

    std::unique_ptr<CJyCmd46> m_working;
    IrDialogRules::IrFields m_fields;
    // The radix the edits are written in now, so they must be read before it changes.
    int m_nRadix = IrDialogRules::kDecimal;
    // 0 means that no timer is running.
    int m_nTimer = 0;
    // The widgets from here on belong to their Qt parents and are not deleted by hand.
    QSlider* m_zoom;
    QSlider* m_pan;
    CIRScopeWnd* m_original;
    CIRScopeWnd* m_preview;
    QPushButton* m_generate;
    QRadioButton* m_decimal;
    QRadioButton* m_hex;
    QCheckBox* m_option1;
    QCheckBox* m_option2;
    QLineEdit* m_minTime;
    CSpinButton* m_spin;
    QComboBox* m_protocol;
    QLabel* m_labels[4];
    QLineEdit* m_edits[4];
    QLineEdit* m_frequency;
    QLabel* m_form;
};
