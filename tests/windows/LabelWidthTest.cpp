// Every text of the pages and dialogs shows whole: walking the windows of
// each kind of project and the helper dialogs offscreen, no label, button,
// box title or tab is narrower than its text in the program's font.
// Also tests CHelperDialog and ProgramFont.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "commands/ui/CSerialPortDlg.h"
#include "keypadctl/CJyPDoc.h"
#include "library/ui/CImportInfoDlg.h"
#include "model/AppGlobals.h"
#include "model/CDLVP.h"
#include "model/CVEXA3.h"
#include "model/ui/CTabbedChildDlg.h"
#include "multizone/CQRV66Doc.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20NSWSheet.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "shell/InstallLayout.h"
#include "shell/ShellGlobals.h"
#include "platform/doc/CommandIds.h"
#include "platform/services/CProgressDlg.h"
#include "platform/settings/Profile.h"
#include "platform/ui/CHelperDialog.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CAddCodeGroupDlg.h"
#include "shell/ui/CFileDialogEx.h"
#include "shell/ui/CInstallInfoDlg.h"
#include "shell/ui/CIrDatabaseDlg.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/COptionsDlg.h"
#include "shell/ui/CPowerManagementDlg.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabbedDialogView.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ShellDialogServices.h"
#include "support/FakeServices.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QThread>
#include <QTreeView>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QTest>
#include <QListWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

// Gives the text as it is drawn, so that its width can be measured: "&File" becomes "File", and
// "Save && &Exit" becomes "Save & Exit".
QString Plain(QString text)
{
    // Mnemonic marks take no room.
    text.replace("&&", "\x01");
    // Doubled marks are already parked as \x01 here. Were single marks removed first, both halves
    // of "&&" would go and the drawn ampersand would be missing from the width.
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// Measures in the widget's own font, which may differ from the application's. A text of several
// lines needs only the room of its longest line, and an empty text needs none.
int TextWidth(const QWidget* w, const QString& text)
{
    int widest = 0;
    for (const QString& line : Plain(text).split('\n')) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The texts under `root` that are cut, as "window: text".
std::vector<std::string> CutTexts(QWidget* root, const std::string& where)
{
    // May hold the same text twice when two widgets share it. The callers insert the entries into
    // a set, which folds them together.
    std::vector<std::string> cut;
    auto report = [&](const QString& text) { cut.push_back(where + ": \"" + Plain(text).toStdString() + "\""); };
    // A caption is drawn by one of two parties: Qt's style for a window inside the client area,
    // the desktop for a top-level window. Each is measured its own way, and a root that is neither
    // goes straight to its child widgets.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(root)) {
        // The caption in the frame's own title bar, beside its buttons; a
        // frame sized by its picture too.
        if (!sub->windowTitle().isEmpty()) {
            QStyleOptionTitleBar opt;
            opt.initFrom(sub);
            opt.text = sub->windowTitle();
            // The flags decide which buttons the style lays out in the title bar, and those
            // buttons shorten the rectangle left for the caption.
            opt.titleBarFlags = sub->windowFlags();
            opt.titleBarState = int(QStyle::State_Active);
            opt.subControls = QStyle::SC_All;
            opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
            const QRect label = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub);
            // Measured in bold, the wider case, so a caption that passes here also fits when it is
            // drawn in the regular weight.
            QFont bold = sub->font();
            bold.setBold(true);
            if (QFontMetrics(bold).horizontalAdvance(sub->windowTitle()) > label.width()) report(sub->windowTitle());
        }
    } else if (root->isWindow() && !root->windowTitle().isEmpty()) {
        // The window manager's caption: the desktop's title font, beside
        // the window's icon and buttons.
        constexpr int kButtons = 140;
        // The frame is out of Qt's reach, so a fixed 140 pixels stand for the icon and buttons. A
        // 200 pixel caption thus needs a window at least 340 wide; at 339 it is reported.
        if (QFontMetrics(DesktopTitleFont()).horizontalAdvance(root->windowTitle()) + kButtons > root->width())
            report(root->windowTitle());
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the root did, so the root itself need not be on
        // screen. Widgets on a page that is not in front are passed over, which is why callers
        // must bring up each page before calling.
        if (!w->isVisibleTo(root)) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapping label grows in height instead of being cut at the side, and a label with
            // a picture has no text to measure.
            if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) continue;
            // Markup would be counted as if its tags were drawn, giving a width far above the real
            // one.
            if (Qt::mightBeRichText(label->text())) continue;
            // The contents rectangle already leaves out the frame, but the label's margin still
            // comes off both sides: 100 pixels with a margin of 3 leave 94. A negative margin
            // counts as zero, so it can't add room.
            const int room = label->contentsRect().width() - 2 * std::max(0, label->margin());
            if (TextWidth(label, label->text()) > room) report(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            // Other kinds of button, such as tool buttons, are not measured.
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button) ||
                qobject_cast<QPushButton*>(button)) {
                // The indicator or bevel and the text together.
                const int need = qobject_cast<QPushButton*>(button) ? TextWidth(button, button->text()) + 8
                                                                     : button->sizeHint().width();
                // A push button needs its text plus 8 pixels, so a 60 pixel text asks for 68. A
                // check box or radio button is held to its full size hint, because its indicator
                // stands beside the text.
                if (need > button->width()) report(button->text());
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty()) continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            // The check box stands in the title line and pushes the label aside, so the style must
            // know of it before it is asked for the label's rectangle.
            if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
            opt.rect = box->rect();
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            // Two ways to be cut: the label runs past the box's right edge, or the style has
            // already shortened it to less than the text. QRect::right() is the last column
            // inside, so the greatest value that fits is the width less one.
            if (label.right() >= box->width() || TextWidth(box, box->title()) > label.width()) report(box->title());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            // Each tab is checked, not just the current one, and a tab with an icon must hold the
            // icon's width as well as the text.
            for (int i = 0; i < tabs->count(); ++i)
                if (TextWidth(tabs, tabs->tabText(i)) + (tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width()) >
                    tabs->tabRect(i).width())
                    report(tabs->tabText(i));
        }
    }
    return cut;
}

