/*
 * Shows the gallery of key images and passes the user's choice on, a double click to the document
 * and a drag to a drop target. The document fills the list when an update hint reports a new
 * current key. Once the document closes, m_bClosing shuts out updates and double clicks until
 * RefillAsNew opens the view again.
 */
#include "model/ui/CButtonView.h"

#include "model/CJyDocument.h"
#include "model/AppClipboard.h"
#include "model/CUpdateHint.h"

#include <QComboBox>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>

IMPLEMENT_DYNCREATE(CButtonView, CView)

QMimeData* CreateGalleryImageDragData(uint32_t imageId)
{
    auto* data = new QMimeData;
    QByteArray bytes;
    // The shift fixes the byte order whatever the machine's own: id 0x01020304 is stored as 04 03
    // 02 01.
    for (int i = 0; i < 4; ++i) bytes.append(char((imageId >> (8 * i)) & 0xFF));
    data->setData(QString::fromLatin1(kThemeImageFormat), bytes);
    return data;
}

bool ReadGalleryImageDragData(const QMimeData* data, uint32_t& imageId)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kThemeImageFormat))) return false;
    QByteArray bytes = data->data(QString::fromLatin1(kThemeImageFormat));
    // Any length but four bytes is refused before imageId is touched.
    if (bytes.size() != 4) return false;
    imageId = 0;
    // The cast to uint8_t stops sign extension: a byte 0x80 in a signed char would otherwise set
    // all the higher bits of the id as well.
    for (int i = 0; i < 4; ++i) imageId |= uint32_t(uint8_t(bytes[i])) << (8 * i);
    return true;
}

CButtonView::CButtonView(QWidget* parent) : QWidget(parent)
{
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("combo107"));
    m_caption = new QLabel(QStringLiteral("1) Double-click Icon to assign\n    it to the selected key"), this);
    m_caption->setObjectName(QStringLiteral("static231"));
    m_theme = new QLabel(QStringLiteral("Theme:"), this);
    m_theme->setObjectName(QStringLiteral("static232"));
    m_list = new CImageListCtrl(this);
    m_list->setObjectName(QStringLiteral("list195"));
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnDblclkImageList(); });
    m_list->onBeginDrag = [this](uintptr_t data) { OnBegindragImageList(uint32_t(data)); };
    OnInitialUpdate();
}

CButtonView::~CButtonView()
{
    // The list is a child widget and is deleted only later, by the QWidget base; its callback
    // captures this view and must not outlive it.
    m_list->onBeginDrag = nullptr;
}

void CButtonView::OnInitialUpdate()
{
    m_combo->hide();
    m_theme->hide();
    // Lays the children out at the current size without waiting for a resize event.
    OnSize(width(), height());
}

void CButtonView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    OnSize(e->size().width(), e->size().height());
}

void CButtonView::OnSize(int w, int h)
{
    m_caption->setGeometry(0, 0, w, kCaptionHeight);
    // The list fills the view below the caption's gap.
    m_list->setGeometry(0, kListTop, w, std::max(0, h - kListTop));
}

void CButtonView::OnUpdate(CView*, intptr_t, CObject* pHint)
{
    if (m_bClosing) return;
    if (!(HintFlags(pHint) & HINT_CURRENT)) return;
    // A document of another type fails the cast and leaves the list as it is.
    if (auto* doc = dynamic_cast<CJyDocument*>(GetDocument())) doc->FillImageGallery(m_list);
}

void CButtonView::OnDocumentClosing()
{
    m_bClosing = true;
}

void CButtonView::LetGoOfDocument()
{
    m_bClosing = true;
    m_list->clear();
    // The fill hooks fill only a list that shows another group.
    m_list->SetShownGroup(-1);
}

void CButtonView::RefillAsNew()
{
    m_bClosing = false;
    m_list->clear();
    // Together with the cleared list this makes the next fill a real one, even for the group shown
    // before.
    m_list->SetShownGroup(-1);
    // An invalid size takes back the thumbnail size of the last fill and returns to the style's
    // default.
    m_list->setIconSize(QSize());
    OnInitialUpdate();
}

void CButtonView::OnDblclkImageList()
{
    uintptr_t data = 0;
    // The focus test matters because a data value of 0 alone could not tell an image from no item.
    if (m_bClosing || !m_list->GetFocusedItemData(data)) return;
    if (auto* doc = dynamic_cast<CJyDocument*>(GetDocument())) doc->ApplyGalleryImage(uint32_t(data));
}

void CButtonView::OnBegindragImageList(uint32_t imageId) { StartGalleryImageDrag(this, imageId); }

void StartGalleryImageDrag(QWidget* source, uint32_t imageId)
{
    // Drop targets read the id from the program clipboard; the drag's own
    // data carries it too.
    SetGalleryImageDragRecord(imageId);
    // Qt deletes the QDrag itself after the drag, and the drag owns the mime data; neither may be
    // deleted here.
    auto* drag = new QDrag(source);
    drag->setMimeData(CreateGalleryImageDragData(imageId));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}
