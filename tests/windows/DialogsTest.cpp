// Each helper dialog run offscreen: its refusals keep it open, valid input
// closes it with the members set; the dialog services run on them.
// Also tests CSerialPortDlg, CAddCodeGroupDlg, CAddressPickerDlg,
// CInstallInfoDlg, CNewCommandDlg, CPowerManagementDlg, CPromptDlg,
// ShellDialogServices and Services.
#include "WindowsTestSupport.h"
#include "commands/ui/CSerialPortDlg.h"
#include "library/LibraryTransfer.h"
#include "library/ui/CImportInfoDlg.h"
#include "shell/ui/CAddCodeGroupDlg.h"
#include "shell/ui/CAddressPickerDlg.h"
#include "shell/ui/CFileDialogEx.h"
#include "shell/ui/CInstallInfoDlg.h"
#include "shell/ui/CNewCommandDlg.h"
#include "shell/ui/COptionsDlg.h"
#include "shell/ui/CPowerManagementDlg.h"
#include "shell/ui/CPromptDlg.h"
#include "shell/ui/ShellDialogServices.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Looks a control up by object name, built from its resource number: 165 gives "id165". The result
// is null when no child has both that name and type W, so callers that use it directly depend on
// the control being there.
template <class W>
W* Child(QWidget* dlg, int id)
{
    return dlg->findChild<W*>(QString("id%1").arg(id));
}

// Clicking the real button takes the same path as a user, including the dialog's refusals. The
// click is handled before the call returns, so a test can read isVisible() right after it.
void ClickOk(CHelperDialog& dlg) { dlg.Buttons()->button(QDialogButtonBox::Ok)->click(); }
void ClickCancel(CHelperDialog& dlg) { dlg.Buttons()->button(QDialogButtonBox::Cancel)->click(); }

// Each test gets its own profile and fake services, so the list of shown messages starts empty.
// The services are declared after the profile and are therefore destroyed before it.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    TempProfile profile;
    FakeServices services;
};