// Runs the program in its own font and collects what the checks find in two sets. A test walks its
// windows first and asserts on the sets at the end, so one run lists each cut text instead of
// stopping at the first.
class LabelWidths : public ShellFixture {
protected:
    // The tests create projects of several families, so each family must be registered along with
    // its windows before a new-project command can work.
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        TestApp();
        // Saved before UseProgramFont() replaces it, and before the first assertion that can fail,
        // since TearDown() runs even after a failed SetUp() and puts this font back.
        m_oldFont = QApplication::font();
        UseProgramFont();
        // QFontInfo names the font really matched, not the one asked for. Were the family not
        // installed, Qt would quietly substitute another and each width measured would be that of
        // the wrong font.
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), "Liberation Sans");
        // A fatal failure in the base SetUp() only returns from that function. The wrapper stops
        // here too, before frame() is used.
        ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
        frame()->resize(1400, 1000);
        // Windows inside a hidden frame count as not visible, and CheckShownWindows() would skip
        // them all.
        frame()->show();
    }
    void TearDown() override
    {
        // The program's windows go before the font changes back, as setFont() reaches widgets that
        // still exist.
        ShellFixture::TearDown();
        QApplication::setFont(m_oldFont);
    }

    // May return null, so callers assert on the result before they walk the project.
    CJyDocument* NewProject(unsigned command) { return FileNew(command, "Walk.jtp"); }

    // Every shown window of the client area, each page of a tabbed one in turn.
    void CheckShownWindows(const std::string& step)
    {
        QApplication::processEvents();
        // processEvents() alone does not carry out deleteLater() requests made outside a running
        // event loop. Without this line, windows already closed could still be listed below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QMdiSubWindow* sub : frame()->MDIClient()->subWindowList()) {
            if (!sub->isVisible()) continue;
            const std::string where = step + " / " + sub->windowTitle().toStdString();
            // Recorded only after the visibility test, so `seen` names windows that were really
            // measured.
            seen.insert(sub->windowTitle().toStdString());
            if (auto* tabbed = sub->findChild<CTabbedDialogView*>()) {
                for (int i = 0; i < tabbed->GetPageCount(); ++i) {
                    // Only the page in front counts as visible to CutTexts(). Each is brought up
                    // in turn and the events are run so that its layout settles before it is
                    // measured.
                    tabbed->ShowPage(i);
                    QApplication::processEvents();
                    // The caption and anything else outside the pages is measured again for each
                    // page. `where` stays the same throughout, so the set keeps one entry for it.
                    for (const std::string& c : CutTexts(sub, where)) cut.insert(c);
                }
            } else {
                for (const std::string& c : CutTexts(sub, where)) cut.insert(c);
            }
        }
    }
    // Looks at the windows once as the project opens, then again after each click in the project
    // tree. A failed assertion leaves only this method; the test that called it goes on to its own
    // checks.
    void Walk(CJyDocument* doc, const std::vector<std::string>& items, const std::string& model)
    {
        auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(*doc, "CProjectView"));
        ASSERT_NE(tree, nullptr);
        CheckShownWindows(model);
        for (const std::string& start : items) {
            // The first item whose text begins so.
            std::string text;
            // The iterator goes depth first, so where several items share a beginning the
            // uppermost in the tree wins. rfind() with position 0 can match only at the start:
            // "Jy-Pad - " finds the pad with an address, not "Jy-Pad (Not Setup)".
            for (QTreeWidgetItemIterator it(tree); *it && text.empty(); ++it)
                if ((*it)->text(0).toStdString().rfind(start, 0) == 0) text = (*it)->text(0).toStdString();
            ASSERT_TRUE(ClickTreeItem(tree, text)) << model << ": " << start;
            CheckShownWindows(model + " " + text);
        }
    }

    std::set<std::string> cut;
    std::set<std::string> seen;   // the titles of the windows looked at
    QFont m_oldFont;
};

