#pragma once
// The password of every library database (the library, its work copy and
// backup, and every library file). It is an installation setting; the
// default lives in LibraryPassword.cpp only and is never logged or shown.
#include <string>

// Section "Settings", value "Library Password".
std::string GetLibraryPassword();