TEST_F(Dialogs, SerialPortRefusesUnsupportedSettingsAndStaysOpen)
{
    CSerialPortDlg dlg;
    bool stayedOpen = false;
    // The steps are handed over before DoModal(), which blocks until the dialog closes; they run
    // while it is open. The last step has to close the dialog, or DoModal() would not return.
    WhenShown([&] {
        auto check = [&](int group, int index) { dlg.Group(group)->button(index)->click(); };
        ClickOk(dlg);   // nothing chosen yet
        check(IDC_BAUD, 7);
        check(IDC_DATA_BITS, 0);
        check(IDC_STOP_BITS, 0);
        check(IDC_PARITY, 0);
        ClickOk(dlg);   // 7N1
        // Visibility is noted here and checked after the run, since by then the dialog is closed
        // in either case.
        stayedOpen = dlg.isVisible();
        check(IDC_PARITY, 1);
        ClickOk(dlg);   // 7O1
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    // One message for OK with nothing chosen and one for 7N1; the accepted 7O1 adds none. Index 1
    // is therefore the 7N1 refusal.
    ASSERT_EQ(services.messages.shown.size(), 2u);
    EXPECT_EQ(services.messages.shown[1].text, "This setting (7 data bits, No Parity, 1 Stop Bit) is not supported.");
    // The members hold button positions, not the settings themselves: data bits 0 is the choice
    // for 7 bits, and parity 1 is the odd parity of 7O1.
    EXPECT_EQ(dlg.m_nBaud, 7);
    EXPECT_EQ(dlg.m_nDataBits, 0);
    EXPECT_EQ(dlg.m_nStopBits, 0);
    EXPECT_EQ(dlg.m_nParity, 1);
}

// Members set before DoModal() appear as checked buttons. Data bits 1 goes with parity 0, so the
// single OK is accepted, whereas data bits 0 with parity 0 is refused in the test above.
TEST_F(Dialogs, SerialPortShowsTheCallersSettings)
{
    CSerialPortDlg dlg;
    dlg.m_nBaud = 4;
    dlg.m_nDataBits = 1;
    dlg.m_nStopBits = 1;
    dlg.m_nParity = 0;
    WhenShown([&] {
        EXPECT_EQ(dlg.Group(IDC_BAUD)->checkedId(), 4);
        EXPECT_EQ(dlg.Group(IDC_PARITY)->checkedId(), 0);
        EXPECT_EQ(dlg.Group(IDC_BAUD)->button(3)->text(), "4800");
        ClickOk(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nBaud, 4);
}

TEST_F(Dialogs, OptionsKeepAutoSaveInItsRange)
{
    COptionsDlg dlg;
    // 12 lies above the range, so the spin box shows 10. The member is written from the box on OK,
    // which is why it ends as the 3 entered later.
    dlg.m_nAutoSave = 12;
    dlg.m_bBeeps = false;
    WhenShown([&] {
        auto* spin = dlg.findChild<QSpinBox*>("autoSave");
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->value(), 10);
        spin->setValue(3);
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nAutoSave, 3);
    // The test leaves this option alone, so it must come back as it was set.
    EXPECT_FALSE(dlg.m_bBeeps);
}

TEST_F(Dialogs, InstallationInformation)
{
    CInstallInfoDlg dlg;
    dlg.m_timeDate = 1700000000;   // 2023-11-14
    dlg.m_strCompanyName = "Acme";
    dlg.m_strClientName = "Smith";
    WhenShown([&] {
        EXPECT_EQ(Child<QLineEdit>(&dlg, IDC_COMPANY_NAME)->text(), "Acme");
        EXPECT_EQ(Child<QLineEdit>(&dlg, IDC_CLIENT_NAME)->text(), "Smith");
        Child<QLineEdit>(&dlg, IDC_PHONE_NUMBER)->setText("555-0100");
        // Only the date is edited. The stored seconds must be rebuilt from the new date and the
        // old time of day.
        Child<QDateEdit>(&dlg, IDC_INSTALL_DATE)->setDate(QDate(2024, 1, 2));
        ClickOk(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strPhoneNumber, "555-0100");
    EXPECT_EQ(dlg.m_strCompanyName, "Acme");
    // m_timeDate is read back in local time, so the date is compared as the user picked it,
    // whatever the time zone.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(dlg.m_timeDate).date(), QDate(2024, 1, 2));
    // The time of day stays.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(dlg.m_timeDate).time(), QDateTime::fromSecsSinceEpoch(1700000000).time());
}

TEST_F(Dialogs, PowerManagementEnablesTheInputForPoweringModes)
{
    CPowerManagementDlg dlg;
    dlg.m_inputNames = {"Input 1", "Input 2", "Input 3"};
    dlg.m_nInputIndex = 1;
    WhenShown([&] {
        // The input list is filled even while it is disabled; only the power mode decides whether
        // it can be used.
        EXPECT_FALSE(dlg.InputCombo()->isEnabled());
        EXPECT_EQ(dlg.InputCombo()->count(), 3);
        // Choosing mode 2 enables the list at once, without waiting for OK, so an input can be
        // picked in the same run.
        dlg.ModeGroup()->button(2)->click();
        EXPECT_TRUE(dlg.InputCombo()->isEnabled());
        dlg.InputCombo()->setCurrentIndex(2);
        ClickOk(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPowerMode, 2);
    EXPECT_EQ(dlg.m_nInputIndex, 2);
    // The dialog object outlives its modal run, so its buttons can still be read here.
    EXPECT_EQ(dlg.ModeGroup()->button(1)->text(), "Allow component to power 'ON'");
}

TEST_F(Dialogs, ImportInformationNeedsAllThreeNames)
{
    ImportInfo info;
    info.title = "sony.pal";
    bool stayedOpen = false;
    WhenShown([&] {
        // RunImportInfoDialog() creates the dialog itself, so the steps have to find it as the
        // active modal widget.
        auto* dlg = qobject_cast<CImportInfoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(Child<QLabel>(dlg, IDC_IMPORT_FILE)->text(), "sony.pal");
        Child<QLineEdit>(dlg, IDC_IMPORT_BRAND)->setText("SONY");
        // Component and model are both still empty here. The one refusal names the component, so
        // that field is checked before the model.
        ClickOk(*dlg);
        stayedOpen = dlg->isVisible();
        Child<QLineEdit>(dlg, IDC_IMPORT_COMPONENT)->setText("TV");
        Child<QLineEdit>(dlg, IDC_IMPORT_MODEL)->setText("KV-1");
        ClickOk(*dlg);
    });
    EXPECT_TRUE(RunImportInfoDialog(info));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(services.messages.Last(), "You must enter a Component name!");
    // The three names reach info only through the accepted run; info held just the title before
    // it.
    EXPECT_EQ(info.brand, "SONY");
    EXPECT_EQ(info.component, "TV");
    EXPECT_EQ(info.model, "KV-1");
}

TEST_F(Dialogs, NewCommandNames)
{
    CNewCommandDlg dlg;
    dlg.m_bNoDuplicates = true;
    WhenShown([&] {
        EXPECT_EQ(dlg.windowTitle(), "New Commands");
        EXPECT_EQ(Child<QLabel>(&dlg, IDC_NEW_COMMAND_NAME_LABEL)->text(), "New Command Name");
        auto* add = Child<QPushButton>(&dlg, IDC_NEW_COMMAND_ADD);
        // " PLAY " counts as a duplicate of "Play", because surrounding blanks and case are
        // ignored in the comparison. Four attempts thus leave three names: Play, Stop, Pause.
        for (const char* name : {"Play", " PLAY ", "Stop", "Pause"}) {
            dlg.NameEdit()->setText(name);
            add->click();
        }
        EXPECT_EQ(dlg.List()->count(), 3);
        dlg.List()->setCurrentRow(1);
        // Removing row 1 puts its name, Stop, back into the edit box for correction. OK does not
        // add what is left in the box, so the result is Play and Pause.
        Child<QPushButton>(&dlg, IDC_NEW_COMMAND_REMOVE)->click();
        EXPECT_EQ(dlg.NameEdit()->text(), "Stop");
        ClickOk(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_names, (std::vector<std::string>{"Play", "Pause"}));
    EXPECT_EQ(services.messages.Last(), "Duplicate commands are not allowed. Rename the command.");
}

TEST_F(Dialogs, ALongCodePastedIntoThePromptWrapsAndComesBackWhole)
{
    // A Pronto code of a few hundred characters, as the library's import asks for it.
    std::string code = "0000 006D 0022 0002";
    // The first four words take 19 characters and each of the 34 rounds adds 20, giving 699 in
    // all.
    for (int i = 0; i < 34; ++i) code += " 0157 00AC 0015 0041";
    ShellDialogService dialogs;
    std::string text;
    WhenShown([&] {
        auto* dlg = qobject_cast<CPromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        auto* line = Child<QLineEdit>(dlg, IDC_PROMPT_TEXT);
        line->setFocus();
        // insert() puts the whole code in at the cursor in one go, as a paste does. The dialog
        // then hides the single line and shows the wrapped editor in its place.
        line->insert(QString::fromStdString(code));
        auto* wrapped = dlg->findChild<QPlainTextEdit*>("id165wrapped");
        ASSERT_NE(wrapped, nullptr);
        EXPECT_FALSE(line->isVisible());
        EXPECT_TRUE(wrapped->isVisible());
        // For a plain text editor the document height is counted in lines, not pixels, so this
        // asks for more than three wrapped lines. The viewport height below is in pixels and is
        // therefore measured against the line spacing.
        EXPECT_GT(wrapped->document()->size().height(), 3);   // lines, not one cut line
        EXPECT_GE(wrapped->viewport()->height(), 6 * wrapped->fontMetrics().lineSpacing());
        // Return in the wrapped editor must accept the dialog rather than insert a line break, or
        // the text would not equal the code.
        QTest::keyClick(wrapped, Qt::Key_Return);
    });
    ASSERT_TRUE(dialogs.Prompt("Import Pronto Hex Code", "Enter/Paste Pronto Hex Code:", text));
    EXPECT_EQ(text, code);

    // A name stays on its line.
    text.clear();
    // Each modal run needs its own steps, registered just before it.
    WhenShown([&] {
        auto* dlg = qobject_cast<CPromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        Child<QLineEdit>(dlg, IDC_PROMPT_TEXT)->setText("Corvalen Amplifier");
        EXPECT_TRUE(Child<QLineEdit>(dlg, IDC_PROMPT_TEXT)->isVisible());
        ClickOk(*dlg);
    });
    ASSERT_TRUE(dialogs.Prompt("Add New Brand", "Enter name of new Brand:", text));
    EXPECT_EQ(text, "Corvalen Amplifier");
}

TEST_F(Dialogs, PromptModes)
{
    {
        CPromptDlg dlg;
        dlg.m_strCaption = "Rename";
        dlg.m_strText = "Old";
        // Text mode hides the address field. The 5 must still be there after OK, which shows that
        // the hidden field does not overwrite the member.
        dlg.m_dwIpAddress = 5;
        WhenShown([&] {
            EXPECT_FALSE(Child<QLineEdit>(&dlg, IDC_PROMPT_IP)->isVisible());
            Child<QLineEdit>(&dlg, IDC_PROMPT_TEXT)->setText("New");
            ClickOk(dlg);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strText, "New");
        EXPECT_EQ(dlg.m_dwIpAddress, 5u);
    }
    {
        CPromptDlg dlg;
        dlg.m_nMode = CPromptDlg::kIpAddress;
        dlg.m_dwIpAddress = 0xC0A80001u;
        bool stayedOpen = false;
        WhenShown([&] {
            auto* ip = Child<QLineEdit>(&dlg, IDC_PROMPT_IP);
            EXPECT_TRUE(ip->isVisible());
            EXPECT_FALSE(Child<QLineEdit>(&dlg, IDC_PROMPT_TEXT)->isVisible());
            EXPECT_EQ(ip->text(), "192.168.0.1");
            // Three parts are no full address, so OK is refused and the dialog stays open for the
            // corrected entry.
            ip->setText("10.0.0");
            ClickOk(dlg);
            stayedOpen = dlg.isVisible();
            ip->setText("10.0.0.2");
            ClickOk(dlg);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(dlg.m_dwIpAddress, 0x0A000002u);
    }
    {
        CPromptDlg dlg;
        dlg.m_nMode = CPromptDlg::kReadOnlyText;
        dlg.m_strText2 = "line 1\nline 2";
        // As in text mode, an address that this mode does not show must pass through unchanged.
        dlg.m_dwIpAddress = 9;
        WhenShown([&] {
            auto* text = Child<QPlainTextEdit>(&dlg, IDC_PROMPT_TEXT2);
            EXPECT_TRUE(text->isVisible());
            EXPECT_TRUE(text->isReadOnly());
            ClickOk(dlg);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_dwIpAddress, 9u);
    }
}

TEST_F(Dialogs, AddressPickerSelectsTheExactAddress)
{
    {
        CAddressPickerDlg dlg;
        // The entries are shown in hexadecimal without a prefix and sorted as text, so 0x0A comes
        // last as "A" although it is the smallest number.
        dlg.m_candidates = {0x12, 0x10, 0x0A};
        dlg.m_nChosen = 0x10;
        WhenShown([&] {
            QComboBox* c = dlg.Combo();
            ASSERT_EQ(c->count(), 3);
            EXPECT_EQ(c->itemText(0), "10");   // sorted as text
            EXPECT_EQ(c->itemText(2), "A");
            EXPECT_EQ(c->currentText(), "10");
            c->setCurrentIndex(2);
            ClickOk(dlg);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The member receives the address itself, not the row: row 2 gives 0x0A.
        EXPECT_EQ(dlg.m_nChosen, 0x0A);
    }
    {
        // 1 is no candidate: "10" begins with "1" but is not selected.
        CAddressPickerDlg dlg;
        dlg.m_candidates = {0x10, 0x12};
        dlg.m_nChosen = 1;
        WhenShown([&] {
            EXPECT_EQ(dlg.Combo()->currentIndex(), -1);
            ClickOk(dlg);
        });
        // OK is accepted even with nothing selected, so a caller has to check for -1 as well as
        // for IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nChosen, -1);
    }
}

TEST_F(Dialogs, CodeGroupCancelledGivesMinusOne)
{
    CAddCodeGroupDlg dlg;
    dlg.m_freeGroups = {0x0A, 0x3F};
    WhenShown([&] {
        EXPECT_EQ(dlg.Combo()->itemText(0), "0x0A");
        EXPECT_EQ(dlg.Combo()->currentIndex(), 0);
        // A row is picked before Cancel to show that the choice is dropped: the index must be -1,
        // not 1.
        dlg.Combo()->setCurrentIndex(1);
        ClickCancel(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nIndex, -1);
    // The same dialog object is run a second time, so a cancelled run must not spoil the next one.
    WhenShown([&] {
        dlg.Combo()->setCurrentIndex(1);
        ClickOk(dlg);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Unlike the address picker, this gives a position in m_freeGroups: 1 stands for group 0x3F.
    EXPECT_EQ(dlg.m_nIndex, 1);
}

TEST_F(Dialogs, FileDialogWithAndWithoutTheOption)
{
    const std::string path = profile.dir.File("report.jtp");
    {
        CFileDialogEx dlg(false, "jtp", path, "Projects (*.jtp)|*.jtp||");
        // This flag makes the dialog build the group box and check box. Without it, as in the
        // second block, OptionCheck() is null and must not be used unchecked.
        dlg.m_bOptionOn = true;
        dlg.m_strGroupLabel = "Export";
        dlg.m_strCheckLabel = "Include images";
        WhenShown([&] {
            ASSERT_NE(dlg.OptionCheck(), nullptr);
            EXPECT_EQ(dlg.OptionCheck()->text(), "Include images");
            EXPECT_EQ(Child<QGroupBox>(&dlg, IDC_FILE_OPTION_GROUP)->title(), "Export");
            dlg.OptionCheck()->setChecked(true);
            dlg.accept();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(dlg.m_bCheckState);
        // The name already ends in .jtp, so no second extension is added.
        EXPECT_EQ(dlg.GetPathName(), path);
    }
    {
        CFileDialogEx dlg(false, "jtp", profile.dir.File("plain"), "Projects (*.jtp)|*.jtp||");
        WhenShown([&] {
            EXPECT_EQ(dlg.OptionCheck(), nullptr);
            dlg.accept();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), profile.dir.File("plain.jtp"));   // the default extension
    }
}

TEST_F(Dialogs, ServicesRunTheHelperDialogs)
{
    // From here the calls go through Services and open the real dialogs. The object stays in scope
    // until the last of them.
    ShellDialogServices installed;
    WhenShown([] {
        auto* dlg = qobject_cast<CPromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Import Pronto Hex Code");
        Child<QLineEdit>(dlg, IDC_PROMPT_TEXT)->setText("0000 006D");
        ClickOk(*dlg);
    });
    std::string text;
    EXPECT_TRUE(Services::Dialogs().Prompt("Import Pronto Hex Code", "Enter/Paste Pronto Hex Code:", text));
    EXPECT_EQ(text, "0000 006D");

    WhenShown([] {
        auto* dlg = qobject_cast<CNewCommandDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(Child<QLabel>(dlg, IDC_NEW_COMMAND_LIST_LABEL)->text(), "Item Names");
        dlg->NameEdit()->setText("Radio");
        // Calls the handler of the Add button directly; the name must be in the list before OK for
        // it to be returned.
        dlg->OnAdd();
        ClickOk(*dlg);
    });
    std::vector<std::string> names;
    EXPECT_TRUE(Services::Dialogs().PromptNames("New Source Menu Items", "Enter Item Name", "Item Names", true, names));
    EXPECT_EQ(names, std::vector<std::string>{"Radio"});

    WhenShown([] {
        auto* dlg = qobject_cast<CAddressPickerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // findText() looks for the whole entry by default, so "3" gives the row of address 3
        // wherever sorting has put it.
        dlg->Combo()->setCurrentIndex(dlg->Combo()->findText("3"));
        ClickOk(*dlg);
    });
    // Goes in as the address to preselect and comes out as the chosen one, here from 1 to 3.
    int chosen = 1;
    EXPECT_TRUE(Services::Dialogs().PickAddress("Expansion Device Setup", "Select", Bytes{1, 2, 3}, chosen));
    EXPECT_EQ(chosen, 3);

    WhenShown([] {
        auto* dlg = qobject_cast<CPromptDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ClickCancel(*dlg);
    });
    // Cancel is reported as false, which is how a caller tells it from an accepted text.
    EXPECT_FALSE(Services::Dialogs().Prompt("T", "L", text));

    // The request carries both the settings and the answer: Run() writes the path and the state of
    // the check box back into it.
    FileDialogRequest request;
    request.open = false;
    request.fileName = profile.dir.File("out.jtp");
    request.optionOn = true;
    request.optionCheckLabel = "Keep";
    WhenShown([] {
        auto* dlg = qobject_cast<CFileDialogEx*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->OptionCheck()->setChecked(true);
        dlg->accept();
    });
    EXPECT_TRUE(Services::FileDialog().Run(request));
    EXPECT_EQ(request.fileName, profile.dir.File("out.jtp"));
    EXPECT_TRUE(request.optionChecked);
}

} // namespace