// Puts each text on an indented line of its own for a failure message; an empty set gives an empty
// string.
std::string Listed(const std::set<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += "\n  " + t;
    return all;
}

TEST_F(LabelWidths, MultiZoneWindows)
{
    // The three models share one document class, so the same setup and walk serve for all.
    for (unsigned command : {ID_FILE_NEW_QRV66, ID_FILE_NEW_QRV64, ID_FILE_NEW_QRV88}) {
        auto* doc = dynamic_cast<CQRV66Doc*>(NewProject(command));
        ASSERT_NE(doc, nullptr);
        // Zone 1 with each kind of keypad and none on the bus: their setups;
        // zone 2 with a Jy-Pad on the bus: its keys and their commands.
        CJyPZone* zone = doc->FindZone(0);
        zone->SetSourceKey(0, 1);
        zone->SetJyPad(std::make_unique<CJyPad>());
        zone->SetDLVP(std::make_unique<CDLVP>());
        zone->SetVEXA3(std::make_unique<CVEXA3>());
        // The narrowest pad: one plate, under a caption wider than its picture.
        CJyPZone* keys = doc->FindZone(1);
        keys->SetSourceKey(0, 1);
        auto narrow = std::make_unique<CJyPad>();
        narrow->SetPlates(0, -1, -1, false);
        keys->SetJyPad(std::move(narrow));
        keys->AddKeypad(0, 1);
        // The zones were changed directly in the document, so the views must be told before Walk()
        // searches the tree for the new items.
        doc->UpdateViews(HINT_STRUCTURE);
        Walk(doc, {"SOURCE SETUP", "ZONE 1", "Jy-Pad (Not Setup)", "DLVP-", "VEXA3.1/Free", "Jy-Pad - ", "EVENTS SETUP"},
             doc->m_strModelName);
        // Leaves no window of this model open to be measured under the next model's name.
        app->CloseAllProjects();
    }
    // An empty `cut` would also result if no window had opened, so the titles are required as
    // proof. `seen` gathers over all three models, and a title shown by one of them is enough.
    for (const char* title : {"QRV-88 Setup", "Zone 1 Setup", "Zone 1 Jy-Pad", "Zone 1 DLVP", "Zone 1 VEXA3.1/Free",
                              "Events Setup", "Button Properties", "Jy-Pad - Zone 2, Address 0"})
        EXPECT_TRUE(seen.count(title)) << title << Listed(seen);
    EXPECT_TRUE(cut.empty()) << Listed(cut);
}

