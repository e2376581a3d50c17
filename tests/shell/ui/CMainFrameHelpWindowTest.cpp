// Help Topics shows the pages of the installed help file, and the help file
// a project points the application at; a missing or damaged one is said so.
#include "shell/ShellTestSupport.h"

#include "keypadctl/CJyPDoc.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QDialog>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
const std::string kHelp = std::string(JY_SOURCE_DIR) + "/tests/helpfiles/help.chm";

// The application comes before the frame.
struct WithApp {
    WithApp() { TestApp(); }
};

struct HelpWindow : ::testing::Test, WithApp {
    HelpWindow() { g_strRootDir = profile.dir.Path(); }
    ~HelpWindow() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        g_strHelpFile.clear();
    }
    // The help window Help Topics opened, or null.
    static QTextBrowser* ShownHelp()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Jy Tools Help")
                if (auto* b = w->findChild<QTextBrowser*>()) return b;
        return nullptr;
    }
    void HelpTopics()
    {
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
    }
    FakeServices fakes;
    TempProfile profile;
    CMainFrame frame;
};
} // namespace

TEST_F(HelpWindow, HelpTopicsShowsTheStartPageAndFollowsItsLinks)
{
    std::filesystem::copy_file(kHelp, profile.dir.File("Jy Tools.chm"));
    g_strHelpFile = profile.dir.File("Jy Tools.chm");
    HelpTopics();
    QTextBrowser* browser = ShownHelp();
    ASSERT_NE(browser, nullptr) << fakes.messages.Last();
    EXPECT_TRUE(fakes.messages.shown.empty());
    EXPECT_TRUE(browser->toPlainText().contains("Start here."));
    // A link of the page opens the page it names, from the same file.
    browser->setSource(browser->source().resolved(QUrl("pages/zones.htm")));
    EXPECT_TRUE(browser->toPlainText().contains("Every zone has its keypads.")) << browser->toPlainText().toStdString();
    browser->setSource(browser->source().resolved(QUrl("../contents.htm")));
    EXPECT_TRUE(browser->toPlainText().contains("Start here."));
}

TEST_F(HelpWindow, ProjectsPointHelpAtTheirOwnFile)
{
    std::filesystem::copy_file(kHelp, profile.dir.File("QRV66.chm"));
    g_strHelpFile = profile.dir.File("Jy Tools.chm");
    {
        CQRV66Doc doc;
        EXPECT_EQ(g_strHelpFile, profile.dir.File("QRV66.chm"));
    }
    HelpTopics();
    ASSERT_NE(ShownHelp(), nullptr) << fakes.messages.Last();
    {
        CJyPDoc doc;
        EXPECT_EQ(g_strHelpFile, profile.dir.File("Jy Tools.chm"));
    }
}

TEST_F(HelpWindow, MissingOrDamagedHelpFileIsSaidSo)
{
    const std::string path = profile.dir.File("Jy Tools.chm");
    g_strHelpFile = path;
    fakes.messages.shown.clear();
    HelpTopics();
    EXPECT_EQ(ShownHelp(), nullptr);
    EXPECT_EQ(fakes.messages.Last(), "No help is installed for Jy Tools.\n\nThe help file '" + path +
                                         "' could not be found.");

    std::ofstream(path, std::ios::binary) << std::string(5000, '\x07');
    HelpTopics();
    EXPECT_EQ(ShownHelp(), nullptr);
    EXPECT_EQ(fakes.messages.Last(), "The help file '" + path + "' is damaged and cannot be shown.");
}
