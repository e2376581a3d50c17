#pragma once
// Base of every setup and properties page of a tabbed setup window. A page
// is a panel of controls known by their control ids; its document fills it
// and reads it back through the setup-page interface, so a page never
// touches the project itself:
//   refresh (OnUpdate): the document's FillSetupPage(this, dialog id), then
//     OnPageFilled for the controls that depend on the values;
//   Apply (the button of id 6): UpdateData(true), CheckValues (the page's own
//     message when refused), then the document's ApplySetupPage.
// Enter and Esc inside a page neither close nor apply it. Commands reach the
// page's own table first when it is the shown page of its view.
#include "model/PageExchange.h"
#include "platform/archive/CObject.h"
#include "platform/doc/SetupPage.h"
#include "platform/doc/CmdTarget.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CJyDocument;
class CView;
class QAbstractButton;

enum : unsigned {
    IDD_TABBED_CHILD = 16,       // the default template: one list, id 195
    IDC_TABBED_CHILD_LIST = 195,
};

class CTabbedChildDlg : public QWidget, public CObject, public SetupPage, public CCmdTarget {
    Q_OBJECT
    DECLARE_DYNCREATE(CTabbedChildDlg)
public:
    // The default page: template 16 with its one list control.
    CTabbedChildDlg();
    CTabbedChildDlg(unsigned templateId, QWidget* parent);
    ~CTabbedChildDlg() override;

    CJyDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CJyDocument* doc) { m_pDocument = doc; }
    bool IsInitialised() const { return m_bInitialised; }
    unsigned GetTemplateId() const { return m_nTemplateId; }
    void SetTemplateId(unsigned id) { m_nTemplateId = id; }

    using CCmdTarget::OnUpdate;

    // The page's dialog initialisation (run once, when it is added to a view).
    virtual bool OnInitDialog();
    // The framework's initial update, sent by the view.
    virtual void OnInitialUpdate() {}
    // What the page keeps in the profile: written as its window stores its
    // place, read again when a kept window comes back as a new one.
    virtual void SaveSettings() {}
    virtual void RestoreSettings() {}
    // Its window is put away: no text, row or selection of the document
    // stays, and the controls show what those of a new page show (here: the
    // text boxes empty, nothing selected in a list).
    virtual void ClearAsNew();
    // Refresh: the document fills the page.
    virtual void OnUpdate(CView* sender, intptr_t hint, CObject* pHint);
    // The Apply button.
    virtual void OnApply();
    // Moves members to the controls (save false) or back (save true); pages
    // whose values live only in their controls need none.
    virtual bool UpdateData(bool save);

    // ---- Controls by id ----------------------------------------------------
    // Binding the button of id 6 makes it the Apply button.
    void BindControl(int id, QWidget* control);
    // Radio buttons of a group: the group's value is the checked button's
    // index, -1 none.
    void BindRadioGroup(int id, std::vector<QAbstractButton*> buttons);
    QWidget* GetDlgItem(int id) const;

    // ---- Entries not applied -----------------------------------------------------
    // The page's entries as they stand now are the ones its document gave it
    // (or took on Apply).
    void NoteEntriesFilled();
    // What the user typed, ticked or chose since then and has not applied.
    bool HasUnappliedEntries() const;

    // ---- SetupPage --------------------------------------------------------------
    unsigned GetDialogId() const override { return m_nTemplateId; }
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    int GetValue(int id) const override;
    void SetValue(int id, int value) override;
    void ResetItems(int id) override;
    int AddItem(int id, const std::string& text, uintptr_t data = 0) override;
    int GetItemCount(int id) const override;
    std::string GetItemText(int id, int index) const override;
    uintptr_t GetItemData(int id, int index) const override;
    void Enable(int id, bool enable) override;
    void Show(int id, bool show) override;

signals:
    void applied();
    // The page's command states changed at once (its selection moved): the
    // view updates its toolbar now rather than at the next idle pass.
    void commandStatesChanged();

protected:
    // After the document filled the page: states of dependent controls.
    virtual void OnPageFilled() {}
    // The page's check before the document takes the values; false keeps
    // them (the page has shown its message).
    virtual bool CheckValues() { return true; }
    void keyPressEvent(QKeyEvent* e) override;
    // From now on the values of ids without a control of their own (ids
    // from 1000) are kept beside the controls.
    void KeepFieldsBesideControls();

private:
    // Where the values of an id without a control are kept; null when the
    // id has a control or the page keeps no fields.
    SetupPage* FieldFor(int id) const;

    CJyDocument* m_pDocument = nullptr;
    bool m_bInitialised = false;
    unsigned m_nTemplateId;
    std::map<int, QWidget*> m_controls;
    std::map<int, std::vector<QAbstractButton*>> m_radioGroups;
    std::unique_ptr<MemorySetupPage> m_fields;
    // The entries' values as last filled; none before the first fill.
    std::optional<std::string> m_filledEntries;
    std::string Entries() const;
};
