#include "commands/CommandGlobals.h"

// Weak so that the document base or the application may hold the definition.
__attribute__((weak)) bool g_bOldFormatLoaded = false;
__attribute__((weak)) bool g_bAutoProto = false;
