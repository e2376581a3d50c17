#pragma once
// The settings and folders every subsystem reads. The model keeps them when
// its header is there; until then the shell holds them itself.
#if __has_include("model/AppGlobals.h")
#include "model/AppGlobals.h"
#else
#include <string>
extern int g_nIrDatabase;
extern int g_nLastPort;
extern int g_nAutoSave;
extern bool g_bAutoProto;
extern bool g_bOldFormatLoaded;
extern std::string g_strRootDir;
extern std::string g_strProjectsDir;
extern std::string g_strFirmwareDir;
extern std::string g_strLibraryDir;
extern std::string g_strLibraryFile;
extern std::string g_strLibraryBackup;
extern std::string g_strPV20TabTemplateDir;
extern std::string g_strPV20SourceTemplateDir;
extern std::string g_strJyPSourceDir;
extern std::string g_strQRV66SourceDir;
extern std::string g_strQRV88SourceDir;
extern std::string g_strQRV64SourceDir;
extern std::string g_strJyPadIconDir;
extern std::string g_strDLVPIconDir;
extern std::string g_strVEXA31IconDir;
#endif
#include "shell/CProgressDlg.h"   // g_bBeeps
