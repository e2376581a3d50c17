#pragma once
// The pages of the multi-zone setup windows (the Name/Sources and Jy-Pad
// pages serve the keypad controller too). Each shows what its document
// writes into it by control id and hands it back on Apply (button 6); the
// rules behind the controls live in multizone/SetupPageRules.h.
#include "model/SourceRecord.h"
#include "model/ui/CTabbedChildDlg.h"
#include "platform/doc/SetupPage.h"

#include <string>

class QComboBox;
class QGridLayout;

// A page whose values without a control of their own (ids from 1000) are
// kept beside its controls.
class CSetupPageBase : public CTabbedChildDlg {
    Q_OBJECT
public:
    explicit CSetupPageBase(unsigned templateId);

protected:
    // Adds the Apply button under the page's controls.
    void AddApplyButton(QGridLayout* grid, int row, int columns);
    QComboBox* AddList(int id, bool editable = false);
    // Three (or two) radio buttons in a row of their own, as one group.
    QWidget* AddRadioRow(int groupId, const std::vector<std::pair<int, QString>>& buttons);
    // The 16 bus-address boxes "0" to "F".
    QWidget* AddAddressBoxes();
};

class CSourceSetupDlgEx : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CSourceSetupDlgEx)
public:
    CSourceSetupDlgEx();
    bool OnInitDialog() override;
    void OnRowChange();
    SourceRecord GetSourceRecord(int row) const;
};

// The "Misc." pages: one design, three models.
class CQRVSetupDlg : public CSetupPageBase {
    Q_OBJECT
public:
    explicit CQRVSetupDlg(const std::string& model);
    bool OnInitDialog() override;
    void OnJackMode();

protected:
    void OnPageFilled() override;

private:
    std::string m_strModel;
};

class CQRV64SetupDlg : public CQRVSetupDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV64SetupDlg)
public:
    CQRV64SetupDlg() : CQRVSetupDlg("QRV-64") {}
};

class CQRV66SetupDlg : public CQRVSetupDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV66SetupDlg)
public:
    CQRV66SetupDlg() : CQRVSetupDlg("QRV-66") {}
};

class CQRV88SetupDlg : public CQRVSetupDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV88SetupDlg)
public:
    CQRV88SetupDlg() : CQRVSetupDlg("QRV-88") {}
};

// The "Whole House/Mute" pages.
class CQRVWholeHouseDlg : public CSetupPageBase {
    Q_OBJECT
public:
    CQRVWholeHouseDlg();
};

class CQRV64ZoneSetupDlg : public CQRVWholeHouseDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV64ZoneSetupDlg)
};

class CQRV66ZoneSetupDlg : public CQRVWholeHouseDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV66ZoneSetupDlg)
};

class CQRV88ZoneSetupDlg : public CQRVWholeHouseDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRV88ZoneSetupDlg)
};

class CQRVZoneKeypadSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CQRVZoneKeypadSetupDlg)
public:
    CQRVZoneKeypadSetupDlg();
    void OnChoice(int id);
    int GetKeypadType() const;
    bool UpdateData(bool save) override;

protected:
    void OnPageFilled() override;
};

class CZoneSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CZoneSetupDlg)
public:
    CZoneSetupDlg();
    bool OnInitDialog() override;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;

protected:
    void OnPageFilled() override;
};

class CJyPadSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CJyPadSetupDlg)
public:
    CJyPadSetupDlg();
    bool OnInitDialog() override;
    void OnPlateCheck();
    void UpdatePlateChoices();
    uint8_t GetBacklightTimeout() const;
    void SetBacklightTimeout(uint8_t seconds);

protected:
    void OnPageFilled() override;
};

class CDLVPSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CDLVPSetupDlg)
public:
    CDLVPSetupDlg();
    bool OnInitDialog() override;
    uint8_t GetLedIntensity() const;
    void SetLedIntensity(uint8_t percent);
};

class CVEXA3SetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CVEXA3SetupDlg)
public:
    CVEXA3SetupDlg();
};
