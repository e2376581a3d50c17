/*
 * Sets one font application-wide; the hint steers Qt's substitute for Arial.
 */
#include "shell/ui/ProgramFont.h"

#include <QApplication>

QFont ProgramFont()
{
    QFont f("Arial", 8);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

void UseProgramFont() { QApplication::setFont(ProgramFont()); }
