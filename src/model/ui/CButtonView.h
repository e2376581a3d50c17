#pragma once
// The key-image gallery view: a caption over the thumbnail list that the
// document fills with the images fitting the current key. A double click
// gives the key that image; a drag carries the image id to a drop target.
#include "model/ui/CImageListCtrl.h"
#include "platform/doc/CView.h"
#include "platform/ui/WaitingWindow.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QMimeData;

// The drag format of gallery images.
inline constexpr const char* kThemeImageFormat = "CThemeImageSerialize";

// Data of a gallery-image drag: the format with the image id (4 bytes, low
// byte first), so that a drop target need not look anywhere else.
QMimeData* CreateGalleryImageDragData(uint32_t imageId);
// The image id of such data; false when it is not a gallery-image drag.
bool ReadGalleryImageDragData(const QMimeData* data, uint32_t& imageId);

// Drags a gallery image (copy only) from `source`: the program clipboard
// takes the drag record, the drag's data the id as well. Every gallery view
// starts its drags here.
void StartGalleryImageDrag(QWidget* source, uint32_t imageId);

enum : int {
    IDD_BUTTON_VIEW = 13,
    IDC_BUTTON_VIEW_COMBO = 107,
    IDC_BUTTON_VIEW_IMAGES = 195,
    IDC_BUTTON_VIEW_CAPTION = 231,
    IDC_BUTTON_VIEW_THEME = 232,
};

class CButtonView : public QWidget, public CView, public WaitingWindow {
    Q_OBJECT
    DECLARE_DYNCREATE(CButtonView)
public:
    explicit CButtonView(QWidget* parent = nullptr);
    ~CButtonView() override;

    void OnInitialUpdate();
    // A hint with bit 0 set asks the document to refill the list.
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override;
    // No images and open again, as a new pane is before its document fills it.
    void RefillAsNew();
    // No image of the closed project's gallery stays.
    void LetGoOfDocument() override;
    void RefillWhenTakenBack(CDocument&) override { RefillAsNew(); }

    // The item data of the focused item goes to the document.
    void OnDblclkImageList();
    // Starts the drag of an image id (copy only).
    void OnBegindragImageList(uint32_t imageId);

    CImageListCtrl& GetImageList() { return *m_list; }
    QLabel& GetCaption() { return *m_caption; }

    static constexpr int kCaptionHeight = 30;
    static constexpr int kListTop = 35;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnSize(int width, int height);

    QComboBox* m_combo;
    QLabel* m_caption;
    QLabel* m_theme;
    CImageListCtrl* m_list;
    bool m_bClosing = false;
};
