#pragma once
// The one widget application of the keypad-controller tests that need one
// (report pictures draw text; the shell test opens the main window).
#include <QApplication>

inline QApplication& KeypadApp()
{
    static int argc = 1;
    static char name[] = "test_keypadctl";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
