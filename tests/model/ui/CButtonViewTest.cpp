// Also tests CColorComboBox and CImageListCtrl.
#include "model/CImage.h"
#include "model/CJyDocument.h"
#include "model/ui/CButtonView.h"
#include "model/ui/CColorComboBox.h"
#include "model/ui/CImageListCtrl.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

namespace {

// A 4 x 2 image: left half red, right half blue.
void MakeImage(CImage& img)
{
    // Pixels are 0xAARRGGBB: the bitmap starts opaque red, and the loop turns columns 2 and 3
    // blue.
    CArgbBitmap bmp(4, 2, 0xFFFF0000u);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) bmp.SetPixel(x, y, 0xFF0000FFu);
    // ASSERT_TRUE returns from this helper alone, so after a failure the calling test still runs
    // on.
    ASSERT_TRUE(img.SetFromGdiplusBitmap(bmp, kOpaqueMagenta));
}

TEST(Widgets, ColorComboBoxTable)
{
    CColorComboBox box;
    ASSERT_EQ(box.count(), 16);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(3).toStdString(), "Dark Yellow");
    EXPECT_EQ(box.GetSelectedColor(), 0x000000u);
    // Box colours are 0x00BBGGRR, so 0xFF0000 is blue; the grab below finds it as qRgb(0, 0, 255).
    box.SelectColor(0xFF0000);
    EXPECT_EQ(box.currentIndex(), 12);   // "Blue"
    EXPECT_EQ(box.GetSelectedColor(), 0xFF0000u);
    // A colour outside the table leaves the selection at 12 instead of clearing it.
    box.SelectColor(0x123456);           // not in the table
    EXPECT_EQ(box.currentIndex(), 12);
    // The closed box draws the selected colour's swatch.
    box.resize(150, 24);
    QImage shot = box.grab().toImage();
    bool blue = false;
    // Row 12 is the middle of the 24-pixel box; scanning for a blue pixel avoids relying on the
    // style's frame width.
    for (int x = 0; x < 50 && !blue; ++x) blue = shot.pixel(x, 12) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);
    // With no selection the colour is 0, the same as for black at index 0, so the colour alone
    // cannot tell the two apart.
    box.setCurrentIndex(-1);
    EXPECT_EQ(box.GetSelectedColor(), 0u);
}

TEST(Widgets, ColorItemDrawsSwatchInTheLeftThird)
{
    QImage canvas(90, 20, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPalette pal;
    pal.setColor(QPalette::Base, Qt::white);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter p(&canvas);
        CColorItemDelegate::DrawItem(&p, QRect(0, 0, 90, 20), 0x0000FF, QStringLiteral("Red"), false, false, true, pal);
    }
    QRect sw = CColorItemDelegate::SwatchRect(QRect(0, 0, 90, 20));
    // A third of 90 is 30; a margin of 2 on each side leaves 26 wide, and 20 high leaves 16.
    EXPECT_EQ(sw, QRect(2, 2, 26, 16));
    EXPECT_EQ(canvas.pixel(10, 10), qRgb(255, 0, 0));    // swatch colour
    EXPECT_EQ(canvas.pixel(2, 10), qRgb(0, 0, 0));       // black frame
    EXPECT_EQ(canvas.pixel(1, 10), qRgb(255, 255, 255)); // window ground
}

TEST(Widgets, ImageListThumbnails)
{
    CImageListCtrl list;
    EXPECT_EQ(list.GetThumbWidth(), -1);
    list.SetImageSize(3, 8, 8);
    CImage img;
    MakeImage(img);
    EXPECT_EQ(list.AddImage(img, "RED BLUE", 0x20011, true), 0);
    EXPECT_EQ(list.AddImage(img, "AGAIN", 0x20012, false), 1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.GetItemData(1), 0x20012u);
    EXPECT_EQ(list.item(0)->text().toStdString(), "RED BLUE");
    QImage thumb = list.item(0)->icon().pixmap(8, 8).toImage();
    // The 4 x 2 picture is doubled to 8 x 4 and centred, filling rows 2 to 5: row 1 is ground, row
    // 3 picture.
    EXPECT_EQ(thumb.pixel(0, 1), qRgb(255, 255, 255));   // white above the fitted 8 x 4 picture
    EXPECT_EQ(thumb.pixel(0, 3), qRgb(255, 0, 0));
    // Setting a size empties the list, so the size has to be set before images are added.
    list.SetImageSize(0, 16, 16);
    EXPECT_EQ(list.count(), 0);
}

// Counts gallery fills and records the ids applied, so the test can see what the view asks of its
// document.
class GalleryDoc : public CJyDocument {
public:
    void FillImageGallery(ImageListSink* gallery) override
    {
        ++fills;
        CImage img;
        MakeImage(img);
        gallery->SetImageSize(1, 24, 24);
        gallery->AddImage(img, "KEY", 0x20042, false);
        gallery->SetShownGroup(0x20000);
    }
    void ApplyGalleryImage(uint32_t id) override { applied.push_back(id); }
    int fills = 0;
    std::vector<uint32_t> applied;
};

TEST(Widgets, ButtonViewAsksTheDocument)
{
    FakeServices fakes;
    GalleryDoc doc;
    CButtonView view;
    doc.AddView(&view);
    view.resize(200, 300);
    view.show();
    EXPECT_TRUE(view.GetCaption().text().startsWith("1) Double-click Icon"));
    // The caption takes the top 35 pixels, leaving 300 - 35 = 265 for the list.
    EXPECT_EQ(view.GetImageList().geometry(), QRect(0, 35, 200, 265));
    EXPECT_EQ(view.GetImageList().GetShownGroup(), -1);

    CUpdateHint other(HINT_STRUCTURE);
    doc.UpdateAllViews(nullptr, 0, &other);
    doc.UpdateAllViews(nullptr, 0, nullptr);
    EXPECT_EQ(doc.fills, 0);
    // Neither the structure hint nor a null hint filled the gallery; HINT_CURRENT does.
    CUpdateHint current(HINT_CURRENT);
    doc.UpdateAllViews(nullptr, 0, &current);
    EXPECT_EQ(doc.fills, 1);
    ASSERT_EQ(view.GetImageList().count(), 1);
    EXPECT_EQ(view.GetImageList().GetShownGroup(), 0x20000);

    view.OnDblclkImageList();                 // no focused item yet
    EXPECT_TRUE(doc.applied.empty());
    view.GetImageList().setCurrentRow(0);
    view.OnDblclkImageList();
    EXPECT_EQ(doc.applied, std::vector<uint32_t>{0x20042});
    // The view is destroyed before the document, so it is taken off the document's list while both
    // still exist.
    doc.RemoveView(&view);
}

TEST(Widgets, DragCarriesTheImageId)
{
    std::unique_ptr<QMimeData> data(CreateGalleryImageDragData(0x10026));
    EXPECT_TRUE(data->hasFormat("CThemeImageSerialize"));
    // The id travels as four bytes, lowest first: 0x10026 becomes 26 00 01 00. The length is given
    // because the zero byte would otherwise end the literal early.
    EXPECT_EQ(data->data("CThemeImageSerialize"), QByteArray("\x26\x00\x01\x00", 4));
    uint32_t id = 0;
    EXPECT_TRUE(ReadGalleryImageDragData(data.get(), id));
    EXPECT_EQ(id, 0x10026u);
    QMimeData other;
    other.setText("x");
    EXPECT_FALSE(ReadGalleryImageDragData(&other, id));
}

} // namespace