TEST_F(LabelWidths, KeypadControllerAdapterAndPanelWindows)
{
    CJyDocument* doc = NewProject(ID_FILE_NEW_JYC10);
    ASSERT_NE(doc, nullptr);
    Walk(doc, {"SOURCE SETUP", "ZONE 1 (Not Setup)", "JYC-1.0"}, "JYC-1.0");
    app->CloseAllProjects();

    doc = NewProject(ID_FILE_NEW_KDA10);
    ASSERT_NE(doc, nullptr);
    Walk(doc, {"0x35"}, "KDA-1.0");
    app->CloseAllProjects();

    // A place stored at the least width its limits allow.
    for (auto [value, v] : {std::pair{".Left", 900}, {".Top", 0}, {".Right", 900 + 215}, {".Bottom", 400}})
        WriteProfileInt("Settings\\PV20PropView", value, v);
    // The place stored above is 215 wide, from 900 to 1115. The file name is queued before the
    // command runs, because the command takes it from the fake file dialog while it executes.
    fakes.files.choices.push_back(dir.File("Panel.pvp"));
    ASSERT_TRUE(frame()->Router().Execute(ID_FILE_NEW_PV20)) << fakes.messages.Last();
    ASSERT_NE(app->GetOpenDocument(), nullptr) << fakes.messages.Last();
    // No tree is walked for the panel; the windows its command opened are checked as they stand.
    CheckShownWindows("PV-2.0");
    for (const char* title : {"JYC-1.0 Setup", "Zone 1 Setup", "Code Group: 35", "Pelvanta Button Properties"})
        EXPECT_TRUE(seen.count(title)) << title << Listed(seen);
    EXPECT_TRUE(cut.empty()) << Listed(cut);
}

// The new-source wizard at the size it opens with, each page in turn.
TEST_F(LabelWidths, NewSourceWizardPages)
{
    // A fresh install's templates.
    ASSERT_TRUE(LayOutInstallation(dir.File("Jy Tools"), ResourcesDir(), 2, nullptr));
    // Follows the layout of the same folder, and comes before the panel opens, so that the wizard
    // has templates to list; the test later requires at least one.
    DeriveFolders(dir.File("Jy Tools"), 2);
    fakes.files.choices.push_back(dir.File("Panel.pvp"));
    ASSERT_TRUE(frame()->Router().Execute(ID_FILE_NEW_PV20)) << fakes.messages.Last();
    ASSERT_NE(app->GetOpenDocument(), nullptr) << fakes.messages.Last();
    std::vector<std::string> captions;
    QTimer timer;
    // The wizard is modal, so the command that opens it does not return until it closes. This
    // timer fires inside the wizard's own event loop and does the user's part from there.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
        if (!sheet) return;
        // Stopped before events are processed below, or another tick could enter this function
        // again in the middle of a page.
        timer.stop();
        ASSERT_GT(sheet->TemplateList()->count(), 0);
        sheet->TemplateList()->setCurrentRow(0);
        for (int page = 0; page < 3; ++page) {
            QApplication::processEvents();
            captions.push_back(sheet->windowTitle().toStdString());
            for (const std::string& c : CutTexts(sheet, "wizard page " + std::to_string(page + 1))) cut.insert(c);
            // Three pages need only two clicks; on the last one Next is left alone and the wizard
            // is cancelled below.
            if (page < 2) QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
        }
        // Ends the modal loop, which lets the command return to the test.
        sheet->reject();
    });
    timer.start(10);
    frame()->IdlePass();
    frame()->Router().Execute(ID_PV20_NEW_SOURCE_WIZARD);
    // Comparing the whole list also proves that the wizard opened and that each click moved on:
    // with no wizard it would be empty, and with a click refused a caption would repeat.
    EXPECT_EQ(captions, (std::vector<std::string>{"New Source Wizard: Source Template File",
                                                  "New Source Wizard: Source Name", "New Source Wizard: IR Code Setup"}));
    EXPECT_TRUE(cut.empty()) << Listed(cut);
}

// Opens a dialog the way its callers do and looks at it while it runs.
void CheckDialog(const std::string& name, const std::function<void()>& open, std::set<std::string>& cut)
{
    // Set from within the timer's function. Capturing locals by reference works because the timer
    // is destroyed with them when this function returns.
    bool seen = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        // One look is enough, and a tick during processEvents() must not start a second one on the
        // same dialog.
        timer.stop();
        seen = true;
        QApplication::processEvents();
        for (const std::string& c : CutTexts(dlg, name)) cut.insert(c);
        dlg->reject();
    });
    timer.start(10);
    // Blocks until the timer's function rejects the dialog, so the timer has to be running
    // already.
    open();
    // A dialog that never appeared has no cut texts either, and would otherwise pass unnoticed.
    EXPECT_TRUE(seen) << name;
}

