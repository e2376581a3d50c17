// The keypad view of a keypad-controller project in the running program:
// a project made through File > New, its view made from the registered
// class as the framework makes it, then sized, clicked, dragged, its popups
// chosen and F8 sent to the simulated controller.
#include "commands/Commands.h"
#include "app/ProjectTypes.h"
#include "device/CMyComm.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/Utility.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/ViewPlacement.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/SimulatedPort.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>

#include "keypadctl/KeypadApp.h"
#include <QMdiSubWindow>
#include <QMenu>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the keypad view inside the running program, with faked dialogs and a simulated device.
// The fixture builds the main frame, makes a project through its menu action, gives zone 2 a
// three-plate pad and opens the view on it. Tests then send Qt events to the view, at points
// worked out from the pad's own key positions, and read the outcome from the document's button
// bag, the message list or the simulator's request log. Menu and toolbar actions get an idle pass
// first, so that their state fits the current selection.
QApplication& App() { return KeypadApp(); }

// The entry of a popup (submenus searched too) whose text starts so.
QAction* Entry(QMenu& menu, const QString& text)
{
    // Depth first: a submenu is searched before its own title is compared, so a matching entry
    // inside it wins over the title that leads to it.
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu()) {
            Q_EMIT sub->aboutToShow();   // a submenu's entries take their states as it opens
            if (QAction* inner = Entry(*sub, text)) return inner;
        }
        if (a->text().startsWith(text)) return a;
    }
    return nullptr;
}

// Holds a running program with one open project for each test. SetUp changes process-wide state
// such as the root folder, the screen width hook and the document templates, and TearDown puts
// these back or clears them, so a further change of that kind in one has to be matched in the
// other.
class JyPViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        // A fixed width of 800 makes the view's scale independent of the machine; the sizes in the
        // tests follow from the 85 % it leads to.
        CKeypadView::screenWidth = [] { return 800; };
        g_strProjectsDir = dir.Path();
        g_nIrDatabase = 2;
        root = g_strRootDir;
        g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
        RegisterKeypadControllerTemplate();
        RegisterProjectTemplates(app);
        ASSERT_TRUE(windows.CreateMainFrame());
        app.SetHost(&windows);
        frame()->show();
        g_appClipboard.Clear();

        fakes.files.choices.push_back(dir.File("Villa.jtp"));
        frame()->IdlePass();
        frame()->Router().Action(ID_FILE_NEW_JYC10)->trigger();
        CDocTemplate* tmpl = DocTemplates::FindByFileNewName("Jy Pad Project");
        ASSERT_TRUE(tmpl && !tmpl->GetDocuments().empty());
        doc = dynamic_cast<CJyPDoc*>(tmpl->GetDocuments().front().get());
        ASSERT_NE(doc, nullptr);
        fakes.messages.shown.clear();

        // Zone 3 (index 2): a three-plate pad at address A, sources 0 and 3.
        zone = doc->FindZone(2);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        zone->SetJyPad(std::move(pad));
        zone->AddKeypad(0xA, keypadModelJyPad);
        zone->SetSourceKey(0, 0);
        // The source comes first, then the key: key 1 becomes the source key of source 3, which is
        // why the popup test clicks key 1 to reach the source bank.
        zone->SetSourceKey(3, 1);
        zone->SetCurrentSource(3);
        // This value comes back as the first byte of the code that F8 sends, 0x35.
        doc->m_nCodeGroup = 0x35;
        doc->SetCurrentZone(2);
        doc->RemoveOrphanButtons();

        const CRuntimeClass* cls = CRuntimeClass::FromName("CJyPView");
        ASSERT_NE(cls, nullptr);
        view = dynamic_cast<CJyPView*>(doc->FindView(cls));
        if (!view) view = dynamic_cast<CJyPView*>(doc->OpenViewInLimitFrame(cls, IDR_JYP));
        ASSERT_NE(view, nullptr);
        doc->SetEditMode(keypadTypeJyPad);
        doc->UpdateViews(0x03);
        QCoreApplication::processEvents();
        // Cleared last, because the steps above may change the document and the tests read the
        // flag to see whether a drag changed anything.
        doc->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        CKeypadView::popupHook = nullptr;
        g_appClipboard.Clear();
        // Projects are closed while the frame, the root folder and the templates they came from
        // are still in place.
        app.CloseAllProjects();
        CKeypadView::screenWidth = nullptr;
        g_strRootDir = root;
        DocTemplates::RemoveAll();
    }
    CMainFrame* frame() { return windows.MainFrame(); }

    POINT Centre(int key) const
    {
        const POINT at = zone->GetJyPad()->GetKeyPosition(key);
        const RECT r = GetJyPadKeyRect(key, at.x, at.y);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Takes a point in the view's unscaled coordinates to widget pixels; the added half aims at
    // the middle of the logical pixel rather than its corner.
    QPoint At(POINT p) const { return view->Mapping().map(QPointF(p.x + 0.5, p.y + 0.5)).toPoint(); }
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, POINT p)
    {
        QMouseEvent e(type, QPointF(At(p)), view->mapToGlobal(QPointF(At(p))), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    void Drag(int from, int to)
    {
        const POINT a = Centre(from), b = Centre(to);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
        // A first step of 15 units each way gets the drag going even when the drop key is the key
        // it started on; without it Drag(5, 5) would be no more than a click.
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, POINT{a.x + 15, a.y + 15});
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, b);
    }
    // Right click on the key, then the popup's entry starting with `text`.
    void Choose(int key, const QString& text, bool expectEnabled = true)
    {
        bool found = false;
        // The hook gets the menu and picks the entry in place of a user; it captures locals by
        // reference, so it must be cleared before this method returns.
        CKeypadView::popupHook = [&](QMenu& menu) {
            QAction* a = Entry(menu, text);
            found = a != nullptr;
            if (!a) return;
            EXPECT_EQ(a->isEnabled(), expectEnabled) << text.toStdString();
            if (a->isEnabled()) a->trigger();
        };
        const POINT p = Centre(key);
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, p);
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, p);
        // Qt makes no context menu event out of mouse events sent straight to a widget, so it is
        // sent by hand after the press and release.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, At(p), view->mapToGlobal(At(p)));
        QApplication::sendEvent(view, &menu);
        EXPECT_TRUE(found) << text.toStdString();
        CKeypadView::popupHook = nullptr;
    }
    int Size(int slot, int key)
    {
        const CButtonData* r = doc->m_buttonBag.Find(2, slot, 0, key);
        // -1 means there is no record for the key, 0 a record without commands; tests that accept
        // either check for at most 0.
        return r ? r->m_macro.GetSize() : -1;
    }
    static std::unique_ptr<CJyCommand> Delay(uint8_t tenths)
    {
        auto d = std::make_unique<CJyCmd42>();
        d->SetDelay(tenths);
        return d;
    }

    std::string root;
    FakeServices fakes;
    TempProfile profile;
    TempDir dir;
    // windows is built from app, so app has to be declared first; it is then also the later of the
    // two to be destroyed.
    CJyToolsApp app;
    CShellWindows windows{app};
    CJyPDoc* doc = nullptr;
    CJyPZone* zone = nullptr;
    CJyPView* view = nullptr;
};

