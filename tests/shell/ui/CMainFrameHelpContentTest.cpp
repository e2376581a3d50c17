// What a help page may show: only what its help file holds, no page
// larger than a window can show, and none whose layout would hold it.
// large-start.chm and large-link.chm hold a 5 MB page (big.htm: one paragraph
// repeated) and a small page linking to it; they start on the large and the
// small page. Made with chmcmd from a project listing big.htm and small.htm.
// Also tests CHelpViewer.
#include "shell/ShellTestSupport.h"

#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/help/CHelpFile.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QImage>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {
const std::string kData = std::string(JY_SOURCE_DIR) + "/tests/helpfiles/";

// The application comes before the frame.
struct WithApp {
    WithApp() { TestApp(); }
};

struct HelpContent : ::testing::Test, WithApp {
    ~HelpContent() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        g_strHelpFile.clear();
    }
    QTextBrowser* ShowHelp(const std::string& file)
    {
        std::filesystem::copy_file(kData + file, dir.File("Jy Tools.chm"));
        g_strHelpFile = dir.File("Jy Tools.chm");
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Jy Tools Help")
                if (auto* b = w->findChild<QTextBrowser*>()) return b;
        return nullptr;
    }
    std::string Damaged() const { return "The help file '" + dir.File("Jy Tools.chm") + "' is damaged and cannot be shown."; }
    FakeServices fakes;
    TempDir dir;
    TempProfile profile;
    CMainFrame frame;
};
} // namespace

// Pictures and links naming local files, by absolute path, file URL or a
// path climbing out of the help file, show nothing and open no page.
TEST_F(HelpContent, NamesOutsideTheHelpFileShowNothing)
{
    const std::string secret = dir.File("secret.txt");
    std::ofstream(secret) << "SECRET";
    QTextBrowser* browser = ShowHelp("help.chm");
    ASSERT_NE(browser, nullptr) << fakes.messages.Last();
    const QUrl start = browser->source();
    const QString climb = QString("../../../../../../../..") + QString::fromStdString(secret);
    for (const QUrl& url : {QUrl::fromLocalFile(QString::fromStdString(secret)), QUrl(QString::fromStdString(secret)),
                            QUrl(climb), QUrl("file:" + climb)}) {
        SCOPED_TRACE(url.toString().toStdString());
        for (int type : {QTextDocument::ImageResource, QTextDocument::HtmlResource, QTextDocument::StyleSheetResource}) {
            const QVariant r = browser->document()->resource(type, url);
            EXPECT_FALSE(r.toByteArray().contains("SECRET"));
            EXPECT_FALSE(r.toString().contains("SECRET"));
            if (type == QTextDocument::ImageResource) {
                EXPECT_LE(r.value<QImage>().width(), 1);
            }
        }
        browser->setSource(url);
        EXPECT_EQ(browser->source(), start);
        EXPECT_TRUE(browser->toPlainText().contains("Start here."));
    }
    // What the file holds still shows.
    browser->setSource(start.resolved(QUrl("pages/zones.htm")));
    EXPECT_TRUE(browser->toPlainText().contains("Every zone has its keypads."));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

TEST_F(HelpContent, APageLargerThanAWindowShowsIsRefusedAsDamaged)
{
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(ShowHelp("large-start.chm"), nullptr);
    EXPECT_EQ(fakes.messages.Last(), Damaged());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(20));   // never laid out
    std::filesystem::remove(dir.File("Jy Tools.chm"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w)) delete w;

    // Reached by a link, it is refused the same way and the page stays.
    fakes.messages.shown.clear();
    QTextBrowser* browser = ShowHelp("large-link.chm");
    ASSERT_NE(browser, nullptr) << fakes.messages.Last();
    EXPECT_TRUE(browser->toPlainText().contains("Small page."));
    browser->setSource(browser->source().resolved(QUrl("big.htm")));
    EXPECT_EQ(fakes.messages.Last(), Damaged());
    EXPECT_TRUE(browser->toPlainText().contains("Small page."));
}

