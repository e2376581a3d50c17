/*
 * Holds two separate tables keyed by product code, one for the display name and one for the
 * firmware major version that is accepted. A new code has to be entered in both, since one missing
 * from the second is refused for every version.
 */
#include "device/Product.h"

std::string GetProductName(uint8_t product)
{
    switch (product) {
    case 1: return "PV-2.0";   // the touch panel: a product like the others, shown by its name
    case 2: return "JYC-1.0";
    case 4: return "HRL-1.0";
    case 5: return "QRV-66";
    case 6: return "QRV-88";
    case 7: return "KDA-1.0 (Exp. to RS232)";
    case 8: return "VEXA 3.1";
    case 9: return "VEXA Base";
    case 10: return "KDA-1.0 (IR to RS232)";
    case 11: return "KDA-1.0 (VEXA Jukebox)";
    case 12: return "QRV-64";
    case 13: return "KDA-1.0 (NRT 2.0)";
    case 14: return "KDA-1.0 (Polk XM Tuner)";
    case 27: return "KDA-1.0 (QRV Control Interface)";
    case 28: return "KDA-1.0 (Escient Fireball)";
    case 29: return "KDA-1.0 (Arcam MS250)";
    case 30: return "KDA-1.0 (Onkyo T-4555)";
    case 31: return "KDA-1.0 (Integra TUN-3.7)";
    case 37: return "VEXA RF - Coordinator";
    case 38: return "KDA-1.0 (JUKEVO-4000)";
    case 40: return "VEXA FREE";
    default: return "UNKNOWN";
    }
}

bool IsSupported(uint8_t product, uint16_t version)
{
    // The low byte plays no part: 0x0205 gives major 2, which product 5 accepts and product 1
    // refuses.
    const int major = version >> 8;
    switch (product) {
    case 1: case 2: case 4: case 8: case 9: case 10: case 11: case 13: case 14:
    case 27: case 28: case 29: case 30: case 31: case 37: case 38: case 40:
        return major == 1;
    // Code 7 needs major 2 although other KDA-1.0 codes need 1.
    case 5: case 6: case 7: case 12:
        return major == 2;
    default:
        return false;
    }
}
