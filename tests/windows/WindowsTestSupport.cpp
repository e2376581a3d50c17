#include "WindowsTestSupport.h"

#include <QTimer>

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "test_windows";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void WhenShown(std::function<void()> action)
{
    TestApp();
    QTimer::singleShot(0, [action] { action(); });
}