TEST_F(JyPViewTest, SizedTitledAndHiddenWithoutAPad)
{
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->GetScale(), 85);
    // Fractions are cut off: 415 * 0.85 = 352.75 gives 352 and 262 * 0.85 = 222.7 gives 222.
    EXPECT_EQ(view->size(), QSize(352, 222));   // 415 x 262 at 85 %
    EXPECT_EQ(view->GetTitle(), "Jy-Pad - Zone 3, Address A");

    // The field is set directly, bypassing SetEditMode, so that the hiding can come from the
    // update alone.
    doc->m_nEditMode = 2;
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_FALSE(view->isVisible());
    doc->SetEditMode(keypadTypeJyPad);
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_TRUE(view->isVisible());

    // A pad without plates shows no picture; key editing falls back.
    zone->GetJyPad()->SetPlates(-1, -1, -1, false);
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(doc->GetEditMode(), 1);

    // So does a zone without a pad.
    zone->GetJyPad()->SetPlates(0, -1, -1, false);
    doc->SetEditMode(keypadTypeJyPad);
    doc->UpdateViews(HINT_CURRENT);
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(114, 222));
    doc->SetCurrentZone(0);
    doc->UpdateViews(HINT_CURRENT);
    EXPECT_FALSE(view->isVisible());

    // Its place is kept for the next project.
    doc->SetCurrentZone(2);
    doc->UpdateViews(HINT_CURRENT);
    QMdiSubWindow* sub = FrameOf(view);
    ASSERT_NE(sub, nullptr);
    sub->move(sub->x() + 41, 30);
    // Read back after the move, as the frame may not land exactly where it was asked to; a value
    // above 0 keeps the later comparison from passing on an empty placement.
    const int left = sub->x();
    ASSERT_GT(left, 0);
    app.CloseAllProjects();
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(LoadWindowPlacement("JyPView", wp));
    EXPECT_EQ(wp.rcNormalPosition.left, left);
}

