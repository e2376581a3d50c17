#pragma once
// What sets the QRV-64 and QRV-88 documents apart from the QRV-66 whose
// logic they share: names, counts, product code, source template folder and
// the clipboard kinds of their zones, key banks, keys and events.
#include <string>

class CQRV66Doc;

struct MultiZoneModel {
    const char* modelName;
    const char* builtInModel;
    int sourceCount;
    int zonesPerUnit;
    int productCode;
    const std::string* sourceTemplateDir;
    int zoneSlotCount;
    int clipZone, clipJyPadBank, clipDLVPBank, clipVEXABank, clipKey, clipEvent;
};

extern const MultiZoneModel kQRV64Model;
extern const MultiZoneModel kQRV88Model;

// Gives the document the model's constants (its constructor then makes the
// source records the model has).
void SetMultiZoneModel(CQRV66Doc& doc, const MultiZoneModel& model);
