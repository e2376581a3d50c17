// The command table behind every menu, toolbar and shortcut: one entry per id.
#include "platform/ui/CCommandRouter.h"

#include <QFile>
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

} // namespace
