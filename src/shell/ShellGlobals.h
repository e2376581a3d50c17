#pragma once
// The settings and folders every subsystem reads: the shared ones of the
// model, the library's file names and the template folders the shell sets
// here. The shell picks the file names; the command library opens them.
#include "model/AppGlobals.h"

#include <string>

// File names in the library folder, chosen by the IR database of this run.
extern std::string g_strLibraryFile;     // "Jy Library.lib" or "Jy Library 313.lib"
extern std::string g_strLibraryBackup;   // "Jy Library.bak" or "Jy Library 313.bak"

extern std::string g_strPV20TabTemplateDir;
extern std::string g_strPV20SourceTemplateDir;
extern std::string g_strJyPSourceDir;
extern std::string g_strQRV66SourceDir;
extern std::string g_strQRV88SourceDir;
extern std::string g_strQRV64SourceDir;
extern std::string g_strJyPadIconDir;
extern std::string g_strDLVPIconDir;
extern std::string g_strVEXA31IconDir;