TEST_F(JyPViewTest, ClickSelectsDragSwapsAndAnOwnPlaceDropChangesNothing)
{
    const POINT five = Centre(5);
    QTest::mouseClick(view, Qt::LeftButton, {}, At(five));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->GetPackedKey(), MakeButtonKey(2, 3, 0, 5));
    QTest::mouseClick(view, Qt::LeftButton, {}, At(POINT{137, 5}));   // between two plates
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);

    // Key 5 gets a command under source 3 and another under source 0, to show later that a swap
    // carries the key's data in both sources, not in the current one alone.
    doc->FindOrCreateButtonData(2, 3, 0, 5, true)->m_macro.Add(Delay(4));
    doc->FindOrCreateButtonData(2, 0, 0, 5, true)->m_macro.Add(Delay(5));

    // The pointer leaves the start point and comes back to it, so this is a drag and not a click;
    // dropped on its own key it must leave the project unmodified.
    Drag(5, 5);
    EXPECT_EQ(view->GetDragState(), KeypadDrag::idle);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Size(3, 5), 1);

    Drag(9, 11);   // faces differ: no target
    EXPECT_FALSE(doc->IsModified());

    // Hidden in the middle of a drag: it ends without a swap.
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, five);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, POINT{five.x + 15, five.y + 15});
    EXPECT_EQ(view->GetDragState(), KeypadDrag::dragging);
    view->OnCaptureChanged();
    EXPECT_EQ(view->GetDragState(), KeypadDrag::idle);
    EXPECT_EQ(view->GetDragFeedback().dragKey, -1);
    // Key 6 would be a good target, as the drag below shows, so a drag still alive here would have
    // moved the command.
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(6));
    EXPECT_EQ(Size(3, 5), 1);

    Drag(5, 6);
    EXPECT_EQ(Size(3, 6), 1);
    EXPECT_EQ(Size(0, 6), 1);
    EXPECT_LE(Size(3, 5), 0);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->m_nKey, 6);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(JyPViewTest, PopupsCopyPasteAndRefuseTheMuteKey)
{
    zone->SetMuteKey(keypadTypeJyPad, 9);
    doc->FindOrCreateButtonData(2, 3, 0, 4, true)->m_macro.Add(Delay(1));
    // With no icon on the key, Delete Icon has nothing to remove and shows disabled.
    zone->GetJyPad()->SetKeyValue(4, -1);

    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Centre(4));
    EXPECT_EQ(view->ContextMenuName(), "JyP Reg");
    Choose(4, "Delete Icon", false);
    Choose(4, "Switch To Tier 2", false);
    Choose(4, "Copy Key's Commands");
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));

    // The entry is enabled on the mute key; the refusal comes as a message when it is chosen.
    Choose(9, "Paste Key's Commands");
    EXPECT_EQ(fakes.messages.Last(), "Commands can not be placed on Mute (Relay) Keys!");
    EXPECT_LE(Size(3, 9), 0);
    Choose(6, "Paste Key's Commands");
    EXPECT_EQ(Size(3, 6), 1);

    // The source bank: copied on the source key, pasted on another zone's
    // source key whose mute key holds commands in the copy.
    doc->FindOrCreateButtonData(2, 3, 0, 11, true)->m_macro.Add(Delay(2));
    // Key 9 stops being the mute key here, so the copied bank holds commands for it; in the zone
    // pasted into, 9 is the mute key again and its commands have to be left out.
    zone->SetMuteKey(keypadTypeJyPad, -1);
    doc->FindOrCreateButtonData(2, 3, 0, 9, true)->m_macro.Add(Delay(3));
    Choose(1, "Copy All Source Bank Commands");
    EXPECT_EQ(view->ContextMenuName(), "JyP Source");
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipSourceBank));

    CJyPZone* other = doc->FindZone(4);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, 2, false);
    other->SetJyPad(std::move(pad));
    other->AddKeypad(2, keypadModelJyPad);
    other->SetSourceKey(5, 1);
    other->SetMuteKey(keypadTypeJyPad, 9);
    other->SetCurrentSource(5);
    doc->SetCurrentZone(4);
    doc->UpdateViews(HINT_CURRENT);
    fakes.messages.answers.push_back(IDYES);
    Choose(1, "Paste Source Bank Commands");
    const CButtonData* mute = doc->m_buttonBag.Find(4, 5, 0, 9);
    EXPECT_TRUE(!mute || mute->m_macro.IsEmpty());
    ASSERT_NE(doc->m_buttonBag.Find(4, 5, 0, 11), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(4, 5, 0, 11)->m_macro.GetSize(), 1);
    EXPECT_EQ(fakes.messages.Last(), "Commands can not be placed on Mute (Relay) Keys!");
}

