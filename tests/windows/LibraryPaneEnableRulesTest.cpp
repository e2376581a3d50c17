// Which items of the library pane's two popups are offered, for every kind
// of choice in the pane (no brand, a brand, each kind of node), read from
// the real popups of a project's pane in the running program.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryBrowser.h"
#include "library/ui/CCmdLibView.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "shell/ui/CClickSelectTree.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabBar.h"
#include "support/Bytes.h"
#include "support/ShellFixture.h"

#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Compares the exact set of enabled menu ids with the expected set for each kind of choice, so an
// item too many fails as much as one missing. Command writes rows straight into the library
// database, and OpenPane then makes a new project whose pane shows them. Click or the brand combo
// makes the choice, and Offered builds both popups afresh and gathers what is enabled. Rows
// therefore have to be written before OpenPane, and the choice made before Offered.
class LibraryPaneEnableRules : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    // Opens no project, unlike a fixture with one fixed pane: the test calls OpenPane itself, once
    // on the empty library and once after filling it.
    void SetUp() override
    {
        TestApp();
        ASSERT_TRUE(OpenEmptyLibraryIn(dir));
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        QApplication::setActiveWindow(frame());
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        g_libraryDb.Close();
        g_strLibraryDir.clear();
    }
    // A new project, its library pane in front.
    void OpenPane()
    {
        // Makes the method repeatable: a project left from an earlier call is closed first, and
        // view is then set to the new project's pane.
        if (app->GetOpenDocument()) {
            ASSERT_TRUE(app->CloseAllProjects());
        }
        auto* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CCmdLibView*>(doc->FindViewOfClass("CCmdLibView"));
        ASSERT_NE(view, nullptr);
        CTabBar* tabs = frame()->TabBar();
        for (int i = 0; i < tabs->ItemCount(); ++i)
            if (tabs->Item(i).title == "Library") tabs->ActivateTab(i);
    }
    // Calls with the same model have to end up under one node, since Click accepts exactly one
    // match for a text. AddModel gives the id that ties the command row to its model.
    static void Command(const std::string& model, const std::string& name, uint8_t type, const Bytes& data,
                        uint8_t flags)
    {
        CBCMSet bcm(&g_libraryDb);
        bcm.OpenSet();
        const int id = bcm.AddModel("PIONEER", "DVD", model);
        CCmdSet cmd(&g_libraryDb);
        cmd.OpenSet();
        cmd.AddNew();
        cmd.m_BCMID = id;
        cmd.m_CmdName = name;
        cmd.m_CmdType = type;
        cmd.m_CmdFlags = flags;
        cmd.m_Data = data;
        cmd.Update();
    }
    // Flattens a menu and its submenus into one map from id to enabled state. A submenu's own
    // state is not recorded, and an id met twice keeps the state met last.
    static void Collect(QMenu* menu, std::map<unsigned, bool>& enabled)
    {
        for (QAction* a : menu->actions()) {
            if (a->menu()) Collect(a->menu(), enabled);
            else if (!a->isSeparator()) enabled[a->data().toUInt()] = a->isEnabled();
        }
    }
    // The ids offered by both popups as they open now.
    std::set<unsigned> Offered()
    {
        std::map<unsigned, bool> enabled;
        for (bool brandMenu : {false, true}) {
            std::unique_ptr<QMenu> menu(view->MakeContextMenu(brandMenu));
            // The menu is never put on screen, so the signal is sent by hand to run whatever is
            // connected to its opening.
            emit menu->aboutToShow();
            Collect(menu.get(), enabled);
        }
        std::set<unsigned> ids;
        for (auto [id, on] : enabled)
            if (on) ids.insert(id);
        return ids;
    }
    void Click(const QString& text)
    {
        const auto found = view->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // One match is required, so that a case cannot pass on another node with the same text.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        view->Tree()->scrollToItem(found.front());
        QTest::mouseClick(view->Tree()->viewport(), Qt::LeftButton, {}, view->Tree()->visualItemRect(found.front()).center());
        // Confirms that the click landed, as the menus depend on the current item.
        ASSERT_EQ(view->Tree()->currentItem(), found.front());
    }

    CCmdLibView* view = nullptr;
};

