#include "library/LibraryPassword.h"

#include "platform/settings/Profile.h"

namespace {
// The password the library files of an installation are written with.
constexpr char kDefaultLibraryPassword[] = "Jy#Lib40";
} // namespace

std::string GetLibraryPassword()
{
    return GetProfileString("Settings", "Library Password", kDefaultLibraryPassword);
}
