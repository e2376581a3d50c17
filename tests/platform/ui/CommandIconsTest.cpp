// The program's icon, drawn once and shared, shows what one drawn anew does.
#include "platform/ui/CommandIcons.h"
#include "support/WidgetTestApp.h"

#include <QImage>
#include <gtest/gtest.h>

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
