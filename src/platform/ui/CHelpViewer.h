#pragma once
// Help for the program: the pages of its compiled help file (".chm") in a
// window of their own.
#include <QString>

class QWidget;

// Shows the help file's start page; a missing or damaged file is said so
// in a message. context: a topic id, -1 for the contents (topics are not
// mapped: every request shows the start page, as the contents would).
// Without the help file, HTML pages in a folder of its name beside it (or
// the file itself when it is HTML) are shown instead.
void ShowHelp(const QString& helpFile, int context, QWidget* parent);
// The page shown from such a folder, empty when there is none.
QString HelpPageFor(const QString& helpFile, int context);
