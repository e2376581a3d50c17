#pragma once
// The installation's folders below the root, and the first-start layout that
// lets the program run without a set-up step.
#include <functional>
#include <string>
#include <vector>

// Folders tested at every start, in order, relative to the root.
const std::vector<std::string>& RequiredFolders();

// The key-image library the start-up requires below the root.
constexpr const char* kKeyImageLibrary = "JyPad.dat";

// Library file and backup names by IR database (1 old, 2 new).
std::string LibraryFileName(int irDatabase);
std::string LibraryBackupName(int irDatabase);

// The folder the shared assets are read from: the installed program's own
// (../share/jytools beside its binary's folder), else $JY_RESOURCES_DIR,
// else, for a program in its own build folder only, the source tree of the
// build; empty when none (the program then starts with empty galleries).
std::string ResourcesDir();
// The same for the program at `program`, with `env` as $JY_RESOURCES_DIR.
std::string ResourcesDirFor(const std::string& program, const std::string& env);
// The installed program's asset folder; empty when the program does not run
// from an installation.
std::string InstalledResourcesDir();

// Makes whatever is missing of the layout below `root`: the folders, the
// default galleries copied from `resourcesDir` when it has them, the empty
// libraries of both IR databases (that of `irDatabase` first) made by
// `createLibrary` (given the library file's full path) when the library
// folder holds no library or backup of either database, and the default
// templates. Never overwrites a file. False when a folder cannot be made.
bool LayOutInstallation(const std::string& root, const std::string& resourcesDir, int irDatabase,
                        const std::function<bool(const std::string&)>& createLibrary);

// The folders below the root that take the build's default templates (the
// keypads' default key layouts, the touch panel's source templates).
const std::vector<std::string>& DefaultTemplateFolders();

// Copies every ".tem" file of those folders of `resourcesDir` that is missing
// below `root`; a file already there, the user's own or changed, is kept.
void PlaceDefaultTemplates(const std::string& root, const std::string& resourcesDir);

// Sets every folder global derived from the root (projects, firmware,
// library, the template folders) and the library names.
void DeriveFolders(const std::string& root, int irDatabase);
