// The keypad view of a keypad-controller project in the running program:
// a project made through File > New, its view made from the registered
// class as the framework makes it, then sized, clicked, dragged, its popups
// chosen and F8 sent to the simulated controller.
#include "commands/Commands.h"
#include "device/CMyComm.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "model/AppClipboard.h"
#include "model/AppGlobals.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/ui/CommandIds.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"
#include "shell/ProjectTypes.h"
#include "shell/Utility.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/ViewPlacement.h"
#include "support/Bytes.h"
#include "support/DeviceSimulator.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>

#include "KeypadApp.h"
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QApplication& App() { return KeypadApp(); }

// The entry of a popup (submenus searched too) whose text starts so.
QAction* Entry(QMenu& menu, const QString& text)
{
    // Searches depth first and returns the first match. An entry with a submenu has that submenu
    // searched before its own text is compared, and nullptr means no entry matched.
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu()) {
            Q_EMIT sub->aboutToShow();   // a submenu's entries take their states as it opens
            if (QAction* inner = Entry(*sub, text)) return inner;
        }
        if (a->text().startsWith(text)) return a;
    }
    return nullptr;
}

// Runs the real main frame, view and document against faked services. Mouse and popup helpers send
// events to the view in pad coordinates, and the tests read the results from the document's
// records, the view's state and the boxes shown.
class JyPViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before a widget is made, and the main frame below is
        // one.
        App();
        // A fixed screen width makes the view's scale the same on each machine; with 800 the tests
        // expect 85 percent.
        CKeypadView::screenWidth = [] { return 800; };
        g_strProjectsDir = dir.Path();
        g_nIrDatabase = 2;
        // The global root folder is kept so that TearDown can put it back for tests that follow.
        root = g_strRootDir;
        g_strRootDir = std::string(JY_SOURCE_DIR) + "/resources";
        RegisterKeypadControllerTemplate();
        RegisterProjectTemplates(app);
        ASSERT_TRUE(windows.CreateMainFrame());
        app.SetHost(&windows);
        frame()->show();
        g_appClipboard.Clear();

        // File New asks for a file name, so the answer must be waiting before the action is
        // triggered.
        fakes.files.choices.push_back(dir.File("Villa.jtp"));
        // The idle pass brings the states of the actions up to date. Triggering a disabled action
        // does nothing, and no document would be made.
        frame()->IdlePass();
        frame()->Router().Action(ID_FILE_NEW_JYC10)->trigger();
        CDocTemplate* tmpl = DocTemplates::FindByFileNewName("Jy Pad Project");
        ASSERT_TRUE(tmpl && !tmpl->GetDocuments().empty());
        // The template owns the document; this pointer is valid only until the projects are
        // closed.
        doc = dynamic_cast<CJyPDoc*>(tmpl->GetDocuments().front().get());
        ASSERT_NE(doc, nullptr);
        fakes.messages.shown.clear();

        // Zone 3 (index 2): a three-plate pad at address A, sources 0 and 3.
        zone = doc->FindZone(2);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, 1, 2, false);
        zone->SetJyPad(std::move(pad));
        zone->AddKeypad(0xA, keypadModelJyPad);
        // Source 0 is selected by key 0 and source 3 by key 1. With source 3 current, a clicked
        // key belongs to that source's records.
        zone->SetSourceKey(0, 0);
        zone->SetSourceKey(3, 1);
        zone->SetCurrentSource(3);
        // This value comes back as the first byte of the code that F8 sends.
        doc->m_nCodeGroup = 0x35;
        doc->SetCurrentZone(2);
        doc->RemoveOrphanButtons();

        const CRuntimeClass* cls = CRuntimeClass::FromName("CJyPView");
        ASSERT_NE(cls, nullptr);
        view = dynamic_cast<CJyPView*>(doc->FindView(cls));
        // The view is opened only if the new project did not open one already, so there are not
        // two of them.
        if (!view) view = dynamic_cast<CJyPView*>(doc->OpenViewInLimitFrame(cls, IDR_JYP));
        ASSERT_NE(view, nullptr);
        doc->SetEditMode(keypadTypeJyPad);
        doc->UpdateViews(0x03);
        QCoreApplication::processEvents();
        // Cleared at the very end, because the steps above change the project and the tests check
        // the flag for their own edits.
        doc->SetModifiedFlag(false);
    }
    void TearDown() override
    {
        CKeypadView::popupHook = nullptr;
        g_appClipboard.Clear();
        // The projects are closed while their templates are still registered; the templates own
        // the documents and are removed last.
        app.CloseAllProjects();
        CKeypadView::screenWidth = nullptr;
        g_strRootDir = root;
        DocTemplates::RemoveAll();
    }
    CMainFrame* frame() { return windows.MainFrame(); }

    // The result is in the unscaled coordinates of the pad picture. It uses the key's present
    // position, which depends on the plates that are fitted.
    POINT Centre(int key) const
    {
        const POINT at = zone->GetJyPad()->GetKeyPosition(key);
        const RECT r = GetJyPadKeyRect(key, at.x, at.y);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Adding one half aims at the middle of the picture's pixel, so scaling and rounding do not
    // pull a point over the edge of a key.
    QPoint At(POINT p) const { return view->Mapping().map(QPointF(p.x + 0.5, p.y + 0.5)).toPoint(); }
    // `button` is the one that changed and `held` those still down after the event, so a move has
    // no button but does have a held one, and a release the other way round.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, POINT p)
    {
        QMouseEvent e(type, QPointF(At(p)), view->mapToGlobal(QPointF(At(p))), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    void Drag(int from, int to)
    {
        const POINT a = Centre(from), b = Centre(to);
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
        // The small first move turns the press into a drag before the pointer reaches the target,
        // as in a real drag.
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, POINT{a.x + 15, a.y + 15});
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, b);
    }
    // Right click on the key, then the popup's entry starting with `text`.
    void Choose(int key, const QString& text, bool expectEnabled = true)
    {
        bool found = false;
        // The hook gets the menu when the view opens it and works in place of a user. It refers to
        // locals of this call, so it must be removed before the function returns.
        CKeypadView::popupHook = [&](QMenu& menu) {
            QAction* a = Entry(menu, text);
            found = a != nullptr;
            if (!a) return;
            EXPECT_EQ(a->isEnabled(), expectEnabled) << text.toStdString();
            // A disabled entry is checked but not triggered, so a test that expects it disabled
            // has no effect on the project.
            if (a->isEnabled()) a->trigger();
        };
        const POINT p = Centre(key);
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, p);
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, p);
        // A sent right click does not produce a context menu event by itself, so one is sent after
        // the release.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, At(p), view->mapToGlobal(At(p)));
        QApplication::sendEvent(view, &menu);
        // This fails both when the entry is absent and when no popup was opened at all.
        EXPECT_TRUE(found) << text.toStdString();
        CKeypadView::popupHook = nullptr;
    }
    // Returns -1 for no record and 0 for an empty macro. Tests that only need the key to hold
    // nothing compare with <= 0 and accept either.
    int Size(int slot, int key)
    {
        const CButtonData* r = doc->m_buttonBag.Find(2, slot, 0, key);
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
    CJyToolsApp app;
    // Built from the application above it. Members are destroyed in reverse order, so the windows
    // go first, then the application, then the folders and fakes.
    CShellWindows windows{app};
    CJyPDoc* doc = nullptr;
    CJyPZone* zone = nullptr;
    CJyPView* view = nullptr;
};

