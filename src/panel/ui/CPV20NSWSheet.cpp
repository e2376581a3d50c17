#include "panel/ui/CPV20NSWSheet.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "panel/CPV20Doc.h"
#include "platform/text/Text.h"
#include "platform/ui/CHelperDialog.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kModelRole = Qt::UserRole + 1;
constexpr int kCommandRole = Qt::UserRole + 2;

// The windows take the document's wizard command over when they start.
const bool kWizardInstalled = (CPV20Doc::s_runNewSourceWizard = RunNewSourceWizard, true);
} // namespace

const char* const CPV20NSWSheet::kCaptions[3] = {"New Source Wizard: Source Template File",
                                                 "New Source Wizard: Source Name",
                                                 "New Source Wizard: IR Code Setup"};

CPV20NSWSheet::CPV20NSWSheet(PV20NewSourceWizard& wizard, QWidget* parent) : CWizardSheet(parent), m_wizard(wizard)
{
    (void)kWizardInstalled;
    BuildTemplatePage();
    BuildNamePage();
    BuildCodeSetPage();
    AddButtons();

    m_wizard.LoadTemplates(g_strPV20SourceTemplateDir);
    for (const SourceTemplateEntry& t : m_wizard.Templates()) m_templates->addItem(ToQString(t.title));
    m_templates->setCurrentRow(-1);
    // Wide enough for every page's caption, so that the sheet keeps its width.
    for (const char* caption : kCaptions) {
        setWindowTitle(caption);
        KeepCaptionWhole(this);
    }
    GoTo(pageTemplate);
}

void CPV20NSWSheet::BuildTemplatePage()
{
    QWidget* page = AddPage(IDD_PV20_NSW_TEMPLATE);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("1) Pick the Source's component type (ex. DVD)", page));
    m_templates = new QListWidget(page);
    NameControl(m_templates, IDC_PV20_NSW_TEMPLATES);
    l->addWidget(m_templates);
    connect(m_templates, &QListWidget::currentRowChanged, this, [this](int row) {
        m_wizard.SelectTemplate(row);
        SetButtons(m_wizard.TemplatePageButtons());
    });
}

void CPV20NSWSheet::BuildNamePage()
{
    QWidget* page = AddPage(IDD_PV20_NSW_NAME);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("2) Enter the name of the new Source. (example DVD)", page));
    l->addWidget(Text("Source Name", page));
    m_name = new QLineEdit(page);
    m_name->setMaxLength(int(kMaxSourceNameChars));
    NameControl(m_name, IDC_PV20_NSW_NAME);
    l->addWidget(m_name);
    l->addWidget(Text("3) Enter a description of the Source.\n    (example Sony DVP-NS900V)", page));
    l->addWidget(Text("Source Description", page));
    m_description = new QLineEdit(page);
    m_description->setMaxLength(int(kMaxSourceNameChars));
    NameControl(m_description, IDC_PV20_NSW_DESCRIPTION);
    l->addWidget(m_description);
    l->addStretch();
}

void CPV20NSWSheet::BuildCodeSetPage()
{
    QWidget* page = AddPage(IDD_PV20_NSW_IR);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("4) Pick the Brand of the Source Component", page));
    auto* row = new QHBoxLayout;
    row->addWidget(Text("Brand:", page));
    m_brands = new QComboBox(page);
    NameControl(m_brands, IDC_PV20_NSW_BRAND);
    row->addWidget(m_brands, 1);
    l->addLayout(row);
    l->addWidget(Text("5) Test specific commands in the available\n    Code Sets to verify proper control", page));
    l->addWidget(Text("6) Choose the Code Set", page));
    m_tree = new CClickSelectTree(page);
    m_tree->setHeaderHidden(true);
    NameControl(m_tree, IDC_PV20_NSW_CODE_SETS);
    l->addWidget(m_tree);
    m_test = new QPushButton("Test Command", page);
    NameControl(m_test, IDC_PV20_NSW_TEST);
    m_test->setEnabled(false);
    l->addWidget(m_test, 0, Qt::AlignRight);
    l->addWidget(Text("7) You are done! Click 'Finish'", page));
    connect(m_brands, &QComboBox::activated, this, [this](int) { OnSelectBrand(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectCodeSet(); });
    connect(m_test, &QPushButton::clicked, this, [this] { OnTestCommand(); });
}

