// A key pressed right after the click that made its command possible runs
// that command, with no idle pass between (the rule is asked when the key
// comes); a key whose command is not possible still does nothing; and the
// toolbar and panes follow the input as soon as the queue runs empty. In
// every family, with real clicks and key events, against the simulator
// where the command talks to a device.
#include "PanelWindowFixture.h"
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "model/AppClipboard.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/CQRV66View.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/CommandIds.h"
#include "shell/Utility.h"
#include "support/SimulatedPort.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Only the passes the input itself brings: the frame's timer is stopped and
// the passes are counted.
struct IdlePasses {
    explicit IdlePasses(CMDIFrameWnd* frame)
        : timer(frame->findChild<QTimer*>("idlePass", Qt::FindDirectChildrenOnly))
    {
        if (timer) timer->stop();
        QObject::connect(frame, &CMDIFrameWnd::idlePassed, &counter, [this] { ++count; });
    }
    ~IdlePasses()
    {
        if (timer) timer->start();
    }
    QTimer* timer;
    QObject counter;
    int count = 0;
};

// The event loop until it waits for input (the queue ran empty).
void RunUntilIdle()
{
    QEventLoop loop;
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
}

// One row of a family's table: the click, the key right after it, and what
// the key must have done.
struct KeyCase {
    const char* what;
    std::function<void()> click;
    int key;
    Qt::KeyboardModifiers mods;
    std::function<bool()> done;
};

void RunCases(CMDIFrameWnd* frame, const std::vector<KeyCase>& cases)
{
    IdlePasses passes(frame);
    QApplication::setActiveWindow(frame);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        frame->IdlePass();   // the states before the click
        const int before = passes.count;
        c.click();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
        QTest::keyClick(target, Qt::Key(c.key), c.mods);
        EXPECT_EQ(passes.count, before);   // nothing came between
        EXPECT_TRUE(c.done());
    }
}

class KeysRightAfterClicks : public ShownProgramOfEveryFamily {
protected:
    void SetUp() override
    {
        CKeypadView::screenWidth = [] { return 800; };
        // The key-image library of the program, which the keypad controller's view draws and hits.
        root = g_strRootDir;
        g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
        ASSERT_NO_FATAL_FAILURE(ShownProgramOfEveryFamily::SetUp());
        QApplication::setActiveWindow(frame());
        g_appClipboard.Clear();
        ASSERT_TRUE(port.open);
    }
    void TearDown() override
    {
        ShownProgramOfEveryFamily::TearDown();
        CKeypadView::screenWidth = nullptr;
        g_keypadGallery.RemoveAll();
        g_strRootDir = root;
        g_appClipboard.Clear();
    }
    // How many requests of that command byte the device was sent.
    size_t Sent(uint8_t command) const { return RequestsOf(port.sim, command).size(); }
    SimulatedPort port;
    std::string root;
};

