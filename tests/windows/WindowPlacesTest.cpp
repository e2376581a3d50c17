// Where the windows of an edit mode open in the real main window: a stored
// place of a window that opens beside a view never covers that view, and
// the keypad views keep their places by their own rules.
// Also tests WindowOpeners and ViewPlacement.
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "app/ProjectTypes.h"
#include "keypadctl/CJyPDoc.h"
#include "model/CJyPad.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "model/CDLVP.h"
#include "model/ui/CKeypadView.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/doc/CommandIds.h"
#include "platform/settings/Profile.h"
#include "shell/Utility.h"
#include "shell/WindowOpeners.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

// Runs the real main window at a fixed 1600 by 1000 screen and checks where windows stand once a
// project is made and an item of its tree clicked. The helpers build small projects, click the
// tree as a user would, find the MDI frame around a view and write a place into the profile. The
// tests pass the project makers as member pointers in case tables, so one body runs for several
// kinds of project. The profile is the state they share: a place must be written before the
// project that reads it is made, and closing a project can store places again.
class WindowPlaces : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterEveryFamilyAndItsWindows(); }
    void SetUp() override
    {
        // Set before the base SetUp, so that whatever starts there already meets the fixed size
        // rather than the real screen's.
        SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
        ASSERT_NO_FATAL_FAILURE(ShownProgram::SetUp());
        frame()->resize(1600, 1000);
    }
    void TearDown() override
    {
        ShownProgram::TearDown();
        // Given back only after the base TearDown, so closing still runs with the fixed size and
        // the lambda does not carry over into later tests.
        SetScreenSizeProvider(nullptr);
    }

    // Clicks the first tree item whose text begins so.
    void ClickFirst(CJyDocument& doc, const std::string& start)
    {
        auto* tree = dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView"));
        ASSERT_NE(tree, nullptr);
        std::string text;
        // Stops at the first match, since text is then no longer empty. rfind(start, 0) == 0 is a
        // prefix test, so "DLVP-" finds an item whatever follows the dash. With no match, Click
        // gets an empty text.
        for (QTreeWidgetItemIterator it(tree); *it && text.empty(); ++it)
            if ((*it)->text(0).toStdString().rfind(start, 0) == 0) text = (*it)->text(0).toStdString();
        Click(doc, text);
    }
    void Click(CJyDocument& doc, const std::string& text)
    {
        frame()->TabBar()->ActivateTab(0);
        ASSERT_TRUE(ClickTreeItem(dynamic_cast<CProjectView*>(ProjectWindows::FindViewOfClass(doc, "CProjectView")), text)) << text;
        QCoreApplication::processEvents();
        // Outside a running event loop, processEvents() leaves objects given to deleteLater()
        // alive. Sending their events here destroys them, so later lookups and geometry checks do
        // not meet leftovers of the click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Casts across from CView to the widget side of the same object. Gives null for a null view,
    // for a view that is no widget, and for one whose parent is not an MDI frame, so callers
    // assert on the result.
    static QMdiSubWindow* FrameOf(CView* view)
    {
        auto* w = dynamic_cast<QWidget*>(view);
        return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    }
    static void StorePlace(const std::string& name, QRect r)
    {
        const std::string section = "Settings\\" + name;
        WriteProfileInt(section, ".ShowCmd", 1);
        WriteProfileInt(section, ".Left", r.left());
        WriteProfileInt(section, ".Top", r.top());
        // The profile holds edges one past the last pixel, not QRect::right(), which is one less.
        // A place at x 1100 with width 320 is stored as Right 1420, while r.right() would give
        // 1419.
        WriteProfileInt(section, ".Right", r.left() + r.width());
        WriteProfileInt(section, ".Bottom", r.top() + r.height());
    }
public:
    // A JYC-1.0 whose zone 1 has the widest Jy-Pad (three plates) at A.
    CJyDocument* KeypadController()
    {
        auto* doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
        if (!doc) return nullptr;
        // Zones count from 0 here, so index 0 is zone 1.
        CJyPZone& zone = *doc->FindZone(0);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        zone.SetJyPad(std::move(pad));
        // The address shows in the tree text: 0xA makes the item "Jy-Pad - A" that the cases
        // click. Changing one means changing the other.
        zone.AddKeypad(0xA, keypadModelJyPad);
        zone.SetSourceKey(0, 0);
        doc->m_sources[0].m_strSourceName = "CD";
        doc->RemoveOrphanButtons();
        // The views must hear of the change before a test clicks, or the tree may not yet list the
        // new keypad.
        doc->UpdateViews(HINT_ALL);
        return doc;
    }
    CJyDocument* MultiZone()
    {
        auto* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        if (!doc) return nullptr;
        CJyPZone* z = doc->FindZone(0);
        z->SetJyPad(std::make_unique<CJyPad>());
        z->SetSourceKey(0, 0);
        z->AddKeypad(0, keypadModelJyPad);
        doc->UpdateViews(HINT_STRUCTURE);
        return doc;
    }
    CJyDocument* Adapter() { return FileNew(ID_FILE_NEW_KDA10, "Bar.jtp"); }
    // A QRV-66 whose zone 1 has the narrowest Jy-Pad (one plate) and a DLVP-1.1.
    CJyDocument* NarrowMultiZone()
    {
        auto* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "Flat.jtp");
        if (!doc) return nullptr;
        CJyPZone* z = doc->FindZone(0);
        auto pad = std::make_unique<CJyPad>();
        // Compare the three plates 0, 1, 2 in KeypadController: -1 leaves a plate position empty,
        // so this pad has one.
        pad->SetPlates(0, -1, -1, false);
        z->SetJyPad(std::move(pad));
        z->SetDLVP(std::make_unique<CDLVP>());
        // Reached through the zone because the zone has taken over the pointer. The variant agrees
        // with the keypad model added at address 3 below.
        z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
        z->SetSourceKey(0, 0);
        z->AddKeypad(0, keypadModelJyPad);
        z->AddKeypad(3, keypadModelDLVP11);
        doc->UpdateViews(HINT_STRUCTURE);
        return doc;
    }
    CJyDocument* Panel()
    {
        // Queued before the command runs, because the fake file dialog answers from this list
        // while the command executes.
        fakes.files.choices.push_back(dir.File("Panel.jtp"));
        if (!frame()->Router().Execute(ID_FILE_NEW_PV20)) return nullptr;
        QCoreApplication::processEvents();
        return OpenDocumentOf<CPV20Doc>("Pelvanta Project");
    }
};

