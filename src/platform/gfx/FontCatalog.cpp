/*
 * Asks Qt for the installed font families and works out which of four looks each can be drawn in.
 * Each face is sorted by slant and weight, and the findings for a family are then combined with
 * whether it scales smoothly.
 */
#include "platform/gfx/FontCatalog.h"

#include "platform/text/Text.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

std::vector<FontFamilyInfo> InstalledFontFamilies(size_t limit)
{
    std::vector<FontFamilyInfo> out;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (out.size() >= limit) break;
        FontFamilyInfo info;
        info.name = FromQString(family);
        bool upright = false, uprightBold = false, italicBold = false;
        for (const QString& style : QFontDatabase::styles(family)) {
            const bool italic = QFontDatabase::italic(family, style);
            // DemiBold itself counts as heavy, so a family with no weight above it can still offer
            // bold.
            const bool heavy = QFontDatabase::weight(family, style) >= QFont::DemiBold;
            upright = upright || (!italic && !heavy);
            uprightBold = uprightBold || (!italic && heavy);
            italicBold = italicBold || (italic && heavy);
        }
        // An outline font is made bold, slanted and underlined when drawn;
        // a bitmap font offers only the faces it has.
        const bool scalable = QFontDatabase::isSmoothlyScalable(family);
        info.regular = upright;
        info.bold = uprightBold || (scalable && upright);
        // Underline needs an upright face that is not heavy; a family with only italic faces gets
        // neither regular nor underline.
        info.underline = upright;
        info.boldItalic = italicBold || (scalable && upright);
        out.push_back(std::move(info));
    }
    return out;
}
