#include "shell/ShellGlobals.h"

#if !__has_include("model/AppGlobals.h")
int g_nIrDatabase = 2;
int g_nLastPort = 1;
int g_nAutoSave = 0;
bool g_bAutoProto = true;
bool g_bOldFormatLoaded = false;
std::string g_strRootDir;
std::string g_strProjectsDir;
std::string g_strFirmwareDir;
std::string g_strLibraryDir;
std::string g_strLibraryFile;
std::string g_strLibraryBackup;
std::string g_strPV20TabTemplateDir;
std::string g_strPV20SourceTemplateDir;
std::string g_strJyPSourceDir;
std::string g_strQRV66SourceDir;
std::string g_strQRV88SourceDir;
std::string g_strQRV64SourceDir;
std::string g_strJyPadIconDir;
std::string g_strDLVPIconDir;
std::string g_strVEXA31IconDir;
#endif