void CPV20NSWSheet::SetButtons(unsigned b)
{
    BackButton()->setEnabled(b & WIZB_BACK);
    NextButton()->setEnabled(b & WIZB_NEXT);
    NextButton()->setVisible(m_current != pageCodeSet);
    FinishButton()->setVisible(m_current == pageCodeSet);
    FinishButton()->setEnabled(b & WIZB_FINISH);
}

void CPV20NSWSheet::GoTo(int page)
{
    m_current = page;
    Stack()->setCurrentIndex(page);
    setWindowTitle(kCaptions[page]);
    switch (page) {
    case pageTemplate:
        SetButtons(m_wizard.TemplatePageButtons());
        break;
    case pageName:
        m_wizard.EnterNamePage();
        m_name->setText(ToQString(m_wizard.m_strName));
        m_description->setText(ToQString(m_wizard.m_strDescription));
        SetButtons(m_wizard.NamePageButtons());
        break;
    case pageCodeSet:
        // Back and Next keep the brand and code set while the type stays.
        if (m_wizard.EnterCodeSetPage()) FillBrands();
        SetButtons(m_wizard.CodeSetPageButtons());
        break;
    }
}

void CPV20NSWSheet::ReadNamePage()
{
    m_wizard.m_strName = FromQString(m_name->text());
    m_wizard.m_strDescription = FromQString(m_description->text());
}

void CPV20NSWSheet::OnNext()
{
    if (!NextButton()->isEnabled()) return;
    if (m_current == pageTemplate) {
        m_wizard.LeaveTemplatePage();
        GoTo(pageName);
    } else if (m_current == pageName) {
        ReadNamePage();
        GoTo(pageCodeSet);
    }
}

void CPV20NSWSheet::OnBack()
{
    if (m_current == pageName) ReadNamePage();
    if (m_current > pageTemplate) GoTo(m_current - 1);
}

void CPV20NSWSheet::OnFinish()
{
    if (m_current != pageCodeSet || !FinishButton()->isEnabled()) return;
    accept();
}

void CPV20NSWSheet::FillBrands()
{
    {
        QSignalBlocker block(m_brands);
        m_brands->clear();
        for (const std::string& b : m_wizard.Brands()) m_brands->addItem(ToQString(b));
        m_brands->setCurrentIndex(m_brands->findText(ToQString(m_wizard.Brand())));
    }
    FillTree();
}

void CPV20NSWSheet::FillTree()
{
    QSignalBlocker block(m_tree);
    m_tree->clear();
    const auto& sets = m_wizard.CodeSets();
    for (size_t m = 0; m < sets.size(); ++m) {
        auto* top = new QTreeWidgetItem(m_tree, QStringList(ToQString(sets[m].model)));
        top->setData(0, kModelRole, int(m));
        top->setData(0, kCommandRole, -1);
        for (size_t c = 0; c < sets[m].commands.size(); ++c) {
            auto* child = new QTreeWidgetItem(top, QStringList(ToQString(sets[m].commands[c].name)));
            child->setData(0, kModelRole, int(m));
            child->setData(0, kCommandRole, int(c));
        }
    }
    m_tree->setCurrentItem(nullptr);
    m_test->setEnabled(false);
}

void CPV20NSWSheet::OnSelectBrand()
{
    m_wizard.SelectBrand(FromQString(m_brands->currentText()));
    FillTree();
    SetButtons(m_wizard.CodeSetPageButtons());
}

void CPV20NSWSheet::OnSelectCodeSet()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) m_wizard.ChooseItem(-1, -1);
    else m_wizard.ChooseItem(item->data(0, kModelRole).toInt(), item->data(0, kCommandRole).toInt());
    m_test->setEnabled(m_wizard.CanTestCommand());
    SetButtons(m_wizard.CodeSetPageButtons());
}

void CPV20NSWSheet::OnTestCommand()
{
    CJyProtocol protocol(&g_comm);
    m_wizard.TestCommand(protocol);
}

bool RunNewSourceWizard(PV20NewSourceWizard& wizard)
{
    CPV20NSWSheet sheet(wizard, CMainFrame::Instance());
    return sheet.exec() == QDialog::Accepted;
}
