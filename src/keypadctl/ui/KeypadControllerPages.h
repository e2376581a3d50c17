#pragma once
// The pages only a keypad-controller project shows: "Misc." (the code
// group), "Source Assignments" (eight source names and descriptions) and
// "Whole House". The document fills and reads them by the ids of
// keypadctl/JyPSetupPages.h.
#include "multizone/ui/SetupPages.h"

class CJYC10SetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CJYC10SetupDlg)
public:
    CJYC10SetupDlg();
    bool OnInitDialog() override;
};

class CSourceSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CSourceSetupDlg)
public:
    CSourceSetupDlg();
    bool OnInitDialog() override;
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    // A row's name choice confirmed: every row's name and icon id from its list.
    void OnNameChange();
    void FillNameLists();
    bool UpdateData(bool save) override;
};

class CJYC10ZoneSetupDlg : public CSetupPageBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CJYC10ZoneSetupDlg)
public:
    CJYC10ZoneSetupDlg();
};
