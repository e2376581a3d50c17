#pragma once
// The creation time of the report tests' projects: noon local time on
// Monday, 4 March 2024, for the fake clock's Now.
#include <cstdint>
#include <ctime>

inline int64_t MondayNoon()
{
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
