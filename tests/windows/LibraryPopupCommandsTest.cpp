// The library pane's popup commands that open a dialog, a question or the
// progress window, each chosen with a click in the popup the right click
// opens: the command runs once the popup has closed, and the popup is gone
// after it. Under the sanitizer run a popup deleted under its own handler
// ends the program here.
// Also tests CImportInfoDlg.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/ui/CCmdLibView.h"
#include "library/ui/CImportInfoDlg.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/services/Services.h"
#include "platform/ui/QtServices.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"
#include "support/Bytes.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Acts on the next modal dialog of type T once it runs its loop.
template <class T>
void OnDialog(std::function<void(T*)> action)
{
    // The poll has to be started before the command is chosen, because a modal dialog blocks its
    // caller in a loop of its own; the timer goes on firing inside that loop.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs: the action may let events through again, and a
            // second timeout would then act on the dialog twice. The timer is inside its own
            // signal here, so it is released with deleteLater and not deleted at once.
            poll->stop();
            poll->deleteLater();
            action(dlg);
        }
    });
    poll->start();
}

// Runs the real main window over a small library of one model, M1, with the commands PLAY and
// STOP. A test queues the answers for file choices, questions and the import dialog, calls
// ChooseInPopup, then counts rows in the library with ModelCommands, so the result is read from
// the database and not from the tree.
class LibraryPopupCommands : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    void SetUp() override
    {
        TestApp();
        g_bAutoProto = false;
        // The library is opened and filled before the document is made, so the view that comes
        // with the document finds M1 and its commands.
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        CBCMSet bcm(&g_libraryDb);
        bcm.OpenSet();
        const int id = bcm.AddModel("PIONEER", "DVD", "M1");
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        // Two commands, so that deleting one leaves a model that still has a command: the count
        // goes from 2 to 1 and not to nothing.
        for (const char* name : {"PLAY", "STOP"}) {
            cmd.AddNew();
            cmd.m_BCMID = id;
            cmd.m_CmdName = name;
            cmd.m_CmdType = 'F';
            cmd.m_CmdFlags = 1;
            cmd.m_Data = Hex("46 00 00 00 10 01 02 03");
            cmd.Update();
        }
        // A fatal assertion returns only from the function it stands in. The wrapper makes a
        // failure in the base's SetUp end this one too, before frame() is used.
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        CTabBar* tabs = frame()->TabBar();
        // The clicks below work on item rectangles, so the tab holding the view must be the one
        // shown.
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
        ASSERT_TRUE(view->isVisible());
        // The program's own pump: the progress window lets events through.
        Services::Install(static_cast<InputGuard*>(&pump));
    }
    void TearDown() override
    {
        // Undoes the Install that ends SetUp. pump is a member of this fixture, so the fake takes
        // its place again before the program is torn down.
        Services::Install(static_cast<InputGuard*>(&fakes.input));
        ShownProgram::TearDown();
        // Closed only after the base has taken the program down, since the library view works on
        // this database.
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }

    static QAction* Find(QMenu* menu, unsigned id)
    {
        // Looks at the top level of the menu only. Separators and submenu entries are passed over
        // because an action without data reads as id 0.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->menu() && a->data().toUInt() == id) return a;
        return nullptr;
    }
    QTreeWidgetItem* Node(const QString& text)
    {
        // Takes the first exact match at any depth, so a node's text should be unique in the tree.
        // Null when there is none.
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.front();
    }
    // A right click on the node (selecting it), a left click on the item of
    // the popup that opens; then the events run until the command is done.
    // False when the popup did not offer the item enabled.
    bool ChooseInPopup(const QString& node, unsigned id)
    {
        QTreeWidgetItem* item = Node(node);
        if (!item) return false;
        CClickSelectTree* tree = view->Tree();
        // Scrolled first, because visualItemRect gives viewport coordinates that change with the
        // scroll position.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        bool clicked = false, ranInsideClick = false;
        // Queued before the event is sent, so that it fires in the loop the open popup runs and
        // can click there.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            popup = menu;
            QAction* a = Find(menu, id);
            if (!a || !a->isEnabled()) {
                // Closing the menu ends its loop. clicked stays false, so the caller gets false
                // after the bounded wait below.
                menu->close();
                return;
            }
            // Every command here asks first: a question or a file.
            const size_t asked = fakes.messages.shown.size() + fakes.files.requests.size();
            // The number of questions and file requests is taken before the click and compared
            // right after it. If it has grown, for example from 0 to 1 file request, or a modal
            // dialog is up, the command ran while the popup was still handling the mouse event.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            ranInsideClick = fakes.messages.shown.size() + fakes.files.requests.size() != asked ||
                             QApplication::activeModalWidget() != nullptr;
            clicked = true;
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &e);
        // The popup has closed; its command runs from the loop, then the popup goes.
        EXPECT_TRUE(popup.isNull() || !popup->isVisible());
        // Waits for both the click and the popup's deletion, at most 200 rounds, so a popup that
        // is never deleted fails the check below and does not hang the test. Deferred deletions
        // are sent explicitly, because processEvents alone does not deliver those posted at this
        // loop level.
        for (int i = 0; i < 200 && (!clicked || popup); ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(popup.isNull()) << "the popup outlives its command";
        EXPECT_FALSE(ranInsideClick) << "the command ran inside the popup's own handling";
        return clicked;
    }
    // The import information dialog, answered with brand, component and model.
    static void AnswerImportInfo(const char* model)
    {
        OnDialog<CImportInfoDlg>([model](CImportInfoDlg* dlg) {
            // The dialog's fields are found by object name, "id" followed by the control's number.
            auto field = [&](int id) { return dlg->findChild<QLineEdit*>(QString("id%1").arg(id)); };
            field(IDC_IMPORT_BRAND)->setText("Acme");
            field(IDC_IMPORT_COMPONENT)->setText("TV");
            field(IDC_IMPORT_MODEL)->setText(model);
            dlg->Buttons()->button(QDialogButtonBox::Ok)->click();
        });
    }
    static int ModelCommands(const std::string& brand, const std::string& model)
    {
        CBCMSet bcm(&g_libraryDb);
        // Finds the model record first, then counts the commands that carry its BCMID. The result
        // is -1 when the model does not exist, which keeps a failed import apart from a model with
        // 0 commands.
        bcm.m_filter.Eq("Brand", brand).Eq("Model", model).Eq("RecordType", uint8_t(BCM_MODEL));
        bcm.Open();
        if (bcm.IsEOF()) return -1;
        CCmdSet cmd(&g_libraryDb);
        cmd.m_filter.Eq("BCMID", bcm.m_BCMID);
        cmd.Open();
        int n = 0;
        for (; !cmd.IsEOF(); cmd.MoveNext()) ++n;
        return n;
    }

    QtInputGuard pump;
    CQRV66Doc* doc = nullptr;
    CCmdLibView* view = nullptr;
    // Becomes null by itself when the menu is deleted, which is how ChooseInPopup sees that the
    // popup is gone.
    QPointer<QMenu> popup;
};

