/*
 * Fills a pane with the theme names found on disk and thumbnails of the gallery's designer
 * buttons. Set-up runs once, from a zero timer or from the first update, whichever first finds a
 * document. Afterwards OnUpdate keeps the combo on the current panel's theme and reloads the
 * thumbnails when the hint carries the theme flag. A choice in the combo goes the other way, to
 * the document, and is undone on screen if the document refuses it.
 */
#include "panel/ui/CPV20ThemeView.h"

#include "model/AppGlobals.h"
#include "model/CUpdateHint.h"
#include "model/Galleries.h"
#include "model/ui/CButtonView.h"
#include "model/ui/CImageListCtrl.h"
#include "panel/CPV20Doc.h"
#include "panel/PV20PaneRules.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

IMPLEMENT_DYNCREATE(CPV20ThemeView, CView)

namespace {
constexpr int kThumb = 32;
} // namespace

CPV20ThemeView::CPV20ThemeView(QWidget* parent) : QWidget(parent)
{
    setObjectName("PV20ThemeView");
    m_label = new QLabel("Theme:", this);
    m_label->setObjectName("static254");
    m_combo = new QComboBox(this);
    m_combo->setObjectName("combo134");
    m_list = new CImageListCtrl(this);
    m_list->setObjectName("list197");
    m_list->setDragEnabled(true);
    m_list->onBeginDrag = [this](uintptr_t data) { OnBeginDrag(data); };
    // activated comes from the user's choices and not from setCurrentIndex, so ShowCurrentTheme
    // can move the selection without starting a theme change.
    connect(m_combo, &QComboBox::activated, this, [this](int) { OnSelectTheme(); });
    // The initial update once the view belongs to its document.
    QTimer::singleShot(0, this, [this] { OnInitialUpdate(); });
}

// The list is a child widget and outlives this destructor's body: QWidget deletes it later, when
// this class's part is gone. The callback holds this, so it is cleared first.
CPV20ThemeView::~CPV20ThemeView() { m_list->onBeginDrag = nullptr; }

void CPV20ThemeView::OnInitialUpdate()
{
    // Without a document the flag stays false, so a later OnUpdate tries again. Once it is set,
    // the timer's call does nothing.
    if (m_bInitialised || m_bClosing || !GetDocument()) return;
    m_bInitialised = true;
    m_combo->clear();
    // Listed where they are: the program's current folder stays as it is.
    const QDir folder(ToQString(Paths::Join(g_strRootDir, "PV20/Themes")));
    std::vector<std::string> files;
    for (const QString& f : folder.entryList({"*.thm"}, QDir::Files, QDir::Name)) files.push_back(FromQString(f));
    const std::vector<std::string> names = PV20ThemeNames(files);
    for (const std::string& n : names) m_combo->addItem(ToQString(n));
    ShowCurrentTheme();
    RefreshButtons();
    OnSize(width(), height());
}

void CPV20ThemeView::RefreshButtons()
{
    CProgressScope progress(50, "Refresh Buttons", "Refreshing Buttons...");
    // Repainting is held back until the list is filled, so it is not redrawn for each thumbnail
    // added.
    m_list->setUpdatesEnabled(false);
    const int count = g_panelGallery.GetImageCount();
    // count covers the whole gallery and is an upper bound: the loop below skips empty entries and
    // images that are not the designer's.
    m_list->SetImageSize(count, kThumb, kThumb);
    progress.Step();
    for (int i = 0; i < count; ++i) {
        progress.SetProgress(i, count);
        const CBtnGalleryImage* image = g_panelGallery.GetImageAt(i);
        // The image id goes in as the item's data, from which OnBeginDrag starts the drag.
        if (image && PV20IsDesignerImage(image->m_dwId)) m_list->AddImage(*image, image->GetName(), image->m_dwId, true);
    }
    m_list->setUpdatesEnabled(true);
}

void CPV20ThemeView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    if (m_bClosing) return;
    if (!m_bInitialised) return OnInitialUpdate();
    // Another panel chosen, or its theme changed: the list names its theme.
    ShowCurrentTheme();
    if (HintFlags(pHint) & PV20_HINT_THEME) RefreshButtons();
}

// Compares by PV20SameTheme and not by plain text. With no panel, or a theme that is not in the
// folder, shown stays -1 and the combo goes blank.
void CPV20ThemeView::ShowCurrentTheme()
{
    auto* doc = dynamic_cast<CPV20Doc*>(GetDocument());
    const CPV20Panel* panel = doc ? doc->GetCurrentPanel() : nullptr;
    int shown = -1;
    for (int i = 0; panel && i < m_combo->count(); ++i)
        if (PV20SameTheme(FromQString(m_combo->itemText(i)), panel->m_strThemeName)) shown = i;
    if (m_combo->currentIndex() != shown) m_combo->setCurrentIndex(shown);
}

// An empty choice or a missing panel is ignored. On success nothing is redrawn here; the
// thumbnails follow when OnUpdate receives the theme hint.
void CPV20ThemeView::OnSelectTheme()
{
    auto* doc = dynamic_cast<CPV20Doc*>(GetDocument());
    const std::string theme = FromQString(m_combo->currentText());
    if (m_bClosing || !doc || theme.empty() || !doc->GetCurrentPanel()) return;
    std::string why;
    if (doc->ChangeTheme(theme, &why)) return;
    // A theme file that does not read keeps the theme in use.
    std::string text = Format("Unable to load the theme %s!", theme.c_str());
    if (!why.empty()) text += "\n\n" + why;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // The user's choice has already moved the combo, so it is put back to the theme the panel
    // still has.
    ShowCurrentTheme();
}

void CPV20ThemeView::OnBeginDrag(uintptr_t imageId) { StartGalleryImageDrag(this, uint32_t(imageId)); }

void CPV20ThemeView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnSize(e->size().width(), e->size().height());
}

// The label and combo share a 20-pixel row and the list starts at 30. The limits at 0 keep a small
// pane from giving negative sizes: a width of 200 leaves the combo 155, a width of 30 leaves it 0.
void CPV20ThemeView::OnSize(int w, int h)
{
    m_label->setGeometry(0, 0, 40, 20);
    m_list->setGeometry(0, 30, w, std::max(0, h - 30));
    m_combo->setGeometry(45, 0, std::max(0, w - 45), 20);
}
