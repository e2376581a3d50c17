// Commands every project document answers: installation information and
// test mode.
// Also tests MultiZoneCommands.
#include "MultiZoneFixture.h"
#include "platform/settings/Profile.h"

namespace {

// Plays the user: it keeps what the command offered, then either cancels, leaving info untouched,
// or hands back the prepared answer.
class ScriptedInstallInfo : public InstallInfoDialog {
public:
    bool Run(InstallationInfo& info) override
    {
        offered = info;
        if (!ok) return false;
        info = answer;
        return true;
    }
    bool ok = true;
    InstallationInfo offered, answer;
};

class DocumentCommands : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        DocumentDialogs::Install(&dialog);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is cleared before the
        // fixture goes away.
        DocumentDialogs::Install(nullptr);
        MultiZoneFixture::TearDown();
    }
    ScriptedInstallInfo dialog;
};

TEST_F(DocumentCommands, InstallationInformation)
{
    // Written before New, because a new project takes its company name from the profile.
    WriteProfileString("Settings", "Company Name", "Old Co");
    auto doc = New("QRV-66 Project");
    doc->m_strClientName = "Smith";
    // Starting unmodified lets the later IsModified checks show the effect of the command alone.
    doc->SetModifiedFlag(false);

    // Cancel comes first: the dialog is offered the document's values, yet nothing is stored,
    // marked modified or put on the undo list.
    dialog.ok = false;
    dialog.answer = {1234, "Acme", "Ann", "555-1", "Jones", "555-2"};
    ASSERT_TRUE(doc->OnCmdMsg(ID_PROJECT_INSTALLATION_INFO, nullptr));
    EXPECT_EQ(dialog.offered.companyName, "Old Co");
    EXPECT_EQ(dialog.offered.clientName, "Smith");
    EXPECT_EQ(doc->m_strCompanyName, "Old Co");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());

    dialog.ok = true;
    ASSERT_TRUE(doc->OnCmdMsg(ID_PROJECT_INSTALLATION_INFO, nullptr));
    EXPECT_EQ(doc->m_timeCreated, 1234);
    EXPECT_EQ(doc->m_strCompanyName, "Acme");
    EXPECT_EQ(doc->m_strContactName, "Ann");
    EXPECT_EQ(doc->m_strPhoneNumber, "555-1");
    EXPECT_EQ(doc->m_strClientName, "Jones");
    EXPECT_EQ(doc->m_strClientPhone, "555-2");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->CanUndo());
    // The installer's values wait for the next project; the client's do not.
    EXPECT_EQ(GetProfileString("Settings", "Company Name"), "Acme");
    EXPECT_EQ(GetProfileString("Settings", "Contact Name"), "Ann");
    EXPECT_EQ(GetProfileString("Settings", "Phone Number"), "555-1");
    EXPECT_EQ(GetProfileString("Settings", "Client Name"), "");
}

TEST_F(DocumentCommands, TestModeIsCheckedWhileOn)
{
    auto doc = New("QRV-64 Project");
    // With a CCmdUI, OnCmdMsg reports the command's state; with nullptr it runs the command. The
    // toggle therefore happens between the two queries.
    CCmdUI off(ID_TOGGLE_TEST_MODE);
    ASSERT_TRUE(doc->OnCmdMsg(ID_TOGGLE_TEST_MODE, &off));
    EXPECT_TRUE(off.m_bEnabled);
    EXPECT_EQ(off.m_nCheck, 0);
    doc->OnCmdMsg(ID_TOGGLE_TEST_MODE, nullptr);
    CCmdUI on(ID_TOGGLE_TEST_MODE);
    doc->OnCmdMsg(ID_TOGGLE_TEST_MODE, &on);
    EXPECT_EQ(on.m_nCheck, 1);
    // Test mode is not part of what makes a project modified, so toggling it must not cause a save
    // prompt.
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
