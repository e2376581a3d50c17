#pragma once
// Transfers between a multi-zone project and its controller, and the device
// tests run from the project: the command ids and the helpers that need no
// device.
#include "device/ProjectDownload.h"   // DownloadEraseEnd
#include "device/ProjectTransfer.h"

#include <array>
#include <cstdint>
#include <string>

class CButtonData;
class CJyPZone;
class CQRV66Doc;

// Command ids of the transfer commands.
enum : unsigned {
    ID_MZ_DOWNLOAD = 32834,          // "Download\tCtrl+D"
    ID_MZ_DOWNLOAD_BINARY = 32835,
    ID_MZ_TRANSMIT_KEY_CODE = 32958, // "TX Button's Jy-Code\tF8"
    ID_MZ_UPLOAD_BINARY = 32960,
    ID_MZ_VERIFY_PROJECT = 32961,    // "Verify to Current Project"
};

// The controller of the document's model, as its storage read asks for it.
ProjectStorageSteps MultiZoneStorageSteps(const CQRV66Doc& doc);

// The message of an image that does not fit the controller's project memory.
std::string FormatMemoryReport(uint32_t limit, uint32_t size);

// The four NEC bytes (custom 1, custom 2, data 1, data 2) by which the
// controller knows a key: code group, key's source, zone and keypad address;
// a source key sends 0x30 + its source, any other key its number.
std::array<uint8_t, 4> MakeJyCodeBytes(uint8_t codeGroup, const CButtonData& key, const CJyPZone& zone,
                                       int keypadAddress);
