#pragma once
// A multi-zone project that shows every part of the installation report: a
// named zone with two NVP keypads at 3 and 5, a Jy-Pad with a mute key, a
// key with commands and one with commands only on tier 1, a system event,
// and a second unit copied from the first.
#include <ctime>

class CQRV66Doc;

void FillReportProject(CQRV66Doc& doc, bool secondUnit = true);

// Noon local time on Monday, 4 March 2024: the day the report tests print.
std::time_t MondayNoon();
