#pragma once
// The widget application of a test program: the one already made, else a
// new one. Left standing at exit: Qt's input devices outlive the statics.
#include <QApplication>

QApplication& WidgetTestApp();
