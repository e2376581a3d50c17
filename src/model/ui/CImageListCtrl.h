#pragma once
// The thumbnail list of the image gallery views: every image rendered into a
// thumbnail of one size on a white ground, with a label and item data.
#include "platform/doc/ImageListSink.h"
#include "platform/gfx/GdiTypes.h"

#include <QListWidget>

#include <functional>

class CImageListCtrl : public QListWidget, public ImageListSink {
    Q_OBJECT
public:
    explicit CImageListCtrl(QWidget* parent = nullptr);

    // Empties the list and sets the thumbnail size.
    void SetImageSize(int initialCount, int width, int height) override;
    // The item's index; -1 when the thumbnail cannot be made.
    int AddImage(const CImage& image, const std::string& label, uintptr_t data, bool fit) override;

    int GetThumbWidth() const { return m_nThumbWidth; }
    int GetThumbHeight() const { return m_nThumbHeight; }
    uintptr_t GetItemData(int index) const;
    // The focused item's data; false when no item has the focus.
    bool GetFocusedItemData(uintptr_t& data) const;

    // Called with the dragged item's data when a drag begins in the list.
    std::function<void(uintptr_t data)> onBeginDrag;

    static constexpr ARGB kBackground = kOpaqueWhite;
    static constexpr int kDataRole = Qt::UserRole + 1;

protected:
    void startDrag(Qt::DropActions supported) override;

private:
    int m_nThumbWidth = -1;
    int m_nThumbHeight = -1;
    // Every item's cell: the thumbnail over the widest label, whole.
    QSize m_cell;
};