TEST_F(JyPViewTest, SizedTitledAndHiddenWithoutAPad)
{
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->GetScale(), 85);
    EXPECT_EQ(view->size(), QSize(352, 222));   // 415 x 262 at 85 %
    EXPECT_EQ(view->GetTitle(), "Jy-Pad - Zone 3, Address A");

    // Sets the field directly, so the view learns of the mode only through the update on the next
    // line.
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
    // One plate narrows the view from 352 to 114; the height of 222 stays the same as with three
    // plates.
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
    // Read before the close, since the view and its frame cannot be used afterwards.
    const int left = sub->x();
    ASSERT_GT(left, 0);
    // Closing stores the placement. TearDown closes the projects once more, so the call must also
    // work with none open.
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

    // The same key gets a command under source 3 and under source 0, so the swap below can be seen
    // to act on both sources.
    doc->FindOrCreateButtonData(2, 3, 0, 5, true)->m_macro.Add(Delay(4));
    doc->FindOrCreateButtonData(2, 0, 0, 5, true)->m_macro.Add(Delay(5));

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
    // Called directly to stand for losing the mouse, as when the view is hidden. The state must
    // return to idle and the marked key to -1, so the late release on key 6 finds no drag to
    // finish.
    view->OnCaptureChanged();
    EXPECT_EQ(view->GetDragState(), KeypadDrag::idle);
    EXPECT_EQ(view->GetDragFeedback().dragKey, -1);
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(6));
    EXPECT_EQ(Size(3, 5), 1);

    Drag(5, 6);
    EXPECT_EQ(Size(3, 6), 1);
    // Source 3 is the current one, yet the record of source 0 has moved to key 6 as well: a drag
    // moves the key for the sources alike.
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
    // Without an icon there is nothing to delete, which is why that entry is expected to be
    // disabled below.
    zone->GetJyPad()->SetKeyValue(4, -1);

    Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Centre(4));
    EXPECT_EQ(view->ContextMenuName(), "JyP Reg");
    Choose(4, "Delete Icon", false);
    Choose(4, "Switch To Tier 2", false);
    Choose(4, "Copy Key's Commands");
    ASSERT_TRUE(g_appClipboard.Holds(CJyPDoc::kClipKeyCommands));

    Choose(9, "Paste Key's Commands");
    EXPECT_EQ(fakes.messages.Last(), "Commands can not be placed on Mute (Relay) Keys!");
    EXPECT_LE(Size(3, 9), 0);
    Choose(6, "Paste Key's Commands");
    EXPECT_EQ(Size(3, 6), 1);

    // The source bank: copied on the source key, pasted on another zone's
    // source key whose mute key holds commands in the copy.
    doc->FindOrCreateButtonData(2, 3, 0, 11, true)->m_macro.Add(Delay(2));
    // The mute key is lifted here so that key 9 can hold a command. The copied bank then contains
    // a command for the very key that mutes in the target zone.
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
    // The paste asks a question first; the answer is queued in advance.
    fakes.messages.answers.push_back(IDYES);
    Choose(1, "Paste Source Bank Commands");
    // The bank was copied from source 3 of zone 2 and lands under source 5 of zone 4. Key 9 is
    // left out with a message, while key 11 is pasted.
    const CButtonData* mute = doc->m_buttonBag.Find(4, 5, 0, 9);
    EXPECT_TRUE(!mute || mute->m_macro.IsEmpty());
    ASSERT_NE(doc->m_buttonBag.Find(4, 5, 0, 11), nullptr);
    EXPECT_EQ(doc->m_buttonBag.Find(4, 5, 0, 11)->m_macro.GetSize(), 1);
    EXPECT_EQ(fakes.messages.Last(), "Commands can not be placed on Mute (Relay) Keys!");
}

