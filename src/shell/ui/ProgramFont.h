#pragma once
// The font of the program's windows: the windows and their fixed sizes are
// laid out for "Arial" at 8 points (Liberation Sans where Arial is absent),
// not for whatever the desktop's default is.
#include <QFont>

QFont ProgramFont();
// Makes it the font of every window made from now on.
void UseProgramFont();
