/*
 * Two constant rows describe the QRV-64 and QRV-88, and SetModel spreads one of them over the
 * members of the shared document class, so the common logic reads plain members and need not know
 * the model. The template folder is a pointer to a global string, followed only when SetModel
 * runs, so that global must be filled before.
 */
#include "multizone/MultiZoneModels.h"

#include "multizone/CQRV66Doc.h"
#include "shell/ShellGlobals.h"

//                                name      built-in      sources zones product  source templates   slots
//                                clipboard kinds: zone, Jy-Pad bank, DLVP bank, VEXA bank, key, event
const MultiZoneModel kQRV64Model{"QRV-64", "Audio Ctlr", 6, 4, 12, &g_strQRV64SourceDir, 24,
                                 18, 19, 20, 21, 22, 23};
const MultiZoneModel kQRV88Model{"QRV-88", "A/V Ctlr", 8, 8, 6, &g_strQRV88SourceDir, 32,
                                 12, 13, 14, 15, 16, 17};

void CQRV66Doc::SetModel(const MultiZoneModel& model)
{
    m_strModelName = model.modelName;
    m_strBuiltInModel = model.builtInModel;
    m_nSourceCount = model.sourceCount;
    m_nZonesPerUnit = model.zonesPerUnit;
    m_nProductCode = model.productCode;
    m_strSourceTemplateDir = *model.sourceTemplateDir;
    m_nZoneSlotCount = model.zoneSlotCount;
    m_nClipZone = model.clipZone;
    m_nClipJyPadBank = model.clipJyPadBank;
    m_nClipDLVPBank = model.clipDLVPBank;
    m_nClipVEXABank = model.clipVEXABank;
    m_nClipKey = model.clipKey;
    m_nClipEvent = model.clipEvent;
}