TEST_F(LabelWidths, HelperDialogs)
{
    ShellDialogService dialogs;
    // These receive the prompts' answers. Nothing reads them afterwards, as each dialog is
    // rejected.
    std::string text;
    std::vector<std::string> names;
    int chosen = -1;
    CheckDialog("brand", [&] { dialogs.Prompt("Add New Brand", "Enter name of new Brand:", text); }, cut);
    CheckDialog("pronto", [&] { dialogs.Prompt("Import Pronto Hex Code", "Enter/Paste Pronto Hex Code:", text); }, cut);
    CheckDialog("names", [&] { dialogs.PromptNames("New Source Menu Items", "Enter Item Name", "Item Names", true, names); },
                cut);
    CheckDialog("address", [&] { dialogs.PickAddress("Unit Address", "Select the unit's address:", {1, 2}, chosen); }, cut);
    CheckDialog("install", [&] { CInstallInfoDlg(frame()).DoModal(); }, cut);
    CheckDialog("code group", [&] { CAddCodeGroupDlg(frame()).DoModal(); }, cut);
    CheckDialog("power", [&] { CPowerManagementDlg(frame()).DoModal(); }, cut);
    CheckDialog("serial", [&] { CSerialPortDlg(frame()).DoModal(); }, cut);
    CheckDialog("import", [&] { CImportInfoDlg(frame()).DoModal(); }, cut);
    CheckDialog("options", [&] { COptionsDlg(frame()).exec(); }, cut);
    CheckDialog("ir database", [&] { CIrDatabaseDlg(frame()).exec(); }, cut);
    CheckDialog("about", [&] { CAboutDlg(frame()).exec(); }, cut);
    CheckDialog("open", [&] {
        FileDialogRequest r;
        r.title = "Open";
        CFileDialogEx(r, frame()).DoModal();
    }, cut);
    for (const char* caption : {"Verify Current Project to QRV-66's Project", "Upload Binary Project From QRV-66",
                                "Download Project to QRV-66"}) {
        // A progress window does not wait for the user, so CheckDialog() can't be used: the object
        // lives for one round of the loop and the window is looked up while it does.
        CProgressScope progress(2, caption, "Wait...");
        QApplication::processEvents();
        bool shown = false;
        // Found by its caption among the top-level windows. The caption is the longest text here,
        // and CutTexts() measures it against the window's width.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == caption) {
                shown = true;
                for (const std::string& c : CutTexts(w, "progress")) cut.insert(c);
            }
        EXPECT_TRUE(shown) << caption;
    }
    EXPECT_TRUE(cut.empty()) << Listed(cut);
}

TEST_F(LabelWidths, FileDialogShowsEveryDetailWhole)
{
    TempDir folder;
    QFile file(QString::fromStdString(folder.File("House of the Brown Family_401.jtp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte gives the size column a real value to show.
    file.write("x");
    file.close();
    FileDialogRequest r;
    r.title = "Open";
    r.initialDir = folder.Path();
    CFileDialogEx dlg(r, frame());
    dlg.setViewMode(QFileDialog::Detail);
    // Shown without exec(), so the test keeps control and can wait for the file list itself.
    dlg.show();
    // The name Qt gives the detail view inside its own file dialog. A native dialog has no such
    // child, and the assertion below would fail.
    auto* details = dlg.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    // The folder is read in the background.
    for (int i = 0; i < 200 && details->model()->rowCount(details->rootIndex()) == 0; ++i) {
        // The rows arrive through events, so sleeping alone would never show them. The wait ends
        // at the first row, or after 200 rounds of 5 milliseconds, about a second.
        QApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_GT(details->model()->rowCount(details->rootIndex()), 0);
    // Lets the columns take their widths from the row that has just arrived.
    QApplication::processEvents();
    QHeaderView* header = details->header();
    // The folder holds a single file, so the first row is the long name written above.
    const QModelIndex row = details->model()->index(0, 0, details->rootIndex());
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        const QString text = row.siblingAtColumn(column).data().toString();
        const QString title = details->model()->headerData(column, Qt::Horizontal).toString();
        // An item's text keeps the style's margin on either side.
        const int margin = details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
        // The larger of item and heading decides. With a 250 pixel name, a margin of 3 and a 16
        // pixel icon, the first column needs 250 + 6 + 16 + 8 = 280; the other columns have no
        // icon to add.
        const int need = std::max(details->fontMetrics().horizontalAdvance(text) + 2 * margin +
                                      (column == 0 ? details->iconSize().width() + 8 : 0),
                                  header->fontMetrics().horizontalAdvance(title));
        EXPECT_GE(header->sectionSize(column), need) << title.toStdString() << ": " << text.toStdString();
        // Wide enough is not sufficient: the column's right edge must also lie inside the view, so
        // that nothing has to be scrolled sideways to be read.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), details->viewport()->width())
            << title.toStdString();
    }
    dlg.reject();
}

} // namespace
