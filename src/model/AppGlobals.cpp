/*
 * Defines the shared settings with their starting values; the five path strings start empty.
 */
#include "model/AppGlobals.h"

int g_nIrDatabase = 2;
bool g_bAutoProto = true;
int g_nAutoSave = 0;
int g_nLastPort = 1;

std::string g_strRootDir;
std::string g_strHelpFile;
std::string g_strProjectsDir;
std::string g_strFirmwareDir;
std::string g_strLibraryDir;
