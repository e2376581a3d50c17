#pragma once
// Drives the program's file dialog as its user does: waits for it to open
// and read its folder, clicks entries of its list (Ctrl or Shift held),
// types into its name field and presses its Open or Save button.
#include <QString>
#include <functional>

class CFileDialogEx;

// Runs `action` once on the next file dialog that runs its loop.
void WhenFileDialogShows(std::function<void(CFileDialogEx*)> action);
// The file dialog running now, or null.
CFileDialogEx* RunningFileDialog();
// A click on that entry of the folder shown, once the folder has been read;
// false when it is not listed within a few seconds.
bool ClickEntry(CFileDialogEx* dlg, const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool DoubleClickEntry(CFileDialogEx* dlg, const QString& name);
// Types `text` into the name field, which is emptied first.
void TypeName(CFileDialogEx* dlg, const QString& text);
// A click on the Open (or Save) button; Cancel's for PressCancel.
void PressAccept(CFileDialogEx* dlg);
void PressCancel(CFileDialogEx* dlg);
// The folder the dialog shows, as a path of the file system.
std::string ShownFolder(CFileDialogEx* dlg);
