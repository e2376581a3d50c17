// What the main window says of its commands while the user looks: the
// tooltips and prompts of the toolbar, and the status panes during a key
// test run, in every family that tests keys.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/ShellFixture.h"

#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class CommandTexts : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
};

QAction* ToolBarAction(QToolBar* bar, unsigned id)
{
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

TEST_F(CommandTexts, ATooltipIsThePromptsSecondLineOrTheItemsText)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_QRV66, "House.jtp"), nullptr);
    QToolBar* bar = frame()->MainToolBar();
    struct Case {
        unsigned id;
        const char* tip;
        const char* prompt;
    } cases[] = {
        {32834, "Download Project", "Download Project to unit"},
        {ID_FILE_SAVE, "Save", nullptr},
    };
    for (const Case& c : cases) {
        QAction* a = ToolBarAction(bar, c.id);
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(bar->widgetForAction(a)->toolTip().toStdString(), c.tip) << c.id;
        if (c.prompt) EXPECT_EQ(a->statusTip().toStdString(), c.prompt);
        EXPECT_FALSE(a->statusTip().contains('\n')) << c.id;
    }
}

} // namespace
