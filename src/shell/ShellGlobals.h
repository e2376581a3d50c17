#pragma once
// The settings and folders every subsystem reads: the shared ones of the
// model and the library, and the template folders the shell sets here.
#include "library/CommandLibrary.h"   // g_strLibraryFile, g_strLibraryBackup
#include "model/AppGlobals.h"

#include <string>

extern std::string g_strPV20TabTemplateDir;
extern std::string g_strPV20SourceTemplateDir;
extern std::string g_strJyPSourceDir;
extern std::string g_strQRV66SourceDir;
extern std::string g_strQRV88SourceDir;
extern std::string g_strQRV64SourceDir;
extern std::string g_strJyPadIconDir;
extern std::string g_strDLVPIconDir;
extern std::string g_strVEXA31IconDir;
