#pragma once
// Program-wide settings and state that documents, devices and windows share.
// The application sets them at start-up from the profile and the user's
// choices.
#include "platform/services/Services.h"   // g_bBeeps

#include <string>

// IR database of this session: 1 the old one, 2 the new one. It also picks
// the version suffix of project file names ("_313" or "_401").
extern int g_nIrDatabase;
// No global says that an older format was read: a reader notes it on the
// archive it reads from (CArchive::NoteOldFormat), and a document reports
// what its open read (CDocument::GetLoadReport).
extern bool g_bAutoProto;
// Auto-save interval in minutes (0: off).
extern int g_nAutoSave;
extern int g_nLastPort;

extern std::string g_strRootDir;
// The application's help file: root + "/Jy Tools.chm" from start-up; a
// project type with a help file of its own points it there when made.
extern std::string g_strHelpFile;
extern std::string g_strProjectsDir;
extern std::string g_strFirmwareDir;
extern std::string g_strLibraryDir;
