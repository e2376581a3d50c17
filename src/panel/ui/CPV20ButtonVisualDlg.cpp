#include "panel/ui/CPV20ButtonVisualDlg.h"

#include "model/CUpdateHint.h"
#include "model/ui/CColorComboBox.h"
#include "panel/CPV20Doc.h"
#include "platform/doc/CView.h"
#include "platform/text/Text.h"
#include "shell/ui/CMainFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>

IMPLEMENT_DYNCREATE(CPV20ButtonVisualDlg, CTabbedChildDlg)

std::vector<FontFamilyInfo> (*CPV20ButtonVisualDlg::s_fontFamilies)(size_t) = InstalledFontFamilies;

CPV20ButtonVisualDlg::CPV20ButtonVisualDlg()
    : CTabbedChildDlg(IDD_PV20_BUTTON_VISUAL, nullptr), m_visual([this] { return Doc(); })
{
    auto* group = new QGroupBox("Label", this);
    auto* grid = new QGridLayout(group);
    m_text = new QLineEdit(group);
    m_text->setMaxLength(int(kMaxLabel));
    m_fonts = new QComboBox(group);
    m_sizes = new QComboBox(group);
    m_colours = new CColorComboBox(group);
    grid->addWidget(new QLabel("Text", group), 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(new QLabel("Font", group), 1, 0);
    grid->addWidget(m_fonts, 1, 1);
    grid->addWidget(new QLabel("Size", group), 2, 0);
    grid->addWidget(m_sizes, 2, 1);
    grid->addWidget(new QLabel("Color", group), 3, 0);
    grid->addWidget(m_colours, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    BindControl(IDC_PV20_LABEL_TEXT, m_text);
    BindControl(IDC_PV20_FONT_LIST, m_fonts);
    BindControl(IDC_PV20_SIZE_LIST, m_sizes);
    BindControl(IDC_PV20_COLOR, m_colours);

    // textEdited and activated come from the user only, never from the
    // page filling its controls.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& t) { OnChangeText(t); });
    connect(m_colours, &QComboBox::activated, this, [this](int) { OnSelectColor(); });
    connect(m_sizes, &QComboBox::activated, this, [this](int i) { OnSelectSize(i); });
    connect(m_fonts, &QComboBox::activated, this, [this](int i) { OnSelectFont(i); });
    m_visual.AddCommandsTo(*this);
}

CPV20Doc* CPV20ButtonVisualDlg::Doc() const
{
    // The window's own document: it is cleared when the project closes, while
    // the page may outlive it until its frame goes.
    if (auto* view = dynamic_cast<CView*>(parentWidget())) return dynamic_cast<CPV20Doc*>(view->GetDocument());
    return dynamic_cast<CPV20Doc*>(GetDocument());
}

bool CPV20ButtonVisualDlg::OnInitDialog()
{
    m_fontNames = UsableFontNames(s_fontFamilies ? s_fontFamilies(kMaxFontFamilies) : std::vector<FontFamilyInfo>{});
    {
        QSignalBlocker block(m_fonts);
        m_fonts->clear();
        for (const std::string& name : m_fontNames) m_fonts->addItem(ToQString(name));
    }
    {
        QSignalBlocker block(m_sizes);
        m_sizes->clear();
        for (const std::string& size : SizeListTexts()) m_sizes->addItem(ToQString(size));
        m_sizes->setCurrentIndex(-1);
    }
    m_colours->setCurrentIndex(-1);
    const bool ok = CTabbedChildDlg::OnInitDialog();
    Refresh();
    return ok;
}

void CPV20ButtonVisualDlg::ClearAsNew()
{
    CTabbedChildDlg::ClearAsNew();
    {
        QSignalBlocker block(m_fonts);
        m_fonts->setCurrentIndex(m_fontNames.empty() ? -1 : 0);
    }
    Refresh();
}

void CPV20ButtonVisualDlg::OnUpdate(CView*, intptr_t, CObject*)
{
    // Every update: the selection also goes with a tree click or a cut,
    // whose updates do not say that a button changed.
    Refresh();
}

bool CPV20ButtonVisualDlg::ShowsSelectedButton()
{
    if (m_pShown && m_pShown == m_visual.Selected()) return true;
    // What the user typed was meant for a button that is no longer selected.
    Refresh();
    return false;
}

void CPV20ButtonVisualDlg::Refresh()
{
    // The toolbar follows the selection, not the idle pass of the main window.
    if (CMainFrame* main = CMainFrame::Instance())
        for (unsigned id : {ID_PV20_CENTER_LABEL, ID_PV20_BOLD, ID_PV20_ITALIC, ID_PV20_UNDERLINE})
            main->Router().UpdateAction(id);
    const ButtonVisualState s = m_visual.State();
    m_pShown = s.selected ? m_visual.Selected() : nullptr;
    QSignalBlocker b1(m_text), b2(m_fonts), b3(m_sizes), b4(m_colours);
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_fonts, m_sizes, m_colours}) w->setEnabled(s.selected);
    if (!s.selected) {
        // The font list keeps its entry; nothing else stays from the last button.
        m_colours->setCurrentIndex(-1);
        m_sizes->setCurrentIndex(-1);
        m_text->clear();
        return;
    }
    m_colours->setCurrentIndex(-1);
    m_colours->SelectColor(s.colour);
    m_sizes->setCurrentIndex(s.sizeIndex);
    m_fonts->setCurrentIndex(FindFontEntry(m_fontNames, s.face));
    if (m_text->text() != ToQString(s.label)) m_text->setText(ToQString(s.label));
}

void CPV20ButtonVisualDlg::OnChangeText(const QString& text)
{
    if (ShowsSelectedButton()) m_visual.SetText(FromQString(text));
}

void CPV20ButtonVisualDlg::OnSelectColor()
{
    if (ShowsSelectedButton()) m_visual.SetColour(m_colours->GetSelectedColor());
}

void CPV20ButtonVisualDlg::OnSelectSize(int index)
{
    if (ShowsSelectedButton()) m_visual.SetSizeIndex(index);
}

void CPV20ButtonVisualDlg::OnSelectFont(int index)
{
    if (!ShowsSelectedButton()) return;
    if (index >= 0 && size_t(index) < m_fontNames.size()) m_visual.SetFace(m_fontNames[size_t(index)]);
}
