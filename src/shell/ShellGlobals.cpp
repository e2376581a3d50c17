/*
 * Defines the shared library file names and folder strings; the two file names start with
 * defaults, the folders start empty.
 */
#include "shell/ShellGlobals.h"

std::string g_strLibraryFile = "Jy Library.lib";
std::string g_strLibraryBackup = "Jy Library.bak";

std::string g_strPV20TabTemplateDir;
std::string g_strPV20SourceTemplateDir;
std::string g_strJyPSourceDir;
std::string g_strQRV66SourceDir;
std::string g_strQRV88SourceDir;
std::string g_strQRV64SourceDir;
std::string g_strJyPadIconDir;
std::string g_strDLVPIconDir;
std::string g_strVEXA31IconDir;
