#pragma once
// The new-source wizard: a source template, the source's name and
// description, and a code set of the command library whose commands can be
// tried on the connected unit. Its decisions are PV20NewSourceWizard's;
// every page shows its own caption. Controls are named "id<control id>",
// pages "page<dialog id>".
#include "panel/PV20NewSource.h"

#include <QDialog>

class CClickSelectTree;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;

class CPV20NSWSheet : public QDialog {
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
    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }

    static const char* const kCaptions[3];

private:
    void BuildTemplatePage();
    void BuildNamePage();
    void BuildCodeSetPage();
    void GoTo(int page);
    void OnNext();
    void OnBack();
    void OnFinish();
    void OnSelectBrand();
    void OnSelectCodeSet();
    void OnTestCommand();
    void FillBrands();
    void FillTree();
    void ReadNamePage();
    void SetButtons(unsigned buttons);

    PV20NewSourceWizard& m_wizard;
    QStackedWidget* m_stack = nullptr;
    int m_current = pageTemplate;
    QListWidget* m_templates = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_brands = nullptr;
    CClickSelectTree* m_tree = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The wizard, modal over the main window, on the source template folder;
// true when it ended with Finish.
bool RunNewSourceWizard(PV20NewSourceWizard& wizard);
