// Help Topics and F1 open the open project's help file, or the program's
// when no project is open, whatever File > New or File > Open tried and gave
// up on the way: all through the program's menu bar.
#include "WindowsTestSupport.h"

#include "model/AppGlobals.h"
#include "panel/CPV20Doc.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"

#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class HelpFileOfTheOpenProject : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        root = g_strRootDir;
        program = g_strHelpFile;
        g_strRootDir = dir.Path();
        std::filesystem::copy_file(std::string(JY_SOURCE_DIR) + "/resources/JyPad.dat", dir.File("JyPad.dat"));
        g_strHelpFile = dir.File("Jy Tools.chm");   // the program's, as its start sets it
        ASSERT_NO_FATAL_FAILURE(ShownProgramOfEveryFamily::SetUp());
        QApplication::setActiveWindow(frame());
    }
    void TearDown() override
    {
        ShownProgramOfEveryFamily::TearDown();
        g_strRootDir = root;
        g_strHelpFile = program;
    }

    // The enabled item of the menu (its submenus too) that runs `id`, or null.
    static QAction* ItemOf(QMenu* menu, unsigned id)
    {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (QMenu* sub = a->menu()) {
                if (QAction* inner = ItemOf(sub, id)) return inner;
            } else if (a->data().toUInt() == id && a->isEnabled()) {
                return a;
            }
        }
        return nullptr;
    }
    QAction* MenuItem(unsigned id)
    {
        frame()->IdlePass();
        for (QAction* top : frame()->menuBar()->actions())
            if (QMenu* menu = top->menu())
                if (QAction* a = ItemOf(menu, id)) return a;
        return nullptr;
    }
    bool Choose(unsigned id)
    {
        QAction* item = MenuItem(id);
        if (!item) return false;
        item->trigger();
        return true;
    }
    // A project of that File > New item, saved as `name`, then closed and
    // cut short so that it no longer reads.
    std::string BrokenFile(unsigned fileNew, const std::string& name)
    {
        fakes.files.choices.push_back(dir.File(name));
        EXPECT_TRUE(Choose(fileNew));
        CJyDocument* doc = OpenProject();
        EXPECT_NE(doc, nullptr) << name;
        const std::string path = doc ? doc->GetPathName() : dir.File(name);
        EXPECT_TRUE(app->CloseAllProjects());
        std::error_code ec;
        std::filesystem::resize_file(path, 60, ec);
        EXPECT_FALSE(ec) << path;
        return path;
    }
    // The help file that Help Topics and F1 try to open (none is installed
    // here, so the message names it); both must name the same.
    std::string ShownHelpFile()
    {
        fakes.messages.shown.clear();
        EXPECT_TRUE(Choose(ID_HELP_FINDER));
        const std::string byMenu = fakes.messages.Last();
        fakes.messages.shown.clear();
        QTest::keyClick(frame(), Qt::Key_F1);
        EXPECT_EQ(fakes.messages.Last(), byMenu);
        const size_t from = byMenu.find('\'');
        const size_t to = byMenu.rfind('\'');
        if (from == std::string::npos || to <= from) return "(none: " + byMenu + ")";
        return std::filesystem::path(byMenu.substr(from + 1, to - from - 1)).filename().string();
    }

    std::string root, program;
};

TEST_F(HelpFileOfTheOpenProject, ProjectsTriedAndGivenUpHaveNoSay)
{
    const std::string brokenQrv = BrokenFile(ID_FILE_NEW_QRV66, "Broken66.jtp");
    const std::string brokenJyc = BrokenFile(ID_FILE_NEW_JYC10, "BrokenJyc.jtp");
    EXPECT_EQ(ShownHelpFile(), "Jy Tools.chm");

    struct Case {
        const char* what;
        unsigned open;      // File > New of the open project; 0: none open
        unsigned newItem;   // a File > New cancelled at the name question, or
        std::string file;   // a File > Open of this file, which fails to read
        const char* help;
    };
    const Case cases[] = {
        {"JYC-1.0 open, New QRV-66 cancelled", ID_FILE_NEW_JYC10, ID_FILE_NEW_QRV66, {}, "Jy Tools.chm"},
        {"QRV-66 open, New JYC-1.0 cancelled", ID_FILE_NEW_QRV66, ID_FILE_NEW_JYC10, {}, "QRV66.chm"},
        {"QRV-88 open, New PV-2.0 cancelled", ID_FILE_NEW_QRV88, ID_FILE_NEW_PV20, {}, "QRV66.chm"},
        {"JYC-1.0 open, a QRV-66 file fails", ID_FILE_NEW_JYC10, 0, brokenQrv, "Jy Tools.chm"},
        {"QRV-66 open, a JYC-1.0 file fails", ID_FILE_NEW_QRV66, 0, brokenJyc, "QRV66.chm"},
        {"none open, New QRV-64 cancelled", 0, ID_FILE_NEW_QRV64, {}, "Jy Tools.chm"},
        {"none open, a QRV-66 file fails", 0, 0, brokenQrv, "Jy Tools.chm"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open) {
            fakes.files.choices.push_back(dir.File("Open" + std::to_string(++n) + ".jtp"));
            ASSERT_TRUE(Choose(c.open));
            ASSERT_NE(OpenProject(), nullptr);
        }
        const std::string before = OpenProject() ? OpenProject()->GetPathName() : std::string();
        fakes.files.choices.push_back(c.newItem ? std::string() : c.file);   // empty: the name question cancelled
        ASSERT_TRUE(Choose(c.newItem ? c.newItem : ID_FILE_OPEN));
        EXPECT_EQ(OpenProject() ? OpenProject()->GetPathName() : std::string(), before);
        EXPECT_EQ(ShownHelpFile(), c.help);
        ASSERT_TRUE(app->CloseAllProjects());
        EXPECT_EQ(ShownHelpFile(), "Jy Tools.chm");   // closed: the program's again
    }
}

// A project that names no help file of its own (the touch panel) takes the
// program's, not the one of the project before it.
TEST_F(HelpFileOfTheOpenProject, AProjectWithoutItsOwnTakesTheProgramsHelp)
{
    fakes.files.choices.push_back(dir.File("House.jtp"));
    ASSERT_TRUE(Choose(ID_FILE_NEW_QRV66));
    EXPECT_EQ(ShownHelpFile(), "QRV66.chm");
    fakes.files.choices.push_back(dir.File("Panel.jtp"));
    ASSERT_TRUE(Choose(ID_FILE_NEW_PV20));
    ASSERT_NE(OpenProject(), nullptr);
    EXPECT_NE(dynamic_cast<CPV20Doc*>(OpenProject()), nullptr);
    EXPECT_EQ(ShownHelpFile(), "Jy Tools.chm");
    // File > Close of the project's own menu leaves none open.
    fakes.files.choices.push_back(dir.File("Hall.jtp"));
    ASSERT_TRUE(Choose(ID_FILE_NEW_QRV88));
    EXPECT_EQ(ShownHelpFile(), "QRV66.chm");
    ASSERT_TRUE(Choose(ID_FILE_CLOSE));
    EXPECT_EQ(OpenProject(), nullptr);
    EXPECT_EQ(ShownHelpFile(), "Jy Tools.chm");
}

} // namespace
