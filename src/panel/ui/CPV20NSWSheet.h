#pragma once
// The new-source wizard: a source template, the source's name and
// description, and a code set of the command library whose commands can be
// tried on the connected unit. Its decisions are PV20NewSourceWizard's;
// every page shows its own caption.
#include "panel/PV20NewSource.h"
#include "platform/ui/CWizardSheet.h"

class CCmdLibView;
class CClickSelectTree;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidgetItem;

class CPV20NSWSheet : public CWizardSheet {
    Q_OBJECT
public:
    CPV20NSWSheet(PV20NewSourceWizard& wizard, QWidget* parent = nullptr);

    enum Page { pageTemplate, pageName, pageCodeSet };
    int CurrentPage() const { return m_current; }
    PV20NewSourceWizard& Wizard() { return m_wizard; }

    QListWidget* TemplateList() const { return m_templates; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QComboBox* BrandList() const { return m_brands; }
    CClickSelectTree* CodeSetTree() const { return m_tree; }
    QPushButton* TestButton() const { return m_test; }
    // What the code-set page lacks, and the library pane's steps that add it.
    QLabel* MissingLabel() const { return m_missing; }
    QPushButton* NewBrandButton() const { return m_newBrand; }
    QPushButton* NewComponentButton() const { return m_newComponent; }
    QPushButton* NewModelButton() const { return m_newModel; }

    static const char* const kCaptions[3];

private:
    void BuildTemplatePage();
    void BuildNamePage();
    void BuildCodeSetPage();
    void GoTo(int page);
    void OnNext() override;
    void OnBack() override;
    void OnFinish() override;
    void OnSelectBrand();
    void OnSelectCodeSet();
    void OnTestCommand();
    void FillBrands();
    void FillTree();
    void ReadNamePage();
    void SetButtons(unsigned buttons);
    CCmdLibView* LibraryPane() const;
    void RunLibraryStep(unsigned id);
    void ShowMissing();

    PV20NewSourceWizard& m_wizard;
    int m_current = pageTemplate;
    QListWidget* m_templates = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_brands = nullptr;
    CClickSelectTree* m_tree = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_missing = nullptr;
    QPushButton* m_newBrand = nullptr;
    QPushButton* m_newComponent = nullptr;
    QPushButton* m_newModel = nullptr;
};

// The wizard, modal over the main window, on the source template folder;
// true when it ended with Finish.
bool RunNewSourceWizard(PV20NewSourceWizard& wizard);
