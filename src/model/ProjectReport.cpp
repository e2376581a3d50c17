/*
 * Prints the building blocks of a project report through a CPrintHelper, which keeps the page and
 * the current position. SetupReportFonts comes first, since the other parts print by slot number.
 * Pictures are painted into an off-screen bitmap by the caller's callbacks and then scaled onto
 * the page. For a key, KeyEntryHeading decides whether it is listed and words the heading that
 * PrintKeyEntry takes.
 */
#include "model/ProjectReport.h"

#include "commands/CJyCommand.h"
#include "model/CJyDocument.h"
#include "model/CJyPZone.h"
#include "model/CMacro.h"
#include "platform/text/Text.h"

void SetupReportFonts(CPrintHelper& p)
{
    p.SetupFonts();
    // The heading column at 1 inch leaves room for the icon that PrintKeyEntry sets at 0.4 inch
    // and makes 0.35 inch wide.
    p.SetFontSlot(7, p.InchesToPixelsX(1.0f), "Arial", 8, FontStyleBold);
    p.SetFontSlot(3, p.InchesToPixelsX(0.4f), "Arial", 8, FontStyleRegular);
}

void PrintReportHeader(CPrintHelper& p, const CJyDocument& doc, const char* dateLabel, const std::string& fileName)
{
    p.PrintCentered("Corvalen Jy Tools", "Arial", 16, FontStyleBold);
    p.AdvanceInches(0.25f);
    p.PrintCentered(Format("%s Project", doc.m_strModelName.c_str()), "Arial", 14, FontStyleRegular);
    p.AdvanceInches(0.5f);
    p.PrintText(1, "Installation Information");
    p.PrintText(2, Format("Client:\t\t%s\nClient's Phone #:\t%s\nCompany:\t\t%s\nContact:\t\t%s\nPhone #:\t\t%s\n"
                          "%s%s\nFilename:\t\t%s",
                          doc.m_strClientName.c_str(), doc.m_strClientPhone.c_str(), doc.m_strCompanyName.c_str(),
                          doc.m_strContactName.c_str(), doc.m_strPhoneNumber.c_str(), dateLabel,
                          FormatCreationDate(doc.m_timeCreated).c_str(), fileName.c_str()));
    p.AdvanceHalfLine(1);
}

std::string BacklightText(uint8_t seconds)
{
    if (seconds == 0) return "Never On";
    if (seconds == 255) return "Never Off";
    // The seconds are padded to two digits: 90 gives "1:30" and 5 gives "0:05".
    return Format("%.1d:%.2d (min:sec)", seconds / 60, seconds % 60);
}

void PrintKeypadPictures(CPrintHelper& p, const char* heading, const char* name, int column, int w, int h,
                         const std::function<void(CPainter&)>& draw,
                         const std::function<void(CPainter&)>& drawNumbers)
{
    const int printedHeight = p.InchesToPixelsY(2.0f);
    // Multiplying before dividing keeps the proportions in integers: 440 x 260 at a height of 600
    // gives 1015, where w / h alone would be cut to 1. `h` must not be 0.
    const int printedWidth = printedHeight * w / h;
    // Room is asked for the heading and the pictures together, before either is printed, so that a
    // page break cannot part them.
    p.CheckPageBreak(printedHeight + p.GetLineHeight(2));
    p.PrintText(2, heading);
    p.AdvanceHalfLine(2);
    const int x = p.GetColumn(column);
    {
        CArgbBitmap bmp(w, h);
        CPainter g(bmp);
        draw(g);
        p.PrintPicture(bmp, x, printedWidth, printedHeight, Format("%s %dx%d", name, w, h));
    }
    {
        CArgbBitmap bmp(w, h);
        CPainter g(bmp);
        drawNumbers(g);
        // The second picture starts a twentieth of the width after the first: at a width of 1015
        // the gap is 50.
        p.PrintPicture(bmp, x + printedWidth + printedWidth / 20, printedWidth, printedHeight,
                       Format("%s key numbers %dx%d", name, w, h));
    }
    // The height is passed once, after both pictures, as they stand side by side.
    p.AdvancePixels(printedHeight);
    p.AdvanceHalfLine(2);
    p.AdvanceHalfLine(2);
}

bool KeyEntryHeading(const CJyPZone& zone, int key, const CMacro* macro, std::string& heading)
{
    // The order decides for a key with both roles: it is listed as the mute key. These two roles
    // need no macro, and when the answer is false `heading` keeps its old text.
    if (zone.IsMuteKey(key))
        heading = Format("Key %d (Mute Relay Key)", key + 1);
    else if (zone.IsPowerOffKey(key))
        heading = Format("Key %d (Zone Power Off Key)", key + 1);
    else if (macro && macro->GetSize() > 0)
        heading = Format("Key %d", key + 1);
    else
        return false;
    return true;
}

void PrintCommandLines(CPrintHelper& p, int slot, const CMacro* macro)
{
    if (!macro) return;
    for (int i = 0; i < macro->GetSize(); ++i)
        if (const CJyCommand* cmd = macro->GetAt(i))
            p.PrintText(slot, Format("%d: %s -- %s", i + 1, cmd->GetName().c_str(), cmd->GetSourceDescription().c_str()));
}

ReportEntryTop PrintKeyEntry(CPrintHelper& p, const std::string& heading, const CMacro* macro, int keyNumber,
                             const std::function<void(CPainter&, float)>& drawKey)
{
    const int side = p.InchesToPixelsY(0.35f);
    p.CheckPageBreak(side);
    // Taken after the page break check, so that the position and page are those where the entry
    // really begins.
    const ReportEntryTop top{p.GetCurrentY(), p.GetPageIndex()};
    // The key at its gallery size, scaled once onto the page.
    constexpr int kIcon = 64;
    CArgbBitmap bmp(kIcon, kIcon);
    {
        CPainter g(bmp);
        drawKey(g, float(kIcon));
    }
    // The icon goes out before the heading and commands, whose lines move the position down.
    p.PrintPicture(bmp, p.InchesToPixelsX(0.4f), side, side, Format("key %d", keyNumber));
    p.PrintText(7, heading);
    PrintCommandLines(p, 8, macro);
    return top;
}