// A document whose mode switch updates every view, as its windows do.
class UpdatingDoc : public CJyPDoc {
public:
    void SetEditMode(int mode) override
    {
        // Counts each call, nested ones included. The update that follows reaches the view while
        // it may still be handling the update that caused the switch.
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
    // Written straight to the field so that `switches` is still zero when the pad is taken away.
    other.m_nEditMode = keypadTypeJyPad;
    auto* shown = dynamic_cast<CJyPView*>(other.OpenViewInLimitFrame(CRuntimeClass::FromName("CJyPView"), IDR_JYP));
    ASSERT_NE(shown, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown->isVisible());

    z.SetJyPad(nullptr);
    other.UpdateViews(HINT_CURRENT);
    // The view asks for the fallback mode, and that switch updates the view again. A view that
    // asked a second time would raise the count, or never stop.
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
    sim.MapToPort(3);
    ASSERT_TRUE(g_comm.Open(3, 57600));
    g_comm.m_bIdleInput = false;

    QTest::mouseClick(view, Qt::LeftButton, {}, At(Centre(12)));
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData()->GetPackedKey(), MakeButtonKey(2, 3, 0, 12));
    // Drops what the click and the opening of the port may have sent, so the four requests below
    // come from F8.
    sim.ClearLog();
    frame()->IdlePass();
    QAction* f8 = frame()->Router().Action(CJyPDoc::ID_JYP_TX_JYCODE);
    EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(f8->isEnabled());
    f8->trigger();
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();

    // Copied before the port is closed, and the port is closed before the checks, so one that
    // fails here does not leave the global port open.
    const auto reqs = sim.Requests();
    g_comm.Close();
    ASSERT_EQ(reqs.size(), 4u);
    EXPECT_EQ(ToHex(reqs[1]), "40");
    // 52 is the letter 'R'. Its context is 00 00 00 FF although zone 2 is current, unlike a macro
    // run, which names zone and keypad.
    EXPECT_EQ(ToHex(reqs[2]), ToHex(Hex("52 00 00 00 FF")));
    CJyCmd46 sent;
    ASSERT_TRUE(sent.Decode(reqs[3]));
    uint32_t c1, c2, d1, d2;
    bool repeating = false;
    ASSERT_TRUE(sent.RecognizeNecCode(c1, c2, d1, d2, repeating));
    // The first byte, 35, is the code group given in SetUp, and the last, 0C, is the clicked key
    // 12.
    EXPECT_EQ(ToHex(Bytes{uint8_t(c1), uint8_t(c2), uint8_t(d1), uint8_t(d2)}), ToHex(Hex("35 33 2A 0C")));
    EXPECT_TRUE(repeating);
}

} // namespace
