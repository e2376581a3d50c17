/*
 * Shows the New Source wizard as a sheet of three pages, while the PV20NewSourceWizard passed in
 * keeps the choices and decides which buttons are on. Each page change goes through GoTo, which
 * fills the page from the wizard and then sets the buttons. Typed names go back to the wizard when
 * the name page is left, whereas template, brand and code set go back as soon as they are picked.
 * On the last page a brand fills the tree of code sets, and the library pane can be driven to add
 * what is missing.
 */
#include "panel/ui/CPV20NSWSheet.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "library/ui/CCmdLibView.h"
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

#include <tuple>

namespace {
// Each tree row carries its index into CodeSets() and its index into that set's commands. A
// model's own row has -1 as command: the first command of the third model is stored as 2 and 0,
// the model itself as 2 and -1.
constexpr int kModelRole = Qt::UserRole + 1;
constexpr int kCommandRole = Qt::UserRole + 2;

// The windows take the document's wizard command over when they start.
const bool kWizardInstalled = (CPV20Doc::s_runNewSourceWizard = RunNewSourceWizard, true);
} // namespace

// Indexed by the page number given to GoTo, so the order here has to match both the page constants
// and the order in which the pages are added.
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

    // Comes after AddButtons, because a change of row in the template list calls SetButtons, which
    // needs the buttons. The list is filled in the order of Templates(), since the row number is
    // what SelectTemplate receives.
    m_wizard.LoadTemplates(g_strPV20SourceTemplateDir);
    for (const SourceTemplateEntry& t : m_wizard.Templates()) m_templates->addItem(ToQString(t.title));
    m_templates->setCurrentRow(-1);
    // Wide enough for every page's caption, so that the sheet keeps its width.
    for (const char* caption : kCaptions) {
        setWindowTitle(caption);
        KeepCaptionWhole(this);
    }
    // Also replaces the last caption left in the title by the measuring loop.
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
    // On a library without a code set of the type: what is missing, and
    // the library pane's own steps to make it without leaving the wizard.
    m_missing = new QLabel(page);
    m_missing->setObjectName("missing");
    m_missing->setWordWrap(true);
    m_missing->setFrameShape(QFrame::StyledPanel);
    l->addWidget(m_missing);
    auto* steps = new QHBoxLayout;
    steps->addStretch();
    for (auto [button, text, id] : {std::tuple{&m_newBrand, "New Brand...", unsigned(ID_LIB_NEW_BRAND)},
                                    std::tuple{&m_newComponent, "New Component...", unsigned(ID_LIB_NEW_COMPONENT)},
                                    std::tuple{&m_newModel, "New Model...", unsigned(ID_LIB_NEW_MODEL)}}) {
        *button = new QPushButton(text, page);
        steps->addWidget(*button);
        // A plain copy for the lambda, as a structured binding cannot be captured before C++20.
        const unsigned step = id;
        connect(*button, &QPushButton::clicked, this, [this, step] { RunLibraryStep(step); });
    }
    l->addLayout(steps);
    l->addWidget(Text("7) You are done! Click 'Finish'", page));
    connect(m_brands, &QComboBox::activated, this, [this](int) { OnSelectBrand(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelectCodeSet(); });
    connect(m_test, &QPushButton::clicked, this, [this] { OnTestCommand(); });
}

// Takes the WIZB_ bits for what is enabled; what is visible depends on m_current alone. Finish
// takes the place of Next on the code set page, so m_current must be up to date before this is
// called.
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
    // Set first, because SetButtons reads it to choose between Next and Finish.
    m_current = page;
    Stack()->setCurrentIndex(page);
    setWindowTitle(kCaptions[page]);
    switch (page) {
    case pageTemplate:
        SetButtons(m_wizard.TemplatePageButtons());
        break;
    case pageName:
        // The wizard enters the page before its strings are read, so anything it changes in them
        // on entry is what the fields show.
        m_wizard.EnterNamePage();
        m_name->setText(ToQString(m_wizard.m_strName));
        m_description->setText(ToQString(m_wizard.m_strDescription));
        SetButtons(m_wizard.NamePageButtons());
        break;
    case pageCodeSet:
        // Back and Next keep the brand and code set while the type stays.
        if (m_wizard.EnterCodeSetPage()) FillBrands();
        ShowMissing();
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
    // Checked here too, so that a call not made by clicking the button cannot pass a page the
    // wizard holds back.
    if (!NextButton()->isEnabled()) return;
    if (m_current == pageTemplate) {
        m_wizard.LeaveTemplatePage();
        GoTo(pageName);
    } else if (m_current == pageName) {
        // Must precede GoTo: the code set page is entered with the name and description already
        // stored.
        ReadNamePage();
        GoTo(pageCodeSet);
    }
}

void CPV20NSWSheet::OnBack()
{
    // Going back stores the text as well, so an unfinished name is not lost with the page change.
    if (m_current == pageName) ReadNamePage();
    if (m_current > pageTemplate) GoTo(m_current - 1);
}

void CPV20NSWSheet::OnFinish()
{
    if (m_current != pageCodeSet || !FinishButton()->isEnabled()) return;
    // Ends exec() with Accepted, which RunNewSourceWizard reports as true.
    accept();
}

