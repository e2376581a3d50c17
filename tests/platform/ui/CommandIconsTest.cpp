// The program's icon, drawn once and shared, shows what one drawn anew does;
// the bars filled again keep their icons.
#include "platform/ui/CommandIcons.h"
#include "platform/ui/CCommandRouter.h"
#include "support/WidgetTestApp.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <gtest/gtest.h>

#include <vector>

TEST(CommandIcons, TheSharedAppIconIsTheOneDrawnAnew)
{
    WidgetTestApp();
    const QIcon drawn = DrawAppIcon();
    for (int pass = 0; pass < 2; ++pass) {
        const QIcon shared = AppIcon();
        ASSERT_EQ(shared.availableSizes(), drawn.availableSizes());
        for (int size : {16, 32, 64})
            EXPECT_EQ(shared.pixmap(size, size).toImage(), drawn.pixmap(size, size).toImage()) << size;
    }
}

// Every File > Open fills the window bars and the tab bar again: their
// icons must be the ones they had, or the disabled and selected forms Qt
// paints for each new icon pile up in the pixmap cache at every change.
TEST(CommandIcons, BarsFilledAgainWearTheIconsTheyHad)
{
    WidgetTestApp();
    auto keysOf = [](QToolBar& bar) {
        std::vector<qint64> keys;
        for (QAction* a : bar.actions())
            if (!a->icon().isNull()) keys.push_back(a->icon().cacheKey());
        return keys;
    };
    QToolBar bar;
    const auto none = [] { return std::vector<CCmdTarget*>{}; };
    ASSERT_TRUE(CCommandRouter::LoadToolBar(&bar, 74, none));
    const std::vector<qint64> first = keysOf(bar);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(CCommandRouter::LoadToolBar(&bar, 74, none));
    EXPECT_EQ(keysOf(bar), first);
    for (int i = 0; i < TabImageCount(); ++i) {
        EXPECT_EQ(TabImage(i).cacheKey(), TabImage(i).cacheKey()) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(TabImage(i).pixmap(16).toImage(), TabImage(j).pixmap(16).toImage()) << i << " " << j;
    }
}
