// A save leaves the project unmodified in every family: File > New right
// after File > Save asks nothing about the project just saved.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "shell/ui/CInPlaceEdit.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "multizone/CQRV66Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CMainFrame.h"
#include "support/ShellFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the user's commands in a real main window and judges them by the document's modified flag
// and the texts the fake message service has recorded. Each test opens a project with FileNew,
// lets Idle settle what that left pending, and goes on through the router or through mouse and key
// events on the adapter's list. Where a second File > New is checked, the recorded messages are
// cleared and a path is queued in the fake file chooser just before it, so whatever is recorded
// then comes from that command.
class SavedProject : public ShownProgramOfEveryFamily {
protected:
    // What the program does between the user's commands.
    void Idle()
    {
        // Three rounds, since handling one event can post another or schedule a deletion that only
        // a later round reaches. Deferred deletes are sent by hand because processEvents alone
        // leaves them queued.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            frame()->IdlePass();
        }
    }
};

TEST_F(SavedProject, FileNewAfterASaveAsksNothing)
{
    const struct {
        unsigned fileNew;
        const char* file;
    } families[] = {{ID_FILE_NEW_QRV66, "a.jtp"}, {ID_FILE_NEW_QRV64, "b.jtp"}, {ID_FILE_NEW_QRV88, "c.jtp"},
                    {ID_FILE_NEW_JYC10, "d.jtp"}, {ID_FILE_NEW_KDA10, "e.jtp"},  {ID_FILE_NEW_PV20, "f.jtp"}};
    for (const auto& f : families) {
        ASSERT_NE(FileNew(f.fileNew, f.file), nullptr) << f.file;
        Idle();
        ASSERT_TRUE(router().Execute(ID_FILE_SAVE)) << f.file;
        // A view update that arrives late could mark the project modified again after the save, so
        // the flag is read only once things have settled.
        Idle();
        CJyDocument* doc = OpenProject();
        ASSERT_NE(doc, nullptr) << f.file;
        EXPECT_FALSE(doc->IsModified()) << f.file;
        fakes.messages.shown.clear();
        fakes.files.choices.push_back(dir.File(std::string("next-") + f.file));
        ASSERT_TRUE(router().Execute(ID_FILE_NEW_QRV66)) << f.file;
        // rfind from position 0 matches only at the start: a text that begins with the phrase
        // gives 0 and fails, while another gives npos, so unrelated messages are tolerated.
        for (const std::string& text : fakes.messages.Texts())
            EXPECT_NE(text.rfind("Save changes to ", 0), 0u) << f.file << ": " << text;
        Idle();
    }
}

// A command's name confirmed as it was (a click on the selected row's name,
// then Enter) is no edit; a new name is.
TEST_F(SavedProject, ANameConfirmedUnchangedLeavesTheAdapterProjectAsSaved)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "kdaa.jtp"), nullptr);
    auto* doc = OpenProject<CIRRS232Doc>();
    ASSERT_NE(doc, nullptr);
    Idle();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    auto rename = [&](const QString& name) {
        const QRect row = list->visualItemRect(list->topLevelItem(4));
        const QPoint at(list->columnViewportPosition(1) + 10, row.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(list->IsRenaming());
        // A null QString means type nothing and just press Enter; an empty but non-null one would
        // still be set.
        if (!name.isNull()) list->Editor()->setText(name);
        QTest::keyClick(list->Editor(), Qt::Key_Return);
        ASSERT_FALSE(list->IsRenaming());
        Idle();
    };
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    rename(QString());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetCommandName(4), "Command 04");
    rename("Power");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetCommandName(4), "Power");
    ASSERT_TRUE(router().Execute(ID_FILE_SAVE));
    fakes.messages.shown.clear();
    fakes.files.choices.push_back(dir.File("next.jtp"));
    ASSERT_TRUE(router().Execute(ID_FILE_NEW_KDA10));
    for (const std::string& text : fakes.messages.Texts()) EXPECT_NE(text.rfind("Save changes to ", 0), 0u) << text;
}

// The rename box of the adapter's list stands over the cell that was
// clicked, the Name cell or one right of it, and edits the name there.
TEST_F(SavedProject, TheAdapterRenameBoxStandsOverTheCellClicked)
{
    ASSERT_NE(FileNew(ID_FILE_NEW_KDA10, "kdab.jtp"), nullptr);
    auto* doc = OpenProject<CIRRS232Doc>();
    ASSERT_NE(doc, nullptr);
    Idle();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->columnCount(), 3);
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        const QRect row = list->visualItemRect(list->topLevelItem(4));
        const QPoint at(list->columnViewportPosition(column) + 5, row.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(list->IsRenaming());
        const QPoint box = list->Editor()->mapToGlobal(QPoint(0, 0));
        // The box is expected at the cell's left edge and one pixel above the row, not at the
        // click, which lands 5 pixels further in. Both points go to global coordinates so that
        // they compare whatever widget each belongs to.
        const QPoint cell = list->viewport()->mapToGlobal(QPoint(list->columnViewportPosition(column), row.top() - 1));
        EXPECT_EQ(box, cell);
        // Compared with the document rather than a fixed text, because the second pass starts from
        // the "Name 1" the first one wrote.
        EXPECT_EQ(list->Editor()->text().toStdString(), doc->GetCommandName(4));
        list->Editor()->setText(QString("Name %1").arg(column));
        QTest::keyClick(list->Editor(), Qt::Key_Return);
        ASSERT_FALSE(list->IsRenaming());
        EXPECT_EQ(doc->GetCommandName(4), "Name " + std::to_string(column));
        Idle();
    }
}

} // namespace