// Each case runs twice: first with a stored place that would overlap the view and must be moved,
// then with one clear of it that must be kept exactly.
TEST_F(WindowPlaces, AStoredButtonPropertiesPlaceNeverCoversTheViewItOpensWith)
{
    const int left = frame()->TabBar()->BarWidth() + 6;
    struct Case {
        const char* what;
        CJyDocument* (WindowPlaces::*make)();
        const char* item;
        const char* viewClass;
    } cases[] = {
        {"JYC-1.0 keypad", &WindowPlaces::KeypadController, "Jy-Pad - A", "CJyPView"},
        {"KDA-1.0 code groups", &WindowPlaces::Adapter, "0x35", "CIRRS232View"},
        {"QRV-66 keypad", &WindowPlaces::MultiZone, "Jy-Pad - 0", "CQRV66View"},
    };
    for (const Case& c : cases) {
        // A view class that is not registered skips its case instead of failing it.
        if (!CRuntimeClass::FromName(c.viewClass)) continue;
        SCOPED_TRACE(c.what);
        // Stored while working on a narrower view: right of a 150-wide one.
        const QRect stored(left + 150, 0, 320, 420);
        // Written before the project is made, so it is there when the window first opens.
        StorePlace("PropView", stored);
        CJyDocument* doc = (this->*c.make)();
        ASSERT_NE(doc, nullptr);
        Click(*doc, c.item);
        QMdiSubWindow* view = FrameOf(ProjectWindows::FindViewOfClass(*doc, c.viewClass));
        QMdiSubWindow* props = FrameOf(ProjectWindows::FindViewOfClass(*doc, "CTabbedDialogView"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(props, nullptr);
        ASSERT_TRUE(view->isVisible());
        ASSERT_TRUE(props->isVisible());
        EXPECT_FALSE(view->geometry().intersects(props->geometry()))
            << view->geometry().x() << "+" << view->geometry().width() << " / " << props->geometry().x();
        // Beside it: on the view's row, its size as stored.
        EXPECT_EQ(props->x(), view->geometry().right() + 1);
        EXPECT_EQ(props->size(), stored.size());
        app->CloseAllProjects();

        // A stored place clear of the view stays where it was.
        const QRect clear(1100, 300, 320, 420);
        // Must follow CloseAllProjects, since closing stores the places of the open windows and
        // would overwrite this one.
        StorePlace("PropView", clear);
        doc = (this->*c.make)();
        ASSERT_NE(doc, nullptr);
        Click(*doc, c.item);
        props = FrameOf(ProjectWindows::FindViewOfClass(*doc, "CTabbedDialogView"));
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->geometry(), clear);
        app->CloseAllProjects();
    }
}

// Never placed by the user, Button Properties opens right beside the view it
// belongs to, on its top, whatever that view's width.
TEST_F(WindowPlaces, ButtonPropertiesFirstOpensRightBesideItsView)
{
    struct Case {
        const char* what;
        CJyDocument* (WindowPlaces::*make)();
        const char* item;   // empty: the window opens with the project
        const char* viewClass;
    } cases[] = {
        {"QRV-66 one-plate Jy-Pad", &WindowPlaces::NarrowMultiZone, "Jy-Pad - 0", "CQRV66View"},
        {"QRV-66 DLVP", &WindowPlaces::NarrowMultiZone, "DLVP-", "CQRV66View"},
        {"JYC-1.0 keypad", &WindowPlaces::KeypadController, "Jy-Pad - A", "CJyPView"},
        {"PV-2.0 design view", &WindowPlaces::Panel, "", "CPV20View"},
    };
    for (const Case& c : cases) {
        if (!CRuntimeClass::FromName(c.viewClass)) continue;
        SCOPED_TRACE(c.what);
        CJyDocument* doc = (this->*c.make)();
        ASSERT_NE(doc, nullptr) << fakes.messages.Last();
        // An empty item means no click; the window is expected to be open already.
        if (*c.item) ClickFirst(*doc, c.item);
        QCoreApplication::processEvents();
        QMdiSubWindow* view = FrameOf(ProjectWindows::FindViewOfClass(*doc, c.viewClass));
        QMdiSubWindow* props = FrameOf(ProjectWindows::FindViewOfClass(*doc, "CTabbedDialogView"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(props, nullptr);
        ASSERT_TRUE(view->isVisible());
        ASSERT_TRUE(props->isVisible());
        EXPECT_EQ(props->pos(), QPoint(view->geometry().right() + 1, view->y()))
            << view->geometry().x() << "+" << view->geometry().width();
        EXPECT_FALSE(view->geometry().intersects(props->geometry()));
        // A frame widened for its caption keeps the keypad picture at its own size.
        if (auto* keypad = dynamic_cast<CKeypadView*>(ProjectWindows::FindViewOfClass(*doc, c.viewClass))) {
            const PictureSize picture = keypad->GetPictureSize();
            // Its own scale in both directions: not stretched to the frame's width.
            EXPECT_LE(std::abs(keypad->width() * picture.cy - keypad->height() * picture.cx),
                      std::max(picture.cx, picture.cy))
                << keypad->width() << "x" << keypad->height() << " of " << picture.cx << "x" << picture.cy;
            EXPECT_LE(keypad->width(), view->width());
        }
        app->CloseAllProjects();
        // Closing stored the places: the next case opens as never placed again.
        for (const char* name : {"PropView", "PV20PropView"})
            DeleteProfileValue(std::string("Settings\\") + name, ".Left");
    }
}

// Moves the view beyond the 1600-wide window, closes the project and reads back what was stored:
// the one view's new place is written, the other's leaves the profile as it was.
TEST_F(WindowPlaces, TheKeypadControllerViewKeepsAPlaceFarRightTheMultiZoneViewDoesNot)
{
    struct Case {
        const char* what;
        CJyDocument* (WindowPlaces::*make)();
        const char* item;
        const char* viewClass;
        const char* name;
        bool kept;
    } cases[] = {
        {"JYC-1.0", &WindowPlaces::KeypadController, "Jy-Pad - A", "CJyPView", "JyPView", true},
        {"QRV-66", &WindowPlaces::MultiZone, "Jy-Pad - 0", "CQRV66View", "QRV66View", false},
    };
    for (const Case& c : cases) {
        if (!CRuntimeClass::FromName(c.viewClass)) continue;
        SCOPED_TRACE(c.what);
        CJyDocument* doc = (this->*c.make)();
        ASSERT_NE(doc, nullptr);
        Click(*doc, c.item);
        QMdiSubWindow* view = FrameOf(ProjectWindows::FindViewOfClass(*doc, c.viewClass));
        ASSERT_NE(view, nullptr);
        for (int x : {2000, 2400}) {
            view->move(x, 30);
            // Makes sure the frame really went there; if the move were limited, the stored value
            // would prove nothing.
            ASSERT_EQ(view->x(), x);
            // A marker differing from both positions and from the default 0 read below. After
            // closing at x 2000, a kept place reads 2000 and one not stored still reads 400.
            WriteProfileInt(std::string("Settings\\") + c.name, ".Left", 400);
            // Copied now, because closing the project destroys the frame.
            QRect before = view->geometry();
            app->CloseAllProjects();
            EXPECT_EQ(GetProfileInt(std::string("Settings\\") + c.name, ".Left", 0), c.kept ? x : 400) << x;
            if (c.kept) {
                EXPECT_EQ(GetProfileInt(std::string("Settings\\") + c.name, ".Top", 0), before.y()) << x;
            }
            // Closing ended both document and view, so each round makes them anew. The last round
            // leaves a project open, which the close after the loop ends.
            doc = (this->*c.make)();
            ASSERT_NE(doc, nullptr);
            Click(*doc, c.item);
            view = FrameOf(ProjectWindows::FindViewOfClass(*doc, c.viewClass));
            ASSERT_NE(view, nullptr);
        }
        app->CloseAllProjects();
    }
}

} // namespace
