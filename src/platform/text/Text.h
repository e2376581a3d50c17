#pragma once
// Texts of files and devices are Windows-1252 bytes in std::string; windows
// show UTF-8/QString. These convert at that boundary and format numbers the
// same way whatever the user's locale is.
#include <string>
#include <string_view>

class QString;

std::string Cp1252ToUtf8(std::string_view cp1252);
// Characters that Windows-1252 cannot hold become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& s);

// printf-style formatting in the C locale.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string ToUpper(std::string_view s);   // ASCII and Windows-1252 letters
std::string ToLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);
// The name without its last extension ("a.b.c" -> "a.b").
std::string StripExtension(const std::string& fileName);
