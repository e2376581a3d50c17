/*
 * Gives the window tests their building blocks: the project families are registered, an empty
 * command library or a ready keypad view is set up, and the main frame is then driven through real
 * Qt events. Registration has to come before a document of that family is opened, and the widget
 * application before any timer or widget. Work that the program posts for later is run by the
 * helpers that settle, which also send the deferred deletions, so that a test sees closed windows
 * as gone. The library folder and the keypad gallery are globals, so what one test puts there
 * stays until something replaces it.
 */
#include "WindowsTestSupport.h"

#include "adapter/CIRRS232Doc.h"
#include "adapter/ui/CIRRS232View.h"
#include "commands/CJyCmd47.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/ui/CJyPView.h"
#include "model/CJyPad.h"
#include "platform/doc/CommandIds.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "model/AppGlobals.h"
#include "platform/settings/Profile.h"
#include "model/CBtnGalleryImage.h"
#include "panel/CPV20Doc.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "multizone/CQRV66Doc.h"
#include "model/Galleries.h"
#include "shell/Utility.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabBar.h"
#include "support/WidgetTestApp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

QApplication& TestApp() { return WidgetTestApp(); }

void WhenShown(std::function<void()> action)
{
    // The application is made here if no test has done so yet, as a timer needs one to fire.
    TestApp();
    // A zero timer fires on the next turn of whichever event loop runs, and a modal dialog runs
    // its own. Call this before the call that opens the dialog, since that call does not return
    // until the dialog closes.
    QTimer::singleShot(0, [action] { action(); });
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // button is the one that changed and buttons are those held after the event, so a move passes
    // Qt::NoButton for the first. sendEvent delivers at once, past the queue, and the widget has
    // handled it on return.
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void RegisterEveryFamilyAndItsWindows()
{
    RegisterMultiZoneTemplates();
    RegisterKeypadControllerTemplate();
    RegisterAdapterTemplate();
    RegisterPV20Template();
    InstallAdapterWindows();
    InstallPanelWindows();
}

bool OpenEmptyLibraryIn(const TempDir& dir)
{
    // The create and open calls below take no path, so the folder is set first.
    g_strLibraryDir = dir.File("Library/");
    Paths::MakeDirs(g_strLibraryDir);
    SetLibraryFileNames(2);
    return CreateCommandLibraryIfMissing() && OpenCommandLibrary(false);
}

std::vector<std::string> TabTitles(CMainFrame* frame)
{
    std::vector<std::string> t;
    for (int i = 0; i < frame->TabBar()->ItemCount(); ++i) t.push_back(frame->TabBar()->Item(i).title.toStdString());
    return t;
}

void PauseOfTheUser(CMainFrame* frame)
{
    // The idle pass comes first, then the quietStep timer is restarted at zero so its steps follow
    // each other without the real delay.
    frame->IdlePass();
    auto* quiet = frame->findChild<QTimer*>("quietStep");
    ASSERT_NE(quiet, nullptr);
    quiet->start(0);
    QElapsedTimer t;
    // Five seconds bound the loop, so a step that restarts for ever becomes a failed expectation
    // and not a hung test. While the timer is active it wakes the waiting processEvents itself.
    t.start();
    while (quiet->isActive() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(quiet->isActive()) << "the steps of a pause never end";
    // A plain processEvents does not carry out deleteLater, so those deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

std::set<std::string> EditWindows(CMainFrame* frame)
{
    // A window closed through deleteLater stays in the subwindow list until this runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::set<std::string> titles;
    for (QMdiSubWindow* sub : frame->MDIClient()->subWindowList())
        if (sub->isVisible() && !sub->property("inTabBar").toBool()) titles.insert(sub->windowTitle().toStdString());
    return titles;
}

bool ClickTreeItem(CProjectView* tree, const std::string& text)
{
    HTREEITEM item = tree ? tree->FindItem(nullptr, text) : nullptr;
    if (!item) return false;
    QTreeWidgetItem* q = CTreeCtrl::Q(item);
    // Scrolling comes before the rectangle is read, because visualItemRect is relative to the
    // viewport and a click outside it would miss.
    tree->scrollToItem(q);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(q).center());
    return true;
}

bool ClickTreeItemAndSettle(CProjectView* tree, const std::string& text)
{
    if (!ClickTreeItem(tree, text)) return false;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

std::string LimitFrameCaption(CView* view)
{
    // A cast across to the widget side of the view. A null view, a view that is no widget and one
    // with another parent all end in the empty string.
    auto* widget = dynamic_cast<QWidget*>(view);
    auto* frame = widget ? qobject_cast<CLimitFrame*>(widget->parentWidget()) : nullptr;
    return frame ? frame->FixedTitle().toStdString() : std::string();
}

// Label-less square faces and a few icons.
void SquareGallery()
{
    g_keypadGallery.RemoveAll();
    auto add = [](uint32_t id, int side, ARGB colour) {
        auto img = std::make_unique<CBtnGalleryImage>();
        img->m_dwId = id;
        img->SetFromGdiplusBitmap(CArgbBitmap(side, side, colour), MakeARGB(255, 0, 0, 0));
        img->m_ptHotSpot = {side / 2, side / 2};
        g_keypadGallery.Add(std::move(img));
    };
    // Faces have index 0 in the low 16 bits; the icon below is group 1, index 0x10.
    for (uint32_t face : {0x10000u, 0x20000u, 0x90000u, 0x1010000u, 0x1020000u, 0x1030000u, 0x1050000u, 0x1060000u,
                          0x1070000u})
        add(face, 24, MakeARGB(255, 200, 200, 200));
    add(0x10010, 16, MakeARGB(255, 0, 0, 0));
}

void CollectIds(const QJsonArray& items, std::set<unsigned>& ids)
{
    // An object with an id is taken and not searched further; one without is a submenu. Bare
    // numbers count too, and zero is skipped.
    for (const auto& v : items) {
        if (v.isObject() && v.toObject().contains("id")) ids.insert(unsigned(v.toObject().value("id").toInt()));
        else if (v.isObject()) CollectIds(v.toObject().value("items").toArray(), ids);
        else if (v.toInt() != 0) ids.insert(unsigned(v.toInt()));
    }
}

QJsonObject Table(const char* name)
{
    QFile f(QString(":/tables/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QJsonDocument::fromJson(f.readAll()).object();
}

void ShownProgramOfEveryFamily::RegisterFamily()
{
    RegisterMultiZoneTemplates();
    RegisterKeypadControllerTemplate();
    InstallAdapterWindows();
    InstallPanelWindows();
}

void MultiZoneOnFirstHourScreen::RegisterFamily() { RegisterMultiZoneTemplates(); }

void MultiZoneOnFirstHourScreen::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
    SetScreenSizeProvider([] { return std::optional<ScreenSize>(ScreenSize{1600, 1000}); });
    frame()->resize(1600, 1000);
    frame()->show();
}

void MultiZoneOnFirstHourScreen::TearDown()
{
    // The fixed screen size outlives the main window and is dropped afterwards, so the next test
    // does not inherit it.
    ShellFixture::TearDown();
    SetScreenSizeProvider(nullptr);
}

CJyPView* ShowThreePlatePadOfZone3(CJyPDoc& doc)
{
    // Zone indices start at 0, so 2 is zone 3.
    CJyPZone* zone = doc.FindZone(2);
    if (!zone) return nullptr;
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, 1, 2, false);
    zone->SetJyPad(std::move(pad));
    zone->AddKeypad(0xA, keypadModelJyPad);
    zone->SetSourceKey(0, 0);
    zone->SetSourceKey(3, 1);
    zone->SetCurrentSource(3);
    zone->SelectKeypad(0xA, keypadTypeJyPad);
    doc.SetCurrentZone(2);
    const CRuntimeClass* cls = CRuntimeClass::FromName("CJyPView");
    if (!cls) return nullptr;
    // An open view is reused, and one is opened in a limit frame only when the document has none.
    auto* view = dynamic_cast<CJyPView*>(doc.FindView(cls));
    if (!view) view = dynamic_cast<CJyPView*>(doc.OpenViewInLimitFrame(cls, IDR_JYP));
    if (!view) return nullptr;
    doc.SetEditMode(keypadTypeJyPad);
    doc.UpdateViews(0x03);
    QCoreApplication::processEvents();
    return view;
}

void AddSerialPowerModel(const std::string& brand, const std::string& component, const std::string& model,
                         const Bytes& text)
{
    // Encoding is done before the database is touched, so a failure here leaves no half-made
    // model.
    CJyCmd47 serial;
    serial.m_data = text;
    Bytes encoded;
    ASSERT_TRUE(serial.Encode(encoded));
    CBCMSet bcm(&g_libraryDb);
    bcm.OpenSet();
    const int id = bcm.AddModel(brand, component, model);
    CCmdSet cmd(&g_libraryDb);
    cmd.OpenSet();
    cmd.AddNew();
    // Ties the command to the model just added.
    cmd.m_BCMID = id;
    cmd.m_CmdName = "PWR";
    cmd.m_CmdType = 'G';
    cmd.m_CmdFlags = 1;
    cmd.m_Data = encoded;
    cmd.Update();
}
