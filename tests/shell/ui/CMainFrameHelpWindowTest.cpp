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
#include <QImage>
#include <QUrl>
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

// A project names its help file; making one does not point the program's
// help at it (the shell asks the open project when help is asked for).
TEST_F(HelpWindow, ProjectsNameTheirOwnHelpFile)
{
    std::filesystem::copy_file(kHelp, profile.dir.File("QRV66.chm"));
    g_strHelpFile = profile.dir.File("Jy Tools.chm");
    {
        CQRV66Doc doc;
        EXPECT_EQ(doc.GetHelpFile(), profile.dir.File("QRV66.chm"));
        EXPECT_EQ(g_strHelpFile, profile.dir.File("Jy Tools.chm"));
    }
    frame.helpFile = [this] { return profile.dir.File("QRV66.chm"); };
    HelpTopics();
    ASSERT_NE(ShownHelp(), nullptr) << fakes.messages.Last();
    frame.helpFile = nullptr;
    {
        CJyPDoc doc;
        EXPECT_EQ(doc.GetHelpFile(), profile.dir.File("Jy Tools.chm"));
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

// A page whose pictures are small files that decode huge: they share one
// budget of decoded bytes, and those beyond it show as missing (a 1x1
// picture) instead of costing the program gigabytes. A page shown after
// has a budget of its own.
TEST_F(HelpWindow, APagesPicturesShareOneDecodedBudget)
{
    const std::string pages = profile.dir.File("Jy Tools");
    std::filesystem::create_directory(pages);
    QImage big(2000, 2000, QImage::Format_RGB32);   // 16 MB decoded, a few kB as a file
    big.fill(Qt::white);
    ASSERT_TRUE(big.save(QString::fromStdString(pages + "/p0.png"), "PNG"));
    std::string page = "<p>Pictures</p><a href=\"next.html\">next</a>";
    for (int i = 0; i < 12; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        if (i) std::filesystem::copy_file(pages + "/p0.png", pages + "/" + name);
        page += "<img src=\"" + name + "\">";
    }
    std::ofstream(pages + "/index.html") << page;
    std::ofstream(pages + "/next.html") << "<p>Next</p><img src=\"p11.png\">";
    g_strHelpFile = profile.dir.File("Jy Tools.chm");   // absent: the folder of pages is shown
    HelpTopics();
    QTextBrowser* help = ShownHelp();
    ASSERT_NE(help, nullptr) << fakes.messages.Last();
    const auto picture = [&](const std::string& name) {
        return help->document()->resource(QTextDocument::ImageResource, help->source().resolved(QUrl(QString::fromStdString(name)))).value<QImage>();
    };
    int shown = 0, missing = 0;
    for (int i = 0; i < 12; ++i) {
        const QImage p = picture("p" + std::to_string(i) + ".png");
        if (p.size() == QSize(2000, 2000)) ++shown;
        else if (p.size() == QSize(1, 1)) ++missing;
    }
    EXPECT_EQ(shown, 4);   // 4 x 16 MB within 64 MB
    EXPECT_EQ(missing, 8);

    help->setSource(help->source().resolved(QUrl("next.html")));
    QApplication::processEvents();
    EXPECT_EQ(picture("p11.png").size(), QSize(2000, 2000));
}
