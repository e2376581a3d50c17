#pragma once
// A firmware release (".jyf"): notes, version, date and the program as
// Intel-HEX records, each kept as its text line and as its decoded bytes.
#include "device/Scramble.h"
#include "platform/archive/CObject.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;

class CJyFirmware : public CObject {
    DECLARE_SERIAL(CJyFirmware)
public:
    enum : uint8_t { kData = 0x00, kEndOfFile = 0x01, kExtendedAddress = 0x04 };

    CJyFirmware();
    ~CJyFirmware() override;

    void Reset();          // header cleared, date now, records deleted
    void ClearRecords();

    // Reads format 1 or 2, writes format 2. Reading raises CArchiveException
    // on any defect and then leaves the object as it was.
    void Serialize(CArchive& ar) override;
    // Reports a file or archive error in a message box and answers false.
    bool LoadFromFile(const std::string& path);
    // Throws; oldFormat, when given, tells whether the file is of an older
    // format (also when it is then refused).
    void ReadFile(const std::string& path, bool* oldFormat = nullptr);
    void WriteFile(const std::string& path);   // throws
    // Null when the file does not load (its error has been shown).
    static std::unique_ptr<CJyFirmware> CreateFromFile(const std::string& path);

    uint16_t ComputeCrc() const;
    static bool IsValidTextRecord(const Bytes& record);
    bool IsValid() const;

    int GetRecordCount() const { return static_cast<int>(m_textRecords.size()); }
    uint8_t GetRecordType(int index) const;
    bool GetRecord(int index, uint16_t& address, uint8_t& type, Bytes& data) const;
    uint16_t GetExtendedAddress(int index) const;   // 0xFFFF unless a type-04 record
    bool GetDataSpan(int index, uint16_t& first, uint16_t& last) const;
    // Lowest and highest data byte address; a record that runs past the end
    // of its 64 KB bank counts at its real (linear) addresses.
    bool GetAddressRange(uint32_t& lowest, uint32_t& highest) const;
    bool HasBank(uint16_t bank) const;

    static bool TextToBinaryRecord(Bytes& record);
    static bool BinaryToTextRecord(Bytes& record);
    static uint8_t Checksum(const Bytes& bytes);
    static bool MakeRecord(uint16_t address, uint8_t type, Bytes& data);
    static bool MakeExtendedAddressRecord(uint16_t upper, Bytes& record);

    // False (nothing changed) when the data span more than kMaxImageSpan bytes.
    bool Reblock(int maxLength);
    bool RebuildRecords(const std::vector<uint16_t>& image, uint32_t start, int maxLength);

    // Adds a record from its text line (both lists); false when it fails the record check.
    bool AddTextRecord(const std::string& line);

    std::string m_strNotes;
    uint8_t m_nProductType = 0;
    uint16_t m_wVersion = 0;
    int64_t m_date = 0;               // seconds since 1970-01-01 UTC
    std::string m_strVersion;
    std::string m_strFileName;        // set by the folder loader
    std::vector<Bytes> m_textRecords;
    std::vector<Bytes> m_binaryRecords;
    uint16_t m_wCrc = 0;

    // The pair the last loaded file was scrambled with.
    ScrambleKey m_keyLoaded = kFirmwareRecordKey;

    // 128 banks of 64 KB: the most any product's flash holds.
    static constexpr uint32_t kMaxImageSpan = 0x800000;
    static constexpr uint8_t kFormat = 2;
};

// Loads every "*.jyf" file (any letter case) of the folder into the list, in
// name order without regard to letter case; files that fail are reported and
// skipped.
void LoadFirmwareFiles(const std::string& folder, std::vector<std::unique_ptr<CJyFirmware>>& list);
// The release of that product type with the highest version number (the first
// of equal ones); null when none has a version above 0.
CJyFirmware* FindNewestFirmware(const std::vector<std::unique_ptr<CJyFirmware>>& list, uint8_t productType);
