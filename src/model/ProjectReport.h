#pragma once
// The parts that the printed reports of the project families share: the
// fonts, the installation header, the keypad pictures and the key entries.
#include "model/CPrintHelper.h"

#include <cstdint>
#include <functional>
#include <string>

class CJyDocument;
class CJyPZone;
class CMacro;

// The report fonts with the key entries' heading (slot 7) and icon (slot 3)
// columns.
void SetupReportFonts(CPrintHelper& p);

// The program and model titles and the project's installation information.
// `dateLabel` is the date's label with its tabs; `fileName` the name shown.
void PrintReportHeader(CPrintHelper& p, const CJyDocument& doc, const char* dateLabel, const std::string& fileName);

// A keypad backlight timeout in seconds: 0 and 255 are the two fixed settings.
std::string BacklightText(uint8_t seconds);

// A keypad's picture and its key-number picture side by side at `column`'s
// x, two inches high, kept on one page with their heading.
void PrintKeypadPictures(CPrintHelper& p, const char* heading, const char* name, int column, int w, int h,
                         const std::function<void(CPainter&)>& draw,
                         const std::function<void(CPainter&)>& drawNumbers);

// The heading of a key that the report lists: the mute relay and zone power
// off keys always, another key when its macro holds commands.
bool KeyEntryHeading(const CJyPZone& zone, int key, const CMacro* macro, std::string& heading);

// A macro's commands, "n: name -- source", one line each in `slot`.
void PrintCommandLines(CPrintHelper& p, int slot, const CMacro* macro);

// Where an entry began: the next one is placed from it.
struct ReportEntryTop {
    int y = 0;
    int page = 0;
};

// A key entry: the key's icon at the margin, its heading and its commands.
// `drawKey` paints the key into a square of the given side.
ReportEntryTop PrintKeyEntry(CPrintHelper& p, const std::string& heading, const CMacro* macro, int keyNumber,
                             const std::function<void(CPainter&, float)>& drawKey);