TEST_F(KeysRightAfterClicks, MultiZoneKeysOfTheKeypadView)
{
    port.sim.SetIdentity(5, 0x0201, "QRV-66 V2.01");
    CQRV66Doc* doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
    ASSERT_NE(doc, nullptr);
    SquareGallery();
    CJyPZone* z = doc->FindZone(0);
    z->SetDLVP(std::make_unique<CDLVP>());
    z->GetDLVP()->SetVariant(CDLVP::variantDLVP11);
    z->AddKeypad(3, keypadModelDLVP11);
    z->SelectKeypad(3, keypadTypeDLVP);
    doc->SetCurrentZone(0);
    z->SetCurrentSource(0);
    doc->SetEditMode(keypadTypeDLVP);
    doc->UpdateViews(0x03);
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<CQRV66View*>(doc->FindViewOfClass("CQRV66View"));
    ASSERT_NE(view, nullptr);
    doc->GetKeyMacro(0, 0, 0, 0x09, true)->Add(std::make_unique<CJyCmd42>(3));
    doc->SetModifiedFlag(false);
    doc->ClearSnapshots();
    doc->CheckPoint();
    auto at = [view](int x, int y) { return view->Mapping().map(QPointF(x + 0.5, y + 0.5)).toPoint(); };
    const QPoint key9 = at(240, 60), key11 = at(240, 100), nowhere = at(2, 2);
    auto click = [view](QPoint p) { return [view, p] { QTest::mouseClick(view, Qt::LeftButton, {}, p); }; };
    auto size = [doc](int key) {
        const CMacro* m = doc->GetKeyMacro(0, 0, 0, key, false);
        return m ? m->GetSize() : 0;
    };
    const int clipKey = doc->GetClipKey();
    size_t f8Before = 0;

    RunCases(frame(), {
        {"Ctrl+C on a spot without a key copies nothing", click(nowhere), Qt::Key_C, Qt::ControlModifier,
         [&] { return !g_appClipboard.Holds(clipKey); }},
        {"Ctrl+C right after a click on key 9", click(key9), Qt::Key_C, Qt::ControlModifier,
         [&] { return g_appClipboard.Holds(clipKey); }},
        {"Ctrl+V right after a click on key 11", click(key11), Qt::Key_V, Qt::ControlModifier,
         [&] { return size(0x0B) == 1; }},
        {"Ctrl+Z right after the paste's key", [] {}, Qt::Key_Z, Qt::ControlModifier, [&] { return size(0x0B) == 0; }},
        {"Ctrl+Y right after Ctrl+Z", [] {}, Qt::Key_Y, Qt::ControlModifier, [&] { return size(0x0B) == 1; }},
        {"Ctrl+X right after a click on key 11", click(key11), Qt::Key_X, Qt::ControlModifier,
         [&] { return size(0x0B) == 0; }},
    });
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // Nothing chosen before these clicks, so their keys were disabled at the
    // last pass. Del of the frame ("Delete Commands") asks first.
    click(nowhere)();
    RunCases(frame(), {
        {"F8 right after a click on key 9",
         [&] {
             f8Before = Sent(0x46);
             click(key9)();
         },
         Qt::Key_F8, {}, [&] { return Sent(0x46) == f8Before + 1; }},
    });
    doc->GetKeyMacro(0, 0, 0, 0x0B, true)->Add(std::make_unique<CJyCmd42>(2));
    click(nowhere)();
    RunCases(frame(), {
        {"Del right after a click on key 11",
         [&] {
             fakes.messages.answers.push_back(IDYES);
             click(key11)();
         },
         Qt::Key_Delete, {}, [&] { return size(0x0B) == 0; }},
    });
    EXPECT_EQ(fakes.messages.Last(), "This will delete all associated commands. Continue?");
}

TEST_F(KeysRightAfterClicks, KeypadControllerKeysOfTheKeypadView)
{
    port.sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    CJyPDoc* doc = FileNew<CJyPDoc>(ID_FILE_NEW_JYC10, "Villa.jtp");
    ASSERT_NE(doc, nullptr);
    CJyPView* view = ShowThreePlatePadOfZone3(*doc);
    ASSERT_NE(view, nullptr);
    CJyPZone* zone = doc->FindZone(2);
    doc->FindOrCreateButtonData(2, 3, 0, 12, true)->m_macro.Add(std::make_unique<CJyCmd42>(4));
    doc->SetModifiedFlag(true);
    // Where the keys are, taken now: an undo makes the zones anew.
    auto centre = [&](int key) {
        const POINT p = zone->GetJyPad()->GetKeyPosition(key);
        const RECT r = GetJyPadKeyRect(key, p.x, p.y);
        const QPoint at = view->Mapping().map(QPointF((r.left + r.right) / 2 + 0.5, (r.top + r.bottom) / 2 + 0.5)).toPoint();
        return std::function<void()>([view, at] { QTest::mouseClick(view, Qt::LeftButton, {}, at); });
    };
    const std::function<void()> key12 = centre(12), key5 = centre(5);
    auto size = [doc](int key) {
        const CButtonData* r = doc->m_buttonBag.Find(2, 3, 0, key);
        return r ? r->m_macro.GetSize() : 0;
    };
    size_t f8Before = 0;
    RunCases(frame(), {
        {"Ctrl+C right after a click on key 12", key12, Qt::Key_C, Qt::ControlModifier,
         [&] { return g_appClipboard.Holds(CJyPDoc::kClipKeyCommands); }},
        {"Ctrl+V right after a click on key 5", key5, Qt::Key_V, Qt::ControlModifier, [&] { return size(5) == 1; }},
        {"Ctrl+X right after a click on key 5", key5, Qt::Key_X, Qt::ControlModifier, [&] { return size(5) == 0; }},
        {"Ctrl+Z right after the cut's key", [] {}, Qt::Key_Z, Qt::ControlModifier, [&] { return size(5) == 1; }},
        {"F8 right after a click on key 12",
         [&] {
             f8Before = Sent(0x46);
             key12();
         },
         Qt::Key_F8, {}, [&] { return Sent(0x46) == f8Before + 1; }},
    });
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // The panes follow a key as soon as the queue runs empty, with no timer:
    // Ctrl+S saves, and the modified pane says so after one pass.
    frame()->IdlePass();
    ASSERT_EQ(frame()->PaneText(ID_INDICATOR_MODIFIED), "Project Modified");
    IdlePasses passes(frame());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame()->PaneText(ID_INDICATOR_MODIFIED), "Project Modified");   // no pass yet
    RunUntilIdle();
    EXPECT_EQ(passes.count, 1);
    EXPECT_EQ(frame()->PaneText(ID_INDICATOR_MODIFIED), "Project Unmodified");
}

