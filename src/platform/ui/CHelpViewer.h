#pragma once
// Help for the program: the help file's pages in a window of their own.
#include <QString>

class QWidget;

// Shows the help belonging to `helpFile`: its HTML pages when there are any
// (a folder of the file's name, or the file itself when it is HTML), else a
// message that no help is installed. context: a topic id, -1 for the contents.
void ShowHelp(const QString& helpFile, int context, QWidget* parent);
// The page shown for the help file, empty when there is none.
QString HelpPageFor(const QString& helpFile, int context);
