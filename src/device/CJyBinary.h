#pragma once
// A binary image file (".jyb"): a device's project memory image as it was
// read back, with the identity of the device it came from.
#include "device/Scramble.h"
#include "platform/archive/CObject.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

class CArchive;

class CJyBinary : public CObject {
    DECLARE_DYNAMIC(CJyBinary)
public:
    CJyBinary() = default;

    // Reads or writes the whole file. Reading raises CArchiveException on a
    // wrong magic, an unknown format, a truncated file or a CRC mismatch, and
    // then leaves the object as it was.
    void Serialize(CArchive& ar) override;

    // A file dialog, then the file. Errors are reported here in a message box;
    // false on cancel or failure.
    bool LoadFromFile(const std::string& initialFolder);
    bool SaveToFile(const std::string& initialFolder);

    // The same without a dialog; these throw CFileException/CArchiveException.
    void ReadFile(const std::string& path);
    void WriteFile(const std::string& path);

    // Whether the loaded file fits the device on g_comm; shows its own messages.
    bool CheckAgainstDevice(uint8_t expectedProduct);

    std::string m_strVersionText;     // the source device's firmware version text
    uint16_t m_wFirmwareVersion = 0;  // high byte major, low byte minor
    uint8_t m_nProductCode = 0;
    Bytes m_image;                    // plain project memory image
    uint32_t m_dwProjectStart = 0;    // device address of the image's first byte

    // The pair the last loaded file was scrambled with; differs from
    // kBinaryImageKey for a file written by an installation with its own pair.
    ScrambleKey m_keyLoaded = kBinaryImageKey;

    static constexpr const char* kMagic = "Jy-Binary";
    static constexpr uint8_t kFormat = 1;
    static constexpr const char* kFilter = "Jy-Binary Files (*.jyb)|*.jyb||";
};

void ScrambleBytes(Bytes& data);     // with kBinaryImageKey
void UnscrambleBytes(Bytes& data);