// A document whose mode switch updates every view, as its windows do.
class UpdatingDoc : public CJyPDoc {
public:
    // Counts the switch, lets the base class do it and then updates the views from within the
    // call. A view that switches modes during its own update is thereby updated again before the
    // first update has ended, which is the nesting the test below is after.
    void SetEditMode(int mode) override
    {
        ++switches;
        CJyPDoc::SetEditMode(mode);
        UpdateViews(HINT_CURRENT);
    }
    int switches = 0;
};

TEST_F(JyPViewTest, APadGoneUnderTheShownViewSwitchesTheModeOnce)
{
    UpdatingDoc other;
    other.m_zones.push_back(std::make_unique<CJyPZone>());
    CJyPZone& z = *other.m_zones.back();
    z.m_nZoneNumber = 0;
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    z.SetJyPad(std::move(pad));
    other.SetCurrentZone(0);
    other.m_nEditMode = keypadTypeJyPad;
    auto* shown = dynamic_cast<CJyPView*>(other.OpenViewInLimitFrame(CRuntimeClass::FromName("CJyPView"), IDR_JYP));
    ASSERT_NE(shown, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown->isVisible());

    z.SetJyPad(nullptr);
    other.UpdateViews(HINT_CURRENT);
    EXPECT_EQ(other.switches, 1);
    EXPECT_EQ(other.GetEditMode(), 1);
    EXPECT_FALSE(shown->isVisible());
    QMdiSubWindow* sub = FrameOf(shown);
    ASSERT_NE(sub, nullptr);
    delete sub;   // before its document
}

TEST_F(JyPViewTest, F8SendsTheKeysJyCodeToTheController)
{
    DeviceSimulator sim;
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    ASSERT_TRUE(OpenSimulatedPort(sim));

    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(12)));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->GetPackedKey(), MakeButtonKey(2, 3, 0, 12));
    sim.ClearLog();
    frame()->IdlePass();
    QAction* f8 = frame()->Router().Action(CJyPDoc::ID_JYP_TX_JYCODE);
    EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(f8->isEnabled());
    f8->trigger();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // Copied before the port is closed, and the port is closed before the checks, so that a
    // failing assertion below cannot leave it open.
    const auto reqs = sim.Requests();
    g_comm.Close();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(ToHex(reqs[1]), "40");
    EXPECT_EQ(ToHex(reqs[2]), ToHex(Hex("52 00 00 00 FF")));
    CJyCmd46 sent;
    ASSERT_TRUE(sent.Decode(reqs[3]));
    uint32_t c1, c2, d1, d2;
    bool repeating = false;
    ASSERT_TRUE(sent.RecognizeNecCode(c1, c2, d1, d2, repeating));
    // The first byte is the code group 0x35 from SetUp and the last, 0x0C, is the clicked key 12.
    EXPECT_EQ(ToHex(Bytes{uint8_t(c1), uint8_t(c2), uint8_t(d1), uint8_t(d2)}), ToHex(Hex("35 33 2A 0C")));
    EXPECT_TRUE(repeating);
}

TEST_F(JyPViewTest, TestModeFromTheToolbarPlaysTheClickedKeyOnTheController)
{
    DeviceSimulator sim;
    sim.SetIdentity(2, 0x0105, "JYC-1.0 V1.05");
    ASSERT_TRUE(OpenSimulatedPort(sim));
    // The address 0xA selected here is the third byte of the request expected below, 52 02 0A 03
    // FF.
    zone->SelectKeypad(0xA, keypadTypeJyPad);
    auto ir = std::make_unique<CJyCmd46>();
    ir->GenerateNecCode(0x5A, 0xA5, 0x10, 0xEF, false);
    doc->FindOrCreateButtonData(2, 3, 0, 12, true)->m_macro.Add(std::move(ir));
    ASSERT_NE(doc->OpenButtonProperties(), nullptr);

    // The button of the project's toolbar, not a menu entry.
    QAction* test = frame()->Router().Action(ID_JYP_TEST_MODE);
    QToolBar* bar = frame()->findChild<QToolBar*>("MainToolBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->actions().contains(test));
    frame()->IdlePass();
    ASSERT_TRUE(test->isEnabled());
    QTest::mouseClick(bar->widgetForAction(test), Qt::LeftButton);
    frame()->IdlePass();
    EXPECT_TRUE(doc->IsTestModeChecked());
    EXPECT_TRUE(test->isChecked());

    // Keeps the requests that start with 0x52 ('R') or 0x46 and leaves out the rest, so that other
    // traffic on the port does not upset the count.
    auto ofKey = [&] {
        std::vector<Bytes> sent;
        for (const Bytes& r : sim.Requests())
            if (!r.empty() && (r[0] == 'R' || r[0] == 0x46)) sent.push_back(r);
        return sent;
    };
    sim.ClearLog();
    // In test mode this one click leads to two requests, in this order: the one that names where
    // the key belongs, then the key's own command, which starts with 0x46.
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(12)));
    std::vector<Bytes> sent = ofKey();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ToHex(sent[0]), ToHex(Hex("52 02 0A 03 FF")));   // zone, keypad address, source
    EXPECT_EQ(sent[1][0], 0x46);
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // Off again: a click only selects.
    QTest::mouseClick(bar->widgetForAction(test), Qt::LeftButton);
    EXPECT_FALSE(doc->IsTestModeChecked());
    sim.ClearLog();
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(12)));
    EXPECT_TRUE(ofKey().empty());
    g_comm.Close();
}