TEST_F(LibraryPaneEnableRules, EachItemIsOfferedOnlyWhereItHasSomethingToWorkOn)
{
    // Offered whatever is chosen.
    const std::set<unsigned> always = {ID_LIB_NEW_BRAND, ID_LIB_IMPORT_LIBRARY, ID_LIB_IMPORT_PALETTE,
                                       ID_LIB_IMPORT_LIRC, ID_LIB_IMPORT_CODE_LIST};
    // What acts on the brand chosen.
    const std::set<unsigned> brand = {ID_LIB_NEW_COMPONENT, ID_LIB_DELETE_BRAND, ID_LIB_EXPORT_BRAND};
    // Rename and Delete stand in several of these sets; joining them as sets makes such repeats
    // harmless.
    const std::set<unsigned> component = {ID_LIB_NEW_MODEL, ID_LIB_COMPONENT_TYPE, ID_LIB_EXPORT_COMPONENT,
                                          ID_LIB_RENAME, ID_LIB_EDIT_COMMENT, ID_LIB_DELETE};
    const std::set<unsigned> model = {ID_LIB_NEW_IR_COMMANDS, ID_LIB_NEW_SERIAL_COMMANDS, ID_LIB_EXPORT_MODEL,
                                      ID_LIB_EXPORT_LIRC, ID_LIB_RENAME, ID_LIB_EDIT_COMMENT, ID_LIB_DELETE};
    const std::set<unsigned> command = {ID_LIB_NEW_IR_COMMANDS, ID_LIB_NEW_SERIAL_COMMANDS, ID_LIB_RENAME,
                                        ID_LIB_DELETE, ID_LIB_COMMAND_PROPERTIES};
    const std::set<unsigned> irCommand = {ID_LIB_CAPTURE_IR, ID_LIB_IMPORT_PRONTO, ID_LIB_EXPORT_PRONTO};
    const std::set<unsigned> complete = {ID_LIB_TEST_COMMAND};
    // Builds the union of the given sets, so each case below reads as the groups it is made of.
    auto join = [](std::initializer_list<std::set<unsigned>> parts) {
        std::set<unsigned> all;
        for (const auto& p : parts) all.insert(p.begin(), p.end());
        return all;
    };

    // An empty library: no brand to delete, export or put a component under.
    ASSERT_NO_FATAL_FAILURE(OpenPane());
    ASSERT_EQ(view->BrandCombo()->count(), 0);
    EXPECT_EQ(Offered(), always);

    // The three commands differ in what the menus look at. PLAY has bytes after its first five and
    // flag 1, LEARN stops after five with flag 0 and counts as having no code, and RS232 is of the
    // other type, 'G', which is also its first byte, 0x47.
    Command("M1", "PLAY", 'F', Hex("46 00 00 00 10 01 02 03"), 1);
    Command("M1", "LEARN", 'F', Hex("46 00 00 00 80"), 0);
    Command("M1", "RS232", 'G', Hex("47 01 02"), 1);
    CBCMSet bcm(&g_libraryDb);
    bcm.OpenSet();
    // Gives a brand that has no components, for the first case of the table.
    bcm.AddBrand("ACME");
    // The rows went in behind the first pane's back, so a new one is opened to show them.
    ASSERT_NO_FATAL_FAILURE(OpenPane());

    struct Case {
        const char* what;
        const char* brand;
        const char* node;   // nullptr: nothing chosen in the tree
        std::set<unsigned> offered;
    };
    const Case cases[] = {
        {"a brand without components", "ACME", nullptr, join({always, brand})},
        {"a brand, nothing chosen", "PIONEER", nullptr, join({always, brand})},
        {"a component", "PIONEER", "DVD", join({always, brand, component})},
        {"a model", "PIONEER", "M1", join({always, brand, model})},
        {"an IR command without its code", "PIONEER", "LEARN", join({always, brand, command, irCommand})},
        {"an IR command with its code", "PIONEER", "PLAY", join({always, brand, command, irCommand, complete})},
        {"an RS-232 command", "PIONEER", "RS232", join({always, brand, command, complete})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unknown brand gives index -1 and an empty combo, which the next assertion catches.
        view->BrandCombo()->setCurrentIndex(view->BrandCombo()->findText(c.brand));
        ASSERT_EQ(view->BrandCombo()->currentText(), c.brand);
        if (c.node) {
            // A node under a collapsed parent has no rectangle to click.
            view->Tree()->expandAll();
            ASSERT_NO_FATAL_FAILURE(Click(c.node));
        } else {
            // Clears the node an earlier case may have chosen, so that only the brand counts.
            view->Tree()->setCurrentItem(nullptr);
        }
        EXPECT_EQ(Offered(), c.offered);
    }

}

} // namespace
