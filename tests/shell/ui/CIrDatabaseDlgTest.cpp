// Also tests CMainFrame's Print Setup, Close and Tools menu.
// What a new user met in the shell's own windows: the IR database question
// shows its whole title, Print Setup confirms with OK, Close needs a project,
// the Tools menu has mnemonics.
#include "shell/ShellTestSupport.h"

#include "platform/services/CProgressDlg.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CIrDatabaseDlg.h"
#include "platform/ui/QtServices.h"
#include "shell/ui/CMainFrame.h"
#include "support/FakePrintDialog.h"
#include "support/FakeServices.h"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(ShellDialogs, IrDatabaseQuestionIsWideEnoughForItsTitle)
{
    TestApp();
    CIrDatabaseDlg dlg;
    dlg.show();
    QFont bold = dlg.font();
    bold.setBold(true);
    // The title bar also holds the window's own buttons.
    EXPECT_GE(dlg.width(), QFontMetrics(bold).horizontalAdvance("Please select an IR Database.") + 100);
}

TEST(ShellDialogs, IrDatabaseQuestionIsCentredOnTheScreenDuringTheStartUp)
{
    HiddenProgram program;
    ASSERT_TRUE(program.windows.CreateMainFrame());   // hidden, as at the start
    CProgressScope progress(5, "Jy Tools Startup", "Initializing Jy Tools...");
    QRect shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CIrDatabaseDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        timer.stop();
        shown = dlg->frameGeometry();
        dlg->findChild<QPushButton*>("newDatabase")->click();
    });
    timer.start(10);
    EXPECT_EQ(program.windows.AskIrDatabase(), 2);
    const QPoint centre = QApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((shown.center() - centre).manhattanLength(), 2) << shown.x() << "," << shown.y();
}

TEST(ShellDialogs, PrintSetupConfirmsWithOk)
{
    TestApp();
    QPrinter printer;
    std::unique_ptr<QPrintDialog> dlg = MakePrintSetupDialog(printer, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Print Setup");
    auto* box = dlg->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), "OK");
}

// What Print Setup chooses is what File > Print starts from: the frame's
// command goes to the installed print service rather than a printer of its own.
TEST(ShellDialogs, PrintSetupWorksOnThePrintServicesPrinter)
{
    struct SetupCounter : FakePrintDialogService {
        int setups = 0;
        void Setup() override { ++setups; }
    } print;
    HiddenProgram program;
    ASSERT_TRUE(program.windows.CreateMainFrame());
    CMainFrame* frame = program.windows.MainFrame();
    frame->LoadToolBar(172);
    ASSERT_TRUE(frame->Router().UpdateAction(ID_FILE_PRINT_SETUP));
    frame->Router().Action(ID_FILE_PRINT_SETUP)->trigger();
    EXPECT_EQ(print.setups, 1);
    EXPECT_TRUE(print.titles.empty());   // nothing printed
}

TEST(ShellDialogs, CloseNeedsAProjectAndToolsItemsHaveMnemonics)
{
    HiddenProgram program;
    ASSERT_TRUE(program.windows.CreateMainFrame());
    CMainFrame* frame = program.windows.MainFrame();
    frame->LoadToolBar(172);
    EXPECT_FALSE(frame->Router().UpdateAction(ID_FILE_CLOSE));

    QMenu* tools = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&Tools") tools = a->menu();
    ASSERT_NE(tools, nullptr);
    QSet<QChar> keys;
    for (QAction* a : tools->actions()) {
        if (a->isSeparator()) continue;
        QString text = a->text();
        const qsizetype amp = text.replace("&&", "").indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString();
        EXPECT_FALSE(keys.contains(text[amp + 1].toLower())) << text.toStdString();
        keys.insert(text[amp + 1].toLower());
    }
}

} // namespace
