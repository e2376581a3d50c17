#pragma once
// A widget application for the window tests, the program with its main
// window shown, and a way to act on a modal dialog while it runs.
#include "device/CMyComm.h"
#include "platform/core/Types.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QPaintEvent>
#include <QRegion>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CMainFrame;
class CView;
class CProjectView;
class CJyPDoc;
class CJyPView;

QApplication& TestApp();
// Runs `action` once the event loop of the dialog that opens next runs.
void WhenShown(std::function<void()> action);

// The keypad gallery as label-less square faces (24 pixels) and one
// 16-pixel icon (0x10010), enough to draw and hit every multi-zone key.
void SquareGallery();
// One mouse event sent straight to the widget (press, move or release).
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons);
// An empty command library of the new database in `dir`'s Library folder,
// made and opened; false when either fails.
bool OpenEmptyLibraryIn(const TempDir& dir);
// Every family's project template and windows, for a fixture's RegisterFamily.
void RegisterEveryFamilyAndItsWindows();

// The paint events each widget got, and the area painted, while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int Paints(const QWidget* w) const
    {
        auto it = m_paints.find(w);
        return it == m_paints.end() ? 0 : it->second;
    }
    QRegion Painted(const QWidget* w) const
    {
        auto it = m_regions.find(w);
        return it == m_regions.end() ? QRegion() : it->second;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            ++m_paints[o];
            m_regions[o] += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }

private:
    std::map<const QObject*, int> m_paints;
    std::map<const QObject*, QRegion> m_regions;
};

// The user's pause after what the test did: the idle pass that follows
// input, then the steps the main frame runs while the user does nothing,
// run without waiting out the pause's length, until none is left.
void PauseOfTheUser(CMainFrame* frame);

// The titles of the main window's project tabs, in order.
std::vector<std::string> TabTitles(CMainFrame* frame);
// The shown windows that are not panes of the tab bar.
std::set<std::string> EditWindows(CMainFrame* frame);
// A real click on the tree item with that text; false when there is none.
bool ClickTreeItem(CProjectView* tree, const std::string& text);
// The same click, then the events it left run and the windows it closed gone.
bool ClickTreeItemAndSettle(CProjectView* tree, const std::string& text);
// The fixed caption of the limit frame that holds the view; empty when none.
std::string LimitFrameCaption(CView* view);

// Every id of a menu table, its submenus included.
void CollectIds(const QJsonArray& items, std::set<unsigned>& ids);
// A table of the program's resources (menus.json, toolbars.json, ...).
QJsonObject Table(const char* name);

// The running program with its main window shown; the port is closed at
// the end, as a test may have opened it.
class ShownProgram : public ShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ShellFixture::SetUp());
        frame()->show();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        g_comm.Close();
    }
};

// The same with every project family's windows installed.
class ShownProgramOfEveryFamily : public ShownProgram {
protected:
    void RegisterFamily() override;
};

// The multi-zone program on the screen of a new installer's first hour
// (1600 x 1000), its main window that size and shown.
class MultiZoneOnFirstHourScreen : public ShellFixture {
protected:
    void RegisterFamily() override;
    void SetUp() override;
    void TearDown() override;
};

// Zone 3 (index 2) of a keypad-controller project made current: a
// three-plate Jy-Pad at address A, sources 0 and 3 on its keys 0 and 1,
// source 3 current and the pad chosen; then the project's keypad view,
// opened when it is not, in Jy-Pad edit mode and drawn. Null when the view
// does not open.
CJyPView* ShowThreePlatePadOfZone3(CJyPDoc& doc);

// A model added to the open library with one RS-232 command, "PWR", that
// sends `text`, stored as the library's own Add Model and Add Command store
// it.
void AddSerialPowerModel(const std::string& brand, const std::string& component, const std::string& model,
                         const Bytes& text);
