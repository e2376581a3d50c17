#pragma once
// The widget application of the keypad-controller tests that draw text
// (report pictures); the one already made by another test is taken.
#include "support/WidgetTestApp.h"

inline QApplication& KeypadApp() { return WidgetTestApp(); }
