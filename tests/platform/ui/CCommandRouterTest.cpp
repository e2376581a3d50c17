// The command table behind every menu, toolbar and shortcut: one entry per id.
#include "platform/ui/CCommandRouter.h"
#include "support/WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

TEST(CommandTable, AnIdListedTwiceIsRefusedAndKeepsItsFirstEntry)
{
    const QByteArray json = R"({"commands": [
        {"id": 57632, "text": "Delete Commands", "key": "Del", "tip": "Delete the commands of the key"},
        {"id": 32900, "text": "Test Command/Macro"},
        {"id": 57632, "text": "Delete", "tip": "Delete the selection"}]})";
    std::map<unsigned, CommandInfo> table;
    std::string error;
    EXPECT_FALSE(ParseCommandTable(json, table, &error));
    EXPECT_NE(error.find("57632"), std::string::npos) << error;
    ASSERT_EQ(table.count(57632), 1u);
    EXPECT_EQ(table[57632].text.toStdString(), "Delete Commands");
    EXPECT_EQ(table[57632].shortcut.toStdString(), "Del");
    EXPECT_EQ(table.size(), 2u);
}

TEST(CommandTable, TheShippedTableListsEveryIdOnce)
{
    QFile f(":/tables/commands.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<unsigned, CommandInfo> table;
    std::string error;
    EXPECT_TRUE(ParseCommandTable(f.readAll(), table, &error)) << error;
    // The frames' Del reaches "Delete Commands".
    const CommandInfo* del = FindCommandInfo(57632);
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->text.toStdString(), "Delete Commands");
    EXPECT_EQ(del->shortcut.toStdString(), "Del");
}

// Every File > Open reloads the bars: what a load made for a bar goes with
// the next load, while the router's own actions stay for the other bars.
TEST(ToolBarLoad, AReloadedBarHoldsOnlyWhatItsLastLoadMade)
{
    WidgetTestApp();
    CCommandRouter router;
    QToolBar frameBar, windowBar;
    // A bar's own actions (its view toggle) are not the loads'.
    const qsizetype own = QToolBar().findChildren<QAction*>(Qt::FindDirectChildrenOnly).size();
    auto madeForBar = [own](QToolBar& bar) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return bar.findChildren<QAction*>(Qt::FindDirectChildrenOnly).size() - own;
    };
    // 84: 25 entries, 8 of them separators; 74: 6 entries, 1 separator.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(router.LoadToolBar(&frameBar, 84));
        ASSERT_TRUE(CCommandRouter::LoadToolBar(&windowBar, 74, [] { return std::vector<CCmdTarget*>{}; }));
        EXPECT_EQ(frameBar.actions().size(), 25);
        EXPECT_EQ(madeForBar(frameBar), 8) << "load " << i;
        EXPECT_EQ(windowBar.actions().size(), 6);
        EXPECT_EQ(madeForBar(windowBar), 6) << "load " << i;
    }
    QAction* open = router.Action(57601);
    ASSERT_TRUE(frameBar.actions().contains(open));
    ASSERT_TRUE(router.LoadToolBar(&frameBar, 172));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(router.Action(57601), open);
    EXPECT_TRUE(frameBar.actions().contains(open));
}

} // namespace
