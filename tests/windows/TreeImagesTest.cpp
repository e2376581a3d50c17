// The item pictures of the trees and lists: every image a tree of the
// program uses is drawn, each kind looks unlike the others, the strip's
// transparency colour is keyed out, and trees made anew share the pictures.
// Also tests TreeImages.
#include "WindowsTestSupport.h"
#include "panel/ui/CPV20ContentView.h"
#include "platform/doc/CommandIds.h"
#include "platform/ui/CDragListCtrl.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTreeCtrl.h"
#include "support/Pictures.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct StripCase {
    unsigned bitmap;
    QColor key;
    std::vector<int> used;   // the images the trees give their items
};

const QColor kMagenta(255, 0, 255);

const StripCase kStrips[] = {
    {3, Qt::white, {0, 1, 2, 3, 4, 5, 6}},              // library nodes, command kinds, has commands
    {4, kMagenta, {2, 7, 8}},                           // touch-panel source, project, panel
    {5, kMagenta, {0, 1, 2, 3}},                        // keypad controller, zone, Jy-Pad, source
    {6, kMagenta, {0, 1, 2}},                           // adapter, code groups, code group
    {7, kMagenta, {0, 1, 2, 3, 6, 9, 10, 11}},          // unit, zone, Jy-Pad, source, events, expansion, DLVP, VEXA
};

class TreeImages : public ::testing::TestWithParam<StripCase> {
protected:
    void SetUp() override { TestApp(); }
};

TEST_P(TreeImages, EveryUsedImageIsDrawnKeyedAndUnlikeTheOthers)
{
    const StripCase& c = GetParam();
    CTreeCtrl tree;
    ASSERT_TRUE(tree.LoadImageStrip(c.bitmap, c.key));
    std::vector<QImage> pictures;
    for (int image : c.used) {
        HTREEITEM item = tree.InsertItem("item", image, image);
        const QIcon icon = CTreeCtrl::Q(item)->icon(0);
        const int painted = PaintedPixels(icon);
        EXPECT_GT(painted, 40) << "image " << image << " of bitmap " << c.bitmap;
        EXPECT_LT(painted, 256) << "image " << image << ": the key colour is not transparent";
        const QImage picture = Picture(icon);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255) {
                    ASSERT_NE(picture.pixel(x, y) & 0xFFFFFF, c.key.rgb() & 0xFFFFFF) << "image " << image;
                }
        for (size_t i = 0; i < pictures.size(); ++i)
            EXPECT_NE(picture, pictures[i]) << "images " << c.used[i] << " and " << image << " look alike";
        pictures.push_back(picture);
    }
    // An item without an image shows none; one the strip lacks as well.
    EXPECT_TRUE(CTreeCtrl::Q(tree.InsertItem("plain", -1, -1))->icon(0).isNull());
    EXPECT_TRUE(CTreeCtrl::Q(tree.InsertItem("beyond", 40, 40))->icon(0).isNull());
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, TreeImages, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return "Bitmap" + std::to_string(info.param.bitmap); });

TEST(TreeImagesLoad, ABitmapWithoutPicturesLeavesTheItemsPlain)
{
    TestApp();
    CTreeCtrl tree;
    HTREEITEM item = tree.InsertItem("item", 1, 1);
    EXPECT_FALSE(tree.LoadImageStrip(1234, kMagenta));
    EXPECT_TRUE(CTreeCtrl::Q(item)->icon(0).isNull());
    // A strip given later pictures the items already there.
    ASSERT_TRUE(tree.LoadImageStrip(7, kMagenta));
    EXPECT_GT(PaintedPixels(CTreeCtrl::Q(item)->icon(0)), 0);
}

// The pictures a tree or list shows are drawn and cut once: one made anew
// shows the same ones, so their painted forms are not made again.
TEST(TreeImagesLoad, TreesAndListsMadeAnewShareTheirPictures)
{
    TestApp();
    CTreeCtrl a, b;
    CDragListCtrl list;
    ASSERT_TRUE(a.LoadImageStrip(7, kMagenta));
    ASSERT_TRUE(b.LoadImageStrip(7, kMagenta));
    ASSERT_TRUE(list.LoadImageStrip(7, kMagenta));
    const QIcon first = CTreeCtrl::Q(a.InsertItem("unit", 0, 0))->icon(0);
    EXPECT_EQ(CTreeCtrl::Q(b.InsertItem("unit", 0, 0))->icon(0).cacheKey(), first.cacheKey());
    list.InsertItem(0, "unit", 0);
    EXPECT_EQ(list.topLevelItem(0)->icon(0).cacheKey(), first.cacheKey());
    // Another transparency colour is another picture.
    CTreeCtrl white;
    ASSERT_TRUE(white.LoadImageStrip(7, Qt::white));
    EXPECT_NE(CTreeCtrl::Q(white.InsertItem("unit", 0, 0))->icon(0).cacheKey(), first.cacheKey());
}

class TreeImagesOfNewProjects : public ShownProgramOfEveryFamily {};

TEST_F(TreeImagesOfNewProjects, EachNewPanelProjectsContentTreeShowsTheSamePictures)
{
    std::vector<qint64> keys;
    for (int round = 0; round < 2; ++round) {
        fakes.files.choices.push_back(dir.File("Panel" + std::to_string(round) + ".jtp"));
        ASSERT_TRUE(frame()->Router().Execute(ID_FILE_NEW_PV20));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CPV20ContentView* tree = nullptr;
        for (auto* t : frame()->findChildren<CPV20ContentView*>())
            if (t->isVisible()) tree = t;
        ASSERT_NE(tree, nullptr);
        ASSERT_GT(tree->topLevelItemCount(), 0);
        const QIcon icon = tree->topLevelItem(0)->icon(0);
        ASSERT_FALSE(icon.isNull());
        keys.push_back(icon.cacheKey());
    }
    EXPECT_EQ(keys[0], keys[1]);
}

} // namespace
