/*
 * Fills a new command library with generated brands, components, models and commands inside one
 * transaction, then closes and reopens it so that the caller works on a library opened afresh. The
 * returned id belongs to a model near the middle of the insertion order.
 */
#include "support/BigLibrary.h"

#include "library/CommandLibrary.h"
#include "platform/text/Text.h"
#include "support/LibraryRows.h"

int MakeBigLibrary()
{
    int sampleModel = 0;
    SetLibraryFileNames(2);
    CreateCommandLibraryIfMissing();
    OpenCommandLibrary(false);
    CDbTransaction t(g_libraryDb);
    CBCMSet bcm(&g_libraryDb);
    CCmdSet cmd(&g_libraryDb);
    bcm.m_filter.Eq("BCMID", 0);
    cmd.m_filter.Eq("CmdID", 0);
    bcm.Open();
    cmd.Open();
    auto add = [&](uint8_t type, const std::string& b, const std::string& c, const std::string& m) {
        return AddRow(bcm, type, b, c, m);
    };
    for (int b = 0; b < 2000; ++b) {
        // 7919 shares no factor with 2000, so the remainder takes each value from 0 to 1999 once,
        // out of order: b = 0, 1, 2 give 0, 1919, 1838. Brand names therefore stay unique but are
        // not inserted sorted.
        const std::string brand = Format("BRAND %04d", (b * 7919) % 2000);
        add(1, brand, "", "");
        for (int c = 0; c < 5; ++c) {
            const std::string comp = Format("COMPONENT %d", c);
            add(2, brand, comp, "");
            for (int m = 0; m < 2; ++m) {
                const int id = add(3, brand, comp, Format("MODEL %d", m));
                if (b == 1000 && c == 2 && m == 1) sampleModel = id;
                for (int k = 0; k < 10; ++k) {
                    Bytes data(40, uint8_t(k));
                    data[0] = 'F';
                    AddRow(cmd, id, Format("COMMAND %d", k), 'F', 0x81, data);
                }
            }
        }
    }
    bcm.Close();
    cmd.Close();
    t.Commit();
    CloseCommandLibrary();
    OpenCommandLibrary(false);
    return sampleModel;
}