TEST_F(LibraryPopupCommands, LircRemoteAndCodeListImportsRunAfterTheirPopup)
{
    const std::string remote = dir.File("lircd.conf.tv");
    // Two entries between "begin codes" and "end codes", hence the 2 commands expected below.
    std::ofstream(remote) << "begin remote\n  name  tv\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n"
                             "  header 9000 4500\n  one 563 1687\n  zero 563 562\n  ptrail 563\n"
                             "  pre_data_bits 16\n  pre_data 0x20DF\n  gap 108000\n  begin codes\n"
                             "    KEY_POWER 0x10EF\n    KEY_MUTE 0x906F\n  end codes\nend remote\n";
    const std::string list = dir.File("amp.csv");
    std::ofstream(list) << "POWER,NEC1,4,,8\nMUTE,NEC1,4,,9\nVOL+,NEC1,4,,10\n";
    struct Case {
        const char* node;
        unsigned id;
        std::string file;
        const char* model;
        int commands;
    };
    // The order matters: M1 was stored under DVD, so the TV node the second case clicks exists
    // only once the first import has made component TV.
    for (const Case& c : {Case{"M1", ID_LIB_IMPORT_LIRC, remote, "REMOTE", 2}, Case{"TV", ID_LIB_IMPORT_CODE_LIST, list, "LIST", 3}}) {
        SCOPED_TRACE(c.model);
        // File, answer and dialog reply are all set up before the click, since the command uses
        // them while ChooseInPopup is still pumping events.
        fakes.files.choices.push_back(c.file);
        fakes.messages.answers = {IDOK};
        AnswerImportInfo(c.model);
        ASSERT_TRUE(ChooseInPopup(c.node, c.id));
        EXPECT_EQ(ModelCommands("ACME", c.model), c.commands) << fakes.messages.Last();
    }
}

TEST_F(LibraryPopupCommands, PaletteImportRunsAfterItsPopup)
{
    // Fills with spaces to 20 characters. The text must not be longer than that, as the
    // subtraction is unsigned.
    auto pad = [](const std::string& s) { return Str(s + std::string(20 - s.size(), ' ')); };
    Bytes record = Cat({Bytes{1, 0}, pad("SONY"), pad("TV"), pad("POWER"), Hex("00 00"),
                        Hex("20 08 04 00 02 00 04 00 08 00")});
    // The rest of the record is zeros up to 165 bytes, the length written below. The file holds
    // this one record, so one command is expected.
    record.resize(165, 0);
    const std::string file = dir.File("codes.pal");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(record.data()), 165);
    fakes.files.choices.push_back(file);
    AnswerImportInfo("PAL");
    fakes.messages.answers = {IDYES};
    ASSERT_TRUE(ChooseInPopup("M1", ID_LIB_IMPORT_PALETTE));
    // Looked up under the brand and model typed in the dialog, not under the SONY the record
    // carries.
    EXPECT_EQ(ModelCommands("ACME", "PAL"), 1) << ::testing::PrintToString(fakes.messages.Texts());
}

TEST_F(LibraryPopupCommands, LibraryFileExportImportAndDeleteRunAfterTheirPopup)
{
    const std::string file = dir.File("out.lib");
    fakes.messages.answers = {IDOK};
    fakes.files.choices.push_back(file);
    ASSERT_TRUE(ChooseInPopup("M1", ID_LIB_EXPORT_MODEL));
    // Checked here because the import at the end reads this same file.
    ASSERT_TRUE(std::filesystem::exists(file)) << fakes.messages.Last();

    fakes.messages.answers = {IDYES};
    // STOP is a command node, so the model itself stays: the count falls from 2 to 1 and would be
    // -1 if M1 had gone.
    ASSERT_TRUE(ChooseInPopup("STOP", ID_LIB_DELETE));
    EXPECT_EQ(ModelCommands("PIONEER", "M1"), 1);

    // The file brings the deleted command back.
    fakes.messages.answers = {IDOK};
    fakes.files.choices.push_back(file);
    ASSERT_TRUE(ChooseInPopup("M1", ID_LIB_IMPORT_LIBRARY));
    EXPECT_EQ(ModelCommands("PIONEER", "M1"), 2);
}

} // namespace