void CPV20NSWSheet::FillBrands()
{
    {
        QSignalBlocker block(m_brands);
        m_brands->clear();
        for (const std::string& b : m_wizard.Brands()) m_brands->addItem(ToQString(b));
        // findText gives -1 for a brand that is not in the list, which leaves the box without a
        // selection.
        m_brands->setCurrentIndex(m_brands->findText(ToQString(m_wizard.Brand())));
    }
    FillTree();
}

void CPV20NSWSheet::FillTree()
{
    // Clearing the tree would otherwise emit currentItemChanged, and OnSelectCodeSet would then
    // overwrite the wizard's choice with -1, -1. Since that handler stays silent, Test is switched
    // off by hand below and the callers set the wizard buttons themselves.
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
    // The wizard changes brand first, because FillTree reads the code sets and ShowMissing the
    // brand from it.
    m_wizard.SelectBrand(FromQString(m_brands->currentText()));
    FillTree();
    ShowMissing();
    SetButtons(m_wizard.CodeSetPageButtons());
}

void CPV20NSWSheet::OnSelectCodeSet()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // No current row is passed on as -1, -1; a model row gives its index and -1, a command row
    // both indexes.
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

// Finds the pane among the views of the wizard's document. Null without a document or without such
// a view, so callers have to check.
CCmdLibView* CPV20NSWSheet::LibraryPane() const
{
    if (!m_wizard.m_pDocument) return nullptr;
    for (CView* view : m_wizard.m_pDocument->GetViews())
        if (auto* pane = dynamic_cast<CCmdLibView*>(view)) return pane;
    return nullptr;
}

void CPV20NSWSheet::ShowMissing()
{
    CCmdLibView* pane = LibraryPane();
    const std::string paneBrand = pane ? pane->Browser().CurrentBrand() : std::string();
    const std::string text = m_wizard.MissingText(paneBrand);
    m_missing->setText(ToQString(text));
    // The explanation shows whenever there is one, but the step buttons also need a pane that is
    // ready to carry the steps out.
    const bool missing = !text.empty() && pane && pane->Browser().IsReady();
    m_missing->setVisible(!text.empty());
    for (QPushButton* b : {m_newBrand, m_newComponent, m_newModel}) b->setVisible(missing);
    // A component can go under the page's brand or, failing that, the pane's; a model needs the
    // page's own. With no brand on the page and one in the pane, New Component is on and New Model
    // off.
    m_newComponent->setEnabled(!m_wizard.Brand().empty() || !paneBrand.empty());
    m_newModel->setEnabled(!m_wizard.Brand().empty());
}

// Runs one of the library pane's own commands on behalf of the wizard: brings the pane to the
// right brand and component, executes the command, then reloads the page from the result.
void CPV20NSWSheet::RunLibraryStep(unsigned id)
{
    CCmdLibView* pane = LibraryPane();
    if (!pane) return;
    LibraryBrowser& library = pane->Browser();
    // The steps work on the brand the page shows, or the one the pane shows.
    const std::string brand = m_wizard.Brand();
    // Done before the items are searched, so that they belong to this brand. An empty brand leaves
    // the pane's selection alone.
    if (!brand.empty() && library.CurrentBrand() != brand) library.SelectBrand(brand);
    if (id == ID_LIB_NEW_MODEL) {
        // A model is made under the selected component: this type's.
        const std::string component = m_wizard.ComponentOf(brand);
        for (const auto& rec : library.Items())
            if (rec->kind == LIB_NODE_COMPONENT && rec->component == component) pane->Tree()->SelectItem(rec->item);
        // Reads the selection back instead of relying on the loop: if no component matched, the
        // model command is not run, as it would work on some other item.
        LibraryTreeItem* sel = library.GetSelectedItem();
        if (!sel || sel->kind != LIB_NODE_COMPONENT || sel->component != component) return;
    }
    // A component made from here is proposed as of the wizard's type.
    const auto ask = library.chooseComponentType;
    const uint8_t type = m_wizard.ComponentType();
    // Wraps the pane's question for this one call. The type is filled in first, so an existing
    // question starts from it and may still change it; without one, the wizard's type is taken as
    // it is.
    if (id == ID_LIB_NEW_COMPONENT)
        library.chooseComponentType = [ask, type](const std::string& component, uint8_t& chosen) {
            chosen = type;
            return !ask || ask(component, chosen);
        };
    pane->Execute(id);
    // Put back right after the command, or the pane would go on proposing this wizard's type for
    // later components.
    library.chooseComponentType = ask;
    // What was made shows at once.
    m_wizard.ReloadBrands(library.CurrentBrand().empty() ? brand : library.CurrentBrand());
    FillBrands();
    ShowMissing();
    SetButtons(m_wizard.CodeSetPageButtons());
}

// Blocks until the sheet closes. The wizard is filled in place through the reference, so after
// true the caller reads the choices from the same object.
bool RunNewSourceWizard(PV20NewSourceWizard& wizard)
{
    CPV20NSWSheet sheet(wizard, CMainFrame::Instance());
    return sheet.exec() == QDialog::Accepted;
}