TEST_F(KeysRightAfterClicks, AdapterKeysOfTheButtonList)
{
    port.sim.SetIdentity(10, 0x0102, "KDA-1.0 V1.02");
    auto* doc = FileNew<CIRRS232Doc>(ID_FILE_NEW_KDA10, "Office.jtp");
    ASSERT_NE(doc, nullptr);
    QApplication::processEvents();
    CIRRS232View* list = ViewOf<CIRRS232View>(*doc);
    ASSERT_NE(list, nullptr);
    auto row = [list](int r) {
        return [list, r] {
            const QRect rect = list->visualItemRect(list->topLevelItem(r));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 5, rect.center().y()));
        };
    };
    size_t before = 0;
    RunCases(frame(), {
        {"F8 right after a click on a row",
         [&] {
             before = port.sim.Requests().size();
             row(5)();
         },
         Qt::Key_F8, {}, [&] { return port.sim.Requests().size() > before; }},
    });
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

// ---- The touch panel -------------------------------------------------------------------------

using namespace panelfixture;
constexpr uint32_t kDesigner = 0x10001;

class PanelKeysRightAfterClicks : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_appClipboard.Clear();
        CButtonGallery theme;
        AddFilled(theme, {{PV20_BACKGROUND, 8, 8, 1}, {PV20_SOURCE_BUTTON, 100, 40, 2}, {PV20_TAB_BUTTON_0, 100, 30, 3},
                          {PV20_TAB_BUTTON_1, 100, 30, 3}, {kDesigner, 100, 40, 4}});
        SaveTheme(theme);
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        g_appClipboard.Clear();
    }
};

TEST_F(PanelKeysRightAfterClicks, ButtonsAndSourcesOfTheDesignView)
{
    ShowProgram();
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    auto* view = dynamic_cast<CPV20View*>(doc->FindView(CRuntimeClass::FromName("CPV20View")));
    ASSERT_NE(view, nullptr);
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    ASSERT_TRUE(Run(ID_PV20_ADD_SOURCE));
    CPV20Panel* panel = doc->GetCurrentPanel();
    ASSERT_EQ(panel->m_sources.size(), 1u);
    CPV20Source* source = panel->m_sources.front().get();
    auto at = [view](int x, int y) { return view->ToDevice(RECT{x, y, x, y}).topLeft(); };
    auto click = [view](QPoint p) { return [view, p] { QTest::mouseClick(view, Qt::LeftButton, {}, p); }; };
    const POINT src = CPV20Panel::GetSourceButtonPosition(0);
    view->setFocus();
    const int tabs = source->GetTabCount();
    RunCases(frame, {
        {"F3 right after a click on the source's button", click(at(src.x + 10, src.y + 10)), Qt::Key_F3, {},
         [&] { return source->GetTabCount() == tabs + 1; }},
    });
    doc->ApplyGalleryImage(kDesigner);
    QTest::mouseClick(view, Qt::LeftButton, {}, at(700, 20));   // nothing chosen
    frame->IdlePass();
    ASSERT_FALSE(frame->Router().Action(ID_EDIT_COPY)->isEnabled());
    RunCases(frame, {
        {"Ctrl+C right after a click on the button", click(at(378, 306)), Qt::Key_C, Qt::ControlModifier,
         [&] { return g_appClipboard.m_nKind == 25 && g_appClipboard.m_pObject != nullptr; }},
    });
}

} // namespace