TEST_F(JyPViewTest, TheProjectsKeysCopyCutPasteUndoDeleteAndStepThePanes)
{
    // Qt matches shortcuts against the active window, so key presses sent to the view would not
    // reach the actions without this.
    QApplication::setActiveWindow(frame());
    // The alternates of the project's accelerator table, and the keys that
    // have no menu entry.
    const struct {
        unsigned id;
        std::vector<QKeySequence> keys;
    } table[] = {
        {ID_EDIT_COPY, {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")}},
        {ID_EDIT_CUT, {QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")}},
        {ID_EDIT_PASTE, {QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")}},
        {ID_EDIT_UNDO, {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
        {ID_FILE_NEW, {QKeySequence("Ctrl+N")}},
        {ID_NEXT_PANE, {QKeySequence("F6")}},
        {ID_PREV_PANE, {QKeySequence("Shift+F6")}},
    };
    for (const auto& row : table) {
        const QList<QKeySequence> bound = frame()->Router().Action(row.id)->shortcuts();
        for (const QKeySequence& k : row.keys) EXPECT_TRUE(bound.contains(k)) << row.id << " " << k.toString().toStdString();
    }

    doc->FindOrCreateButtonData(2, 3, 0, 12, true)->m_macro.Add(Delay(4));
    doc->FindOrCreateButtonData(2, 3, 0, 12, true)->m_macro.Add(Delay(6));
    doc->SetModifiedFlag(true);   // the undo step the paste goes back to
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(12)));
    frame()->IdlePass();
    // The alternates Ctrl+Ins and Shift+Ins are pressed, not the usual letters, so their binding
    // is shown to work and not just to exist.
    QTest::keyClick(view, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));
    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(5)));
    // A disabled action ignores its shortcut, so Paste needs an idle pass after the copy and the
    // new selection to become available.
    frame()->IdlePass();
    QTest::keyClick(view, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Size(3, 5), 2);

    // Del on the keypad window asks, then empties the current key only.
    frame()->IdlePass();
    fakes.messages.answers.push_back(IDYES);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(fakes.messages.Last(), "This will delete all associated commands. Continue?");
    EXPECT_LE(Size(3, 5), 0);
    EXPECT_EQ(Size(3, 12), 2);

    // Alt+Backspace takes the deletion back.
    frame()->IdlePass();
    QTest::keyClick(view, Qt::Key_Backspace, Qt::AltModifier);
    zone = doc->FindZone(2);   // undo reads the zones anew
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(Size(3, 5), 2);
    EXPECT_EQ(Size(3, 12), 2);

    // F6 and Shift+F6 walk the project's windows.
    ASSERT_NE(doc->OpenButtonProperties(), nullptr);
    QMdiArea* mdi = FrameOf(view)->mdiArea();
    ASSERT_NE(mdi, nullptr);
    mdi->setActiveSubWindow(FrameOf(view));
    frame()->IdlePass();
    QTest::keyClick(view, Qt::Key_F6);
    QMdiSubWindow* next = mdi->activeSubWindow();
    EXPECT_NE(next, FrameOf(view));
    QTest::keyClick(next, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(mdi->activeSubWindow(), FrameOf(view));

    // Another project's windows take the command table's keys again.
    app.CloseAllProjects();
    // The whole list is compared: Ctrl+Ins must be gone, with Ctrl+C left as the one key.
    EXPECT_EQ(frame()->Router().Action(ID_EDIT_COPY)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+C")});
    EXPECT_TRUE(frame()->Router().Action(ID_NEXT_PANE)->shortcuts().isEmpty());
}

} // namespace
