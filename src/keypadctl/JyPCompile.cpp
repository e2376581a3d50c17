// The keypad controller's memory image: header, general record, six zone
// records, the key records and the table of distinct command strings. Every
// number is little-endian.
#include "keypadctl/CJyPDoc.h"

#include "commands/UniqueCommands.h"
#include "device/Crc16.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

namespace {
// Five words (checksum, size, key record count, key table address, general record address) and six
// zone record addresses: 10 + 12 bytes.
constexpr size_t kHeaderSize = 22;
// Keypad mask 2 bytes, source keys 4, then one byte each for backlight, whole-house flag,
// power-off key and mute key.
constexpr size_t kZoneRecordSize = 10;
// The header size already includes one address word per zone record, so the two constants must
// change together.
constexpr int kZoneRecords = 6;
constexpr size_t kFixedSize = kHeaderSize + 2 + kZoneRecords * kZoneRecordSize;   // 84
// The first address a 16-bit word cannot hold; data may end exactly here.
constexpr uint32_t kAddressLimit = 0x10000;

// Keeps the low 16 bits of v; the caller makes sure that b already reaches at + 1.
void PutWord(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

const char* const kInvalidCommandText =
    "(ERROR!) Compilation stopped! The following command is invalid:\n\n\tZone: %d, Source: %d, Button: %d, "
    "Command: '%s'\n\nPlease fix and try again!";
} // namespace

// Works on KeptButtonData, as CompileProject does for its key records, so both see the same
// commands.
int CJyPDoc::CompileUniqueCommands(CommandTable& table, CommandMap& map, bool shareIdentical) const
{
    return CompileUniqueCommandTable(KeptButtonData(), table, map, shareIdentical,
                                     [](const CButtonData& key, const std::string& name) {
                                         return Format(kInvalidCommandText, key.m_nZone + 1, key.m_nSource + 1,
                                                       static_cast<int>(key.m_nKey), name.c_str());
                                     });
}

// Command strings are laid out first, as key records need their offsets; the header is filled
// last, when all sizes are known. The work is done in a local image, so a failure leaves `out`
// untouched.
bool CJyPDoc::CompileProject(Bytes& out, uint32_t base, bool shareIdentical, int* uniqueCount)
{
    CProgressScope progress(3, "Compile Project", "Compiling Project...");
    CommandTable table;
    CommandMap map;
    const int unique = CompileUniqueCommands(table, map, shareIdentical);
    if (uniqueCount) *uniqueCount = unique;
    if (unique < 0) return false;

    // Each string is preceded by a length byte that counts itself. Strings of 3 and 5 bytes get
    // offsets 0 and 4 and take 10 bytes together.
    Bytes commands;
    std::vector<uint32_t> offsets;
    for (const Bytes& entry : table) {
        offsets.push_back(static_cast<uint32_t>(commands.size()));
        commands.push_back(static_cast<uint8_t>(entry.size() + 1));
        commands.insert(commands.end(), entry.begin(), entry.end());
    }
    progress.Step();

    Bytes image(kHeaderSize, 0);
    image.push_back(m_nCodeGroup);
    image.push_back(0);
    for (int z = 0; z < kZoneRecords; ++z) {
        // A zone the project lacks still gets this default record, which keeps the later parts at
        // fixed places; 0xFF means no such key.
        uint8_t rec[kZoneRecordSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        if (const CJyPZone* zone = FindZone(z)) {
            // One bit per keypad address: pads at 0 and 3 give 0x0009.
            uint16_t mask = 0;
            for (int a = 0; a < 16; ++a)
                if (zone->FindKeypad(a)) mask |= static_cast<uint16_t>(1u << a);
            rec[0] = static_cast<uint8_t>(mask);
            rec[1] = static_cast<uint8_t>(mask >> 8);
            // Two keys share a byte, the even key in the low half. The added 8 tells source 0 from
            // an empty half. Source 2 on key 5 gives 0xA0 in rec[4].
            for (int slot = 0; slot < kSourceCount; ++slot) {
                const int key = zone->GetSourceKey(slot);
                if (key < 0 || key > 7) continue;
                const uint8_t nibble = static_cast<uint8_t>(8 + slot);
                rec[2 + key / 2] |= key % 2 ? static_cast<uint8_t>(nibble << 4) : nibble;
            }
            rec[6] = zone->m_nBacklight;
            rec[7] = zone->m_bInitiatesWholeHouse ? 2 : 0;
            const int powerOff = zone->GetPowerOffKey(keypadTypeJyPad);
            const int mute = zone->GetMuteKey(keypadTypeJyPad);
            rec[8] = powerOff < 0 ? 0xFF : static_cast<uint8_t>(powerOff);
            rec[9] = mute < 0 ? 0xFF : static_cast<uint8_t>(mute);
        }
        image.insert(image.end(), rec, rec + kZoneRecordSize);
    }

    // Key records, their command words still table offsets.
    struct KeyRecord {
        const CButtonData* source;
        uint8_t key, zoneSource;
        std::vector<uint32_t> entries;
    };
    std::vector<KeyRecord> records;
    size_t keyBytes = 0;
    // Keys without commands get no record and are not counted in the header.
    for (const CButtonData* key : KeptButtonData()) {
        if (key->m_macro.IsEmpty()) continue;
        KeyRecord r;
        r.source = key;
        // Bit 7 carries priority off, so key 5 becomes 0x85. The next byte holds the source above
        // the zone: source 3, zone 2 gives 0x32.
        r.key = static_cast<uint8_t>((key->m_nKey & 0xFF) | (key->IsPriorityOff() ? 0x80 : 0));
        r.zoneSource = static_cast<uint8_t>((key->m_nSource & 7) * 16 + (key->m_nZone & 7));
        // map.at throws for an unknown command, so the map must cover every kept key.
        for (const auto& cmd : key->m_macro.Commands()) r.entries.push_back(offsets[map.at(cmd.get())]);
        keyBytes += 3 + 2 * r.entries.size();
        records.push_back(std::move(r));
    }
    progress.Step();

    const uint32_t keyTable = (base & 0xFFFFu) + static_cast<uint32_t>(kFixedSize);
    // The strings follow the last key record, so their address is known only after all records are
    // sized. The 64-bit sum cannot wrap before the limit check.
    const uint64_t commandTable = static_cast<uint64_t>(keyTable) + keyBytes;
    // Sizes and addresses are 16-bit words of the image: a project whose
    // commands reach past 0x10000 cannot be addressed by the controller.
    for (const KeyRecord& r : records)
        for (size_t c = 0; c < r.entries.size(); ++c) {
            const CJyCommand* cmd = r.source->m_macro.GetAt(static_cast<int>(c));
            // Tests the end of the string, with its length byte, not just its start.
            if (commandTable + r.entries[c] + table[map.at(cmd)].size() + 1 > kAddressLimit) {
                AfxMessageBox(Format("(ERROR!) Compilation stopped! The project is too large for the %s's "
                                     "memory.\n\nPlease remove commands and try again!",
                                     m_strModelName.c_str()),
                              MB_OK | MB_ICONSTOP);
                // Replaces the count stored earlier, since callers read -1 as failure.
                if (uniqueCount) *uniqueCount = -1;
                return false;
            }
        }
    for (const KeyRecord& r : records) {
        image.push_back(r.key);
        image.push_back(r.zoneSource);
        image.push_back(static_cast<uint8_t>(r.entries.size()));
        for (uint32_t e : r.entries) {
            // Turns the table offset into the address in the controller's memory.
            const uint32_t address = static_cast<uint32_t>(commandTable) + e;
            image.push_back(static_cast<uint8_t>(address));
            image.push_back(static_cast<uint8_t>(address >> 8));
        }
    }
    progress.Step();
    image.insert(image.end(), commands.begin(), commands.end());

    PutWord(image, 2, static_cast<uint32_t>(image.size()));
    PutWord(image, 4, static_cast<uint32_t>(records.size()));
    PutWord(image, 6, keyTable);
    PutWord(image, 8, base + kHeaderSize);
    // 24 is the header plus the two-byte general record; zone index 2 lies at base + 44.
    for (int z = 0; z < kZoneRecords; ++z) PutWord(image, 10 + 2 * z, base + 24 + 10 * z);
    // Must stay the last write: the checksum covers everything after its own two bytes, including
    // the other header words.
    PutWord(image, 0, Crc16(image.data() + 2, image.size() - 2));
    out = std::move(image);
    return true;
}

bool CJyPDoc::CheckImage(const Bytes& image)
{
    // Comes first so that the size and checksum words can be read from a short image.
    if (image.size() < kFixedSize) return false;
    const uint32_t size = image[2] | static_cast<uint32_t>(image[3]) << 8;
    if (size != image.size()) return false;
    const uint32_t crc = image[0] | static_cast<uint32_t>(image[1]) << 8;
    return crc == Crc16(image.data() + 2, image.size() - 2);
}
