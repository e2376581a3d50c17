#pragma once
// The widget application of the keypad-controller tests that draw text
// (report pictures); the one already made by another test is taken.
#include <QApplication>

inline QApplication& KeypadApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    static int argc = 1;
    static char name[] = "test_keypadctl";
    static char* argv[] = {name, nullptr};
    // Left standing at exit: Qt's input devices outlive the statics.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
