/*
 * Drives the running file dialog by finding its widgets by object name and sending them mouse and
 * key events. A modal dialog keeps the caller inside its own event loop, so WhenFileDialogShows
 * has to be called before the dialog opens: its timer fires within that loop and hands the dialog
 * to the action, which then clicks, types and presses. The click functions answer false when the
 * list or entry is not found, while typing and pressing do nothing without their widget.
 */
#include "support/FileDialogDriver.h"

#include "shell/ui/CFileDialogEx.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {
// Compares the shown text of column 0 on every pass and lets events run in between, so rows read
// in the background can reach the model. After 5 s it answers an invalid index, which callers must
// check.
QModelIndex Entry(QListView* list, const QString& name)
{
    // The folder is read in the background.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        const QModelIndex root = list->rootIndex();
        QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (index.data().toString() == name) return index;
        }
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return {};
}

// The button that changed is the left one in every event; `buttons` is what is still held
// afterwards, so a press passes LeftButton and a release NoButton.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

QListView* List(CFileDialogEx* dlg) { return dlg->findChild<QListView*>("listView"); }

// With accept false this answers the first button whose role is anything but AcceptRole.
QPushButton* Button(CFileDialogEx* dlg, bool accept)
{
    auto* box = dlg->findChild<QDialogButtonBox*>("buttonBox");
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons())
        if ((box->buttonRole(b) == QDialogButtonBox::AcceptRole) == accept &&
            box->buttonRole(b) != QDialogButtonBox::InvalidRole)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}
} // namespace

CFileDialogEx* RunningFileDialog() { return qobject_cast<CFileDialogEx*>(QApplication::activeModalWidget()); }

void WhenFileDialogShows(std::function<void(CFileDialogEx*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        CFileDialogEx* dlg = RunningFileDialog();
        if (!dlg || !dlg->isVisible()) return;
        // Stopped before the action runs, because the action may process events and a live timer
        // would start it a second time. The timer is still emitting its signal here, hence
        // deleteLater.
        poll->stop();
        poll->deleteLater();
        action(dlg);
    });
    poll->start();
}

bool ClickEntry(CFileDialogEx* dlg, const QString& name, Qt::KeyboardModifiers modifiers)
{
    QListView* list = List(dlg);
    if (!list) return false;
    const QModelIndex index = Entry(list, name);
    if (!index.isValid()) return false;
    // Scrolling comes first, as visualRect depends on the scroll position and a row out of view
    // would be clicked outside the viewport.
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    Send(list->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Send(list->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    QApplication::processEvents();
    return true;
}

bool DoubleClickEntry(CFileDialogEx* dlg, const QString& name)
{
    QListView* list = List(dlg);
    if (!list) return false;
    const QModelIndex index = Entry(list, name);
    if (!index.isValid()) return false;
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    QWidget* w = list->viewport();
    Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
    Send(w, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
    // The double-click event takes the place of the second press, so one full click goes before it
    // and a release after it.
    Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::NoModifier);
    Send(w, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier);
    QApplication::processEvents();
    return true;
}

void TypeName(CFileDialogEx* dlg, const QString& text)
{
    auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
    if (!edit) return;
    // Typed into the window the user is in.
    QApplication::setActiveWindow(dlg);
    edit->setFocus();
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &del);
    for (const QChar c : text) {
        // The line edit inserts the event's text, so the key code can stay 0.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    QApplication::processEvents();
}

void PressAccept(CFileDialogEx* dlg)
{
    if (QPushButton* b = Button(dlg, true)) b->click();
}

void PressCancel(CFileDialogEx* dlg)
{
    if (QPushButton* b = Button(dlg, false)) b->click();
}

std::string ShownFolder(CFileDialogEx* dlg) { return QFile::encodeName(dlg->directory().absolutePath()).toStdString(); }
