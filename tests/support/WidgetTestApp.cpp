#include "support/WidgetTestApp.h"

#include "support/TempDir.h"

#include <QSettings>
#include <QThread>

namespace {
// Qt takes the first thread that asks for its thread data as the main one.
// A fixture's helper thread (the settings writer of a temporary profile) can
// ask before the application is made; the application's event filters then
// never run, unlike in the program. Asked here, before main().
const bool g_mainThreadFirst = QThread::currentThread() != nullptr;
} // namespace

QApplication& WidgetTestApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // Qt's own dialogs remember their folders in the user's configuration:
    // a test program's go to a folder of its own, gone when it ends, so that
    // no run inherits them and the user's settings stay untouched.
    static TempDir qtSettings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(qtSettings.Path()));
    static int argc = 1;
    static char name[] = "jy_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