// Pages whose layout would hold the window (made here, in a folder of pages
// beside a missing help file) are shown as damaged before the viewer lays
// them out, whether they are the first page or one a link leads to.
TEST_F(HelpContent, APageAskingTooMuchOfTheLayoutIsShownAsDamaged)
{
    auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const struct {
        const char* what;
        std::string page;
    } cases[] = {
        {"20 nested tables", repeat("<table><tr><td>cell ", 20) + repeat("</td></tr></table>", 20)},
        {"24 nested tables in a textarea", "<textarea>" + repeat("<table><tr><td>c ", 24) + "</textarea>"},
        {"24 nested tables in xmp", "<xmp>" + repeat("<table><tr><td>c ", 24) + "</xmp>"},
        {"24 nested tables after a script end cut short", "<script></scrip" + repeat("<table><tr><td>c ", 24)},
        {"tables 8 deep around 9,000 cells",
         repeat("<table><tr><td>", 7) + "<table>" + repeat("<tr>" + repeat("<td>1", 30), 300) + "</table>"},
        {"600,000 line breaks", repeat("<br>", 600000)},
        {"990,000 paragraphs", repeat("<p>", 990000)},
        {"100,000 missing pictures", [] {
             std::string page;
             for (int i = 0; i < 100000; ++i) page += "<img src='m" + std::to_string(i) + ".gif'>";
             return page;
         }()},
        {"20,000 nested lists", repeat("<ul><li>item", 20000)},
        {"a line of 3 MB", "<p>" + std::string(size_t(3) << 20, 'w')},
        {"400 x 400 cells", "<table>" + repeat("<tr>" + repeat("<td>1</td>", 400) + "</tr>", 400) + "</table>"},
    };
    const std::string pages = dir.File("Jy Tools");
    std::filesystem::create_directory(pages);
    g_strHelpFile = dir.File("Jy Tools.chm");   // missing: the folder's pages are shown
    auto shown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Jy Tools Help")
                if (auto* b = w->findChild<QTextBrowser*>()) return b;
        return static_cast<QTextBrowser*>(nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
        fakes.messages.shown.clear();
        std::ofstream(pages + "/index.html", std::ios::binary) << c.page;
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(shown(), nullptr);
        EXPECT_EQ(fakes.messages.Last(), "The help file '" + pages + "/index.html' is damaged and cannot be shown.");

        // Reached by a link, refused the same way; the page stays.
        std::ofstream(pages + "/hostile.html", std::ios::binary) << c.page;
        std::ofstream(pages + "/index.html", std::ios::binary) << "<p>Small page. <a href=\"hostile.html\">on</a>";
        fakes.messages.shown.clear();
        frame.Router().Action(ID_HELP_FINDER)->trigger();
        QApplication::processEvents();
        QTextBrowser* browser = shown();
        ASSERT_NE(browser, nullptr) << fakes.messages.Last();
        browser->setSource(browser->source().resolved(QUrl("hostile.html")));
        EXPECT_EQ(fakes.messages.Last(), "The help file '" + pages + "/index.html' is damaged and cannot be shown.");
        EXPECT_TRUE(browser->toPlainText().contains("Small page."));
    }
}

// A page naming files outside the help, as style sheets and as pictures,
// by absolute path, file URL and a path climbing out, and the same name as
// both (a name first asked as a style sheet was once loaded from the disk
// as a picture): the page shows, and nothing outside the help is opened.
// The files are watched for opens; a FIFO among them would hold a reader
// for good, so a writer is offered to it all along: a reader it meets
// (ENXIO otherwise) is a reader the program opened.
TEST_F(HelpContent, NothingOutsideTheHelpIsOpenedByTheNameAPageGives)
{
    const std::string outside = dir.File("outside");
    std::filesystem::create_directory(outside);
    const std::string fifo = outside + "/fifo", secret = outside + "/secret.css", picture = outside + "/big.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(secret) << "p { color: red }";
    QImage big(3000, 3000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(QString::fromStdString(picture)));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, outside.c_str(), IN_OPEN), 0);
    std::atomic<bool> stop{false}, readerMet{false};
    std::thread writer([&] {
        while (!stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                readerMet = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    std::string names;
    for (const std::string& file : {fifo, secret, picture})
        names += "@import url(" + file + "); @import url(file://" + file + ");";
    std::string page = "<html><head><style>" + names + "@import url(../outside/fifo);</style>"
                       "<link rel=stylesheet href=\"" + fifo + "\"></head><body background=\"" + fifo +
                       "\"><p>Start here.";
    const std::string named[] = {fifo, secret, picture, "file://" + fifo, "file://" + picture,
                                 "../outside/fifo", "../outside/big.png", "../../../../../.." + secret};
    for (const std::string& file : named)
        page += "<img src=\"" + file + "\"><span style=\"background-image: url(" + file + ")\">x</span>";
    const std::string pages = dir.File("Jy Tools");
    std::filesystem::create_directory(pages);
    std::ofstream(pages + "/index.html", std::ios::binary) << page;
    g_strHelpFile = dir.File("Jy Tools.chm");   // missing: the folder's pages are shown

    frame.Router().Action(ID_HELP_FINDER)->trigger();
    QApplication::processEvents();
    QTextBrowser* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Jy Tools Help") browser = w->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr) << fakes.messages.Last();
    EXPECT_TRUE(browser->toPlainText().contains("Start here."));
    (void)browser->document()->documentLayout()->documentSize();
    (void)browser->viewport()->grab();   // laid out and painted: every picture drawn
    QApplication::processEvents();
    stop = true;
    writer.join();

    EXPECT_FALSE(readerMet) << "the FIFO was opened";
    alignas(inotify_event) char events[4096];
    const ssize_t n = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = e->len ? e->name : "";
        if (name != "fifo") ADD_FAILURE() << name << " was opened";   // the writer's own opens of the FIFO
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    ::close(watch);
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

TEST(HelpFileEntries, AnEntryPastTheLimitIsNamedButNotRead)
{
    CHelpFile help;
    ASSERT_EQ(help.Open(kData + "large-link.chm"), CHelpFile::ok);
    EXPECT_EQ(help.DefaultTopic(), "/small.htm");
    EXPECT_TRUE(help.IsTooLarge("/big.htm"));
    EXPECT_EQ(help.Find("/big.htm"), nullptr);
    EXPECT_FALSE(help.IsTooLarge("/small.htm"));

    HelpReadLimits roomy;
    roomy.entryBytes = size_t(8) << 20;
    ASSERT_EQ(help.Open(kData + "large-start.chm", roomy), CHelpFile::ok);
    ASSERT_NE(help.Find("/big.htm"), nullptr);
    EXPECT_GT(help.Find("/big.htm")->size(), size_t(5) << 20);
    EXPECT_EQ(CHelpFile().Open(kData + "large-start.chm"), CHelpFile::damaged);
}
