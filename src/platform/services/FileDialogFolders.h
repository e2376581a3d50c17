#pragma once
// Where a file dialog starts: in the folder last used for that dialog, kept
// in the settings per dialog, else in the user's documents folder (never
// in a folder of the program's own, which the user should not browse).
#include <string>

// The user's documents folder (the desktop's own setting, else ~/Documents)
// while it is there; else the home folder.
std::string UserDocumentsFolder();
// The folder last chosen in the dialog kept under `entry` of "Settings",
// while it is still a folder; else empty, which the installed dialog takes
// as the documents folder.
std::string LastDialogFolder(const char* entry);
// Keeps the folder of `chosen` (itself when it is a folder) under `entry`.
void RememberDialogFolder(const char* entry, const std::string& chosen);
