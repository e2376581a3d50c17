#include "multizone/MultiZoneModels.h"

#include "multizone/CQRV66Doc.h"
#include "shell/ShellGlobals.h"

//                                name      built-in      sources zones product  source templates   slots
//                                clipboard kinds: zone, Jy-Pad bank, DLVP bank, VEXA bank, key, event
const MultiZoneModel kQRV64Model{"QRV-64", "Audio Ctlr", 6, 4, 12, &g_strQRV64SourceDir, 24,
                                 18, 19, 20, 21, 22, 23};
const MultiZoneModel kQRV88Model{"QRV-88", "A/V Ctlr", 8, 8, 6, &g_strQRV88SourceDir, 32,
                                 12, 13, 14, 15, 16, 17};

void SetMultiZoneModel(CQRV66Doc& doc, const MultiZoneModel& model)
{
    doc.m_strModelName = model.modelName;
    doc.m_strBuiltInModel = model.builtInModel;
    doc.m_nSourceCount = model.sourceCount;
    doc.m_nZonesPerUnit = model.zonesPerUnit;
    doc.m_nProductCode = model.productCode;
    doc.m_strSourceTemplateDir = *model.sourceTemplateDir;
    doc.m_nZoneSlotCount = model.zoneSlotCount;
    doc.m_nClipZone = model.clipZone;
    doc.m_nClipJyPadBank = model.clipJyPadBank;
    doc.m_nClipDLVPBank = model.clipDLVPBank;
    doc.m_nClipVEXABank = model.clipVEXABank;
    doc.m_nClipKey = model.clipKey;
    doc.m_nClipEvent = model.clipEvent;
}
