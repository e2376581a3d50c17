// The keypad-controller project in the running program: File > New through
// the menu action, its own commands through the main window's router, and
// File > Open of its files.
#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/KeypadZones.h"
#include "model/AppGlobals.h"
#include "platform/doc/CommandIds.h"
#include "support/ShellFixture.h"
#include "support/SimulatedPort.h"

#include <QAction>

namespace {

// Takes one project through its life by way of the program's actions: made new, given a key,
// downloaded to a simulated controller, verified, saved, closed and opened again from its file.
// The simulator has to be set up before the download, and an idle pass runs before the menu
// actions are looked at, so that their enabled state is up to date.
class KeypadControllerInTheProgram : public ShellFixture {
protected:
    void RegisterFamily() override { RegisterKeypadControllerTemplate(); }
};

// Gives null when no project of this kind is open, which the test uses to see that closing worked.
CJyPDoc* OpenKeypadDocument() { return OpenDocumentOf<CJyPDoc>("Jy Pad Project"); }

TEST_F(KeypadControllerInTheProgram, NewThroughTheMenuDownloadThroughTheRouterOpenAgain)
{
    SimulatedPort port;
    ASSERT_TRUE(port.open);
    DeviceSimulator& sim = port.sim;
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    sim.SetStorage(0x4000, 0x8000);
    // The file dialog is answered with a plain name; the project's path gets _401 put before the
    // extension, so Villa.jtp becomes Villa_401.jtp.
    fakes.files.choices.push_back(dir.File("Villa.jtp"));
    QAction* fileNew = frame()->Router().Action(ID_FILE_NEW_JYC10);
    ASSERT_NE(fileNew, nullptr);
    frame()->IdlePass();
    ASSERT_TRUE(fileNew->isEnabled());
    fileNew->trigger();
    CJyPDoc* doc = OpenKeypadDocument();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    EXPECT_EQ(doc->m_zones.size(), 6u);
    EXPECT_EQ(doc->GetPathName(), dir.File("Villa_401.jtp"));

    AddOneKeyWithADelay(*doc);
    Bytes image;
    int unique = 0;
    // Compiled by the test itself for 0x4000, the address read back below, so that the simulator's
    // memory can be compared byte for byte after the download.
    ASSERT_TRUE(doc->CompileProject(image, 0x4000, true, &unique));

    fakes.messages.shown.clear();
    frame()->IdlePass();
    QAction* download = frame()->Router().Action(ID_JYP_DOWNLOAD);
    ASSERT_NE(download, nullptr);
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(frame()->Router().Query(ID_COMMAND_LIBRARY_MERGE).m_bEnabled);
    EXPECT_TRUE(frame()->Router().Query(ID_JYP_VERIFY).m_bEnabled);
    download->trigger();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
    EXPECT_EQ(sim.Memory(0x4000, image.size()), image);
    EXPECT_TRUE(frame()->Router().Execute(ID_JYP_VERIFY));
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    ASSERT_TRUE(doc->DoSave(doc->GetPathName()));
    ASSERT_TRUE(app->CloseAllProjects());
    EXPECT_EQ(OpenKeypadDocument(), nullptr);

    ASSERT_NE(app->OpenProjectFile(dir.File("Villa_401.jtp")), nullptr) << fakes.messages.Last();
    CJyPDoc* opened = OpenKeypadDocument();
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->m_buttonBag.Find(0, 0, 0, 2), nullptr);
    EXPECT_EQ(opened->m_buttonBag.Find(0, 0, 0, 2)->m_macro.GetSize(), 1);
    app->CloseAllProjects();
}

} // namespace
