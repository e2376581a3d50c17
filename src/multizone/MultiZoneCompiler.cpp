// The memory image of the multi-zone controllers. One layout serves the three
// models; they differ in the number of zones and source slots, in two fixed
// bytes of the QRV-64 header and in the third byte of the system record.
//
// Every number wider than a byte is big-endian; every reference is an
// absolute 16-bit controller address (base + offset). Sections follow each
// other without gaps: header, strings, source table, virtual-button blocks,
// system record, zone records, key tables (tiers 0, 1, 2, events) and the
// unique-command table.
#include "commands/Commands.h"
#include "commands/UniqueCommands.h"
#include "device/Crc16.h"
#include "multizone/MultiZoneCompiler.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

#include <array>
#include <string_view>
namespace {

// One past the last 16-bit address. An image may end exactly here, so the checks compare with >
// and not >=.
constexpr uint32_t kAddressSpace = 0x10000;
// CheckImage turns away anything shorter before it reads the two header words, which keeps its
// reads inside the buffer.
constexpr size_t kMinImageSize = 100;
// Source id n has its select key at 0x30 + n, so id 9 is key 0x39. The orphan sweep and the
// default routing file their records under the same base, so the two constants must change
// together.
constexpr int kSelectKeyBase = 0x30;
constexpr size_t kZoneNameField = 11;          // 10 characters and at least one 0 byte
constexpr size_t kZoneNameMax = 10;

// The placeholders must match the Format call in CompileUniqueCommands: zone, source, key, then
// the name as a C string.
const char* const kInvalidText =
    "(ERROR!) Compilation stopped! The following command is invalid:\n\n\tZone: %d, Source: %d, Button: %d, "
    "Command: '%s'\n\nPlease fix and try again!";
// Takes base, total size, zone, source and key in this order; the variant below stops after the
// size.
const char* const kAddressRangeText =
    "(ERROR!) Compilation stopped! The project does not fit the controller's address range.\n\n"
    "\tStart Address: \t0x%X\n\tProject size: \t%d bytes\n\tZone: %d, Source: %d, Button: %d\n\n"
    "Please reduce the project and try again!";
const char* const kAddressRangeNoKeyText =
    "(ERROR!) Compilation stopped! The project does not fit the controller's address range.\n\n"
    "\tStart Address: \t0x%X\n\tProject size: \t%d bytes\n\nPlease reduce the project and try again!";

// Overwrites two bytes that must already exist, high byte first, and drops bits above 16: 0x1234
// becomes 0x12, 0x34. The buffer must reach at least at + 2.
void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

void Append16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

// A negative key means none and becomes 0xFF.
uint8_t KeyByte(int key) { return key < 0 ? 0xFF : static_cast<uint8_t>(key); }

struct SourceEntry {
    uint8_t id;
    uint8_t kind;
    uint8_t address;
    uint32_t nameAddress;
};

// One record of a key table: the key's bytes and its commands' table indexes.
struct KeyEntry {
    // Points into the working bag of Compile, which has to outlive the key tables; the
    // address-range message reads zone, source and key from it.
    const CButtonData* key;
    uint8_t code;
    uint8_t zoneSource;
    // The low seven bits hold the number of commands and bit 7 is set for priority off: three
    // commands with priority off give 0x83.
    uint8_t count;
    std::vector<size_t> commands;
};

} // namespace

// ---- String table ------------------------------------------------------------------

int MultiZoneCompiler::BuildStringTable(Bytes& strings, StringAddresses& addresses, uint32_t firstAddress) const
{
    // Only the map is cleared. Texts are appended and addressed by their offset in strings, so
    // firstAddress is the address of strings[0]. With firstAddress 0x1030, "CD" gets 0x1030 and
    // the next text 0x1033.
    addresses.clear();
    int count = 0;
    auto enter = [&](const std::string& text) {
        // An empty text gets no entry, so a later lookup answers address 0. A text entered before
        // keeps its first address.
        if (text.empty() || addresses.count(text)) return;
        addresses.emplace(text, firstAddress + static_cast<uint32_t>(strings.size()));
        strings.insert(strings.end(), text.begin(), text.end());
        strings.push_back(0);
        ++count;
    };
    // Source names come first in id order, then the virtual-button names zone by zone. The compile
    // finds them again by text, so the order affects the addresses and nothing else.
    for (int id = 0; id < CJyPZone::kSourceIds; ++id)
        if (m_doc.FindSourceRecord(id)) enter(m_doc.GetSourceIdName(id));
    for (int z = 0; z < m_doc.GetZonesPerUnit(); ++z) {
        const CJyPZone* zone = m_doc.FindZone(z);
        if (!zone) continue;
        for (const auto& list : zone->GetVirtualButtonLists())
            for (const std::string& name : list->m_names) enter(name);
    }
    return count;
}

// ---- Command pass ---------------------------------------------------------------------

int MultiZoneCompiler::CompileUniqueCommands(CommandTable& table, CommandMap& map, CButtonBag& bag, bool shareIdentical)
{
    // The order of the bag decides the order of first use and so the places in the command table.
    std::vector<const CButtonData*> keys;
    keys.reserve(bag.GetSize());
    for (int k = 0; k < bag.GetSize(); ++k) keys.push_back(bag.GetAt(k));
    return CompileUniqueCommandTable(keys, table, map, shareIdentical, [](const CButtonData& key, const std::string& name) {
        // Zones and sources are stored from 0 and shown from 1; the key number is shown as stored.
        return Format(kInvalidText, key.m_nZone + 1, key.m_nSource + 1, key.m_nKey, name.c_str());
    });
}

// ---- Image check -----------------------------------------------------------------------

bool MultiZoneCompiler::CheckImage(const Bytes& image)
{
    if (image.size() < kMinImageSize) return false;
    // The length word counts the whole image, including itself and the CRC word in front of it.
    const uint32_t length = (uint32_t(image[2]) << 8) | image[3];
    if (length != image.size()) return false;
    // The CRC starts at byte 2, so it covers the length word but not itself.
    const uint16_t crc = static_cast<uint16_t>((image[0] << 8) | image[1]);
    return crc == Crc16(image.data() + 2, image.size() - 2);
}

// ---- Compile -------------------------------------------------------------------------------

bool MultiZoneCompiler::Compile(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount,
                                const ImageModel& model, CProgressScope& progress) const
{
    // Compile runs in two halves. It first gathers strings, sources and key records and works out
    // the command table, then appends the sections in order, noting each offset, and fills in the
    // header last. Every reference is base plus such an offset.
    const int zones = m_doc.GetZonesPerUnit();
    const int slots = m_doc.GetSourceCount();
    // CRC and length, the two optional bytes, the system record address, one address for each
    // zone, the source table address and four bytes for each of the four key tables. Six zones
    // give 4 + 2 + 12 + 2 + 16 = 36. It must equal what the header code at the end writes, because
    // the strings start right behind it.
    const size_t headerSize = 4 + (model.fixedHeaderBytes ? 2 : 0) + 2 + 2 * size_t(zones) + 2 + 16;

    Bytes strings;
    StringAddresses names;
    // The strings can be addressed before anything is laid out because they directly follow the
    // header.
    BuildStringTable(strings, names, base + static_cast<uint32_t>(headerSize));
    auto nameAddress = [&](const std::string& text) -> uint32_t {
        auto it = names.find(text);
        return it == names.end() ? 0 : it->second;
    };

    // The address checks only warn; the image is built with the addresses as they are.
    m_doc.ValidateJukeboxAddresses();
    m_doc.ValidateTunerAddresses();

    // Source table: each assigned slot, its second or third output right after it.
    std::vector<SourceEntry> sources;
    for (int s = 0; s < slots && s < static_cast<int>(m_doc.GetSources().size()); ++s) {
        const SourceRecord* r = m_doc.GetSources()[s].get();
        if (!r || r->m_nIconImageId == -1) continue;
        const uint8_t address = r->m_nAddress;
        // Looked up here since the slot's own entry and its output entry below both need it.
        uint32_t slotName = nameAddress(m_doc.GetSourceIdName(s));
        sources.push_back({static_cast<uint8_t>(s), static_cast<uint8_t>(r->m_nKind), address, slotName});
        if (r->m_nKind == kSourceAuxInput && (r->m_nOption == 1 || r->m_nOption == 2)) {
            // An output without a name of its own shows its slot's name, on
            // every model; a name the table does not hold has address 0.
            int id = OutputSourceId(s, r->m_nOption);
            uint32_t outputName = nameAddress(m_doc.GetSourceIdName(id));
            sources.push_back({static_cast<uint8_t>(id), 0, 0, outputName ? outputName : slotName});
        }
    }
    // The table is cut to the number of source menus when more entries were gathered. A negative
    // count is raised to 0 first, as the cast would turn it into a huge size.
    const size_t sourceCount = std::min(sources.size(), static_cast<size_t>(std::max(0, m_doc.CountSourceMenus())));

    // Working copy of the key records: the first pass counts the project's
    // own commands, the second compiles them with the output selections.
    CButtonBag work;
    // The output selections inserted below go into this copy, so the saved project never contains
    // them.
    work.CopyFrom(m_doc.m_buttonBag);
    {
        // This table and map serve for the count alone. The inserted selections are new command
        // objects, so the second pass starts from empty ones.
        CommandTable table;
        CommandMap map;
        int own = CompileUniqueCommands(table, map, work, shareIdentical);
        // Stored before the failure test, so a failed pass leaves its negative result in the
        // caller's variable.
        if (uniqueCount) *uniqueCount = own;
        // The first pass has shown its message; a second would show it again.
        if (own < 0) return false;
    }
    for (int z = 0; z < zones; ++z) {
        const CJyPZone* zone = m_doc.FindZone(z);
        if (!zone) continue;
        // List j and GetSourceIdAt(j) are taken as belonging together, so the two orders in the
        // zone must agree.
        for (int j = 0; j < static_cast<int>(zone->GetVirtualButtonLists().size()); ++j) {
            int id = zone->GetSourceIdAt(j);
            const SourceRecord* r = m_doc.FindSourceRecord(id);
            if (!r || r->m_nKind != kSourceAuxInput) continue;
            // The selection goes on the tier 0 select key. The key is added when the project has
            // none, so the source is selected even without a macro of its own.
            CButtonData* key = work.Find(z, id, 0, kSelectKeyBase + id);
            if (!key) key = work.FindOrAdd(z, id, 0, kSelectKeyBase + id);
            auto select = std::make_unique<CJyCmd90>();
            select->m_nSubAddress = r->m_nAddress;
            select->m_p1 = 0;
            select->m_p2 = 0;
            select->m_p3 = 0x80;
            // The output number: ids 0 to 7 give 1, 8 to 15 give 2, 16 to 23 give 3.
            select->m_p4 = static_cast<uint8_t>(id / 8 + 1);
            // Placed at the front, so the output is selected ahead of the key's own commands.
            key->m_macro.InsertAt(0, std::move(select));
        }
    }
    CommandTable table;
    CommandMap map;
    // The map is keyed by command object, so the macros in work must not change from here on.
    if (CompileUniqueCommands(table, map, work, shareIdentical) < 0) return false;
    progress.Step();

    // Each command string is preceded by one length byte. Strings of 4 and 6 bytes get offsets 0
    // and 5, and uniqueSize ends at 12.
    std::vector<uint32_t> entryOffset(table.size());
    size_t uniqueSize = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        entryOffset[i] = static_cast<uint32_t>(uniqueSize);
        uniqueSize += 1 + table[i].size();
    }

    std::array<std::vector<KeyEntry>, 4> tables;
    for (const auto& r : work.Records()) {
        // A key without commands takes no record in the image.
        if (r->m_macro.IsEmpty()) continue;
        // Tiers 0 to 2 keep their number and events become table 3. A record of another tier is
        // left out.
        int t = r->m_nTier <= 2 ? r->m_nTier : r->m_nTier == kEventTier ? 3 : -1;
        if (t < 0) continue;
        // Source and zone share one byte, the source in the upper five bits: source 5 in zone 2
        // gives 0x2A.
        KeyEntry e{r.get(), static_cast<uint8_t>(r->m_nKey),
                   static_cast<uint8_t>(((r->m_nSource & 0x1F) << 3) | (r->m_nZone & 7)),
                   static_cast<uint8_t>(r->m_macro.GetSize() | (r->IsPriorityOff() ? 0x80 : 0)),
                   {}};
        e.commands.reserve(r->m_macro.GetSize());
        // The second pass entered every command of work into the map; at() would throw for one it
        // had not seen.
        for (const auto& cmd : r->m_macro.Commands()) e.commands.push_back(map.at(cmd.get()));
        tables[t].push_back(std::move(e));
    }
    progress.Step();

    // ---- Layout ----
    Bytes out(headerSize, 0);
    // Has to be the first section after the header, as the string addresses were worked out for
    // this place.
    out.insert(out.end(), strings.begin(), strings.end());

    const size_t sourceTable = out.size();
    // One count byte, then six bytes for each source.
    out.push_back(static_cast<uint8_t>(sourceCount));
    for (size_t i = 0; i < sourceCount; ++i) {
        const SourceEntry& e = sources[i];
        out.push_back(e.id);
        // One higher than the key number in the key records: id 2 has its select key at 0x32 and
        // is written as 0x33.
        out.push_back(static_cast<uint8_t>(kSelectKeyBase + 1 + e.id));
        out.push_back(e.kind);
        out.push_back(e.address);
        Append16(out, e.nameAddress);
    }

    std::vector<uint32_t> zoneBlocks(zones);
    for (int z = 0; z < zones; ++z) {
        // Taken before the test for a missing zone, because the zone records below write an
        // address for every zone.
        zoneBlocks[z] = base + static_cast<uint32_t>(out.size());
        const CJyPZone* zone = m_doc.FindZone(z);
        if (!zone) continue;
        for (const auto& list : zone->GetVirtualButtonLists()) {
            // Counts 2 plus the length and 3 more for each name: "Play" and "Stop" give 2 + 7 + 7
            // = 16. The texts themselves are in the string section.
            uint32_t textSize = 2;
            for (const std::string& name : list->m_names) textSize += static_cast<uint32_t>(name.size()) + 3;
            Append16(out, textSize);
            out.push_back(list->m_nSourceId);
            out.push_back(static_cast<uint8_t>(list->GetCount()));
            for (int i = 0; i < list->GetCount(); ++i) {
                // Written one higher than stored, like the select keys of the source table.
                out.push_back(static_cast<uint8_t>(list->m_commandIds[i] + 1));
                out.push_back(0);
                // A button beyond the end of the name list, or with an empty name, gets address 0.
                Append16(out, i < static_cast<int>(list->m_names.size()) ? nameAddress(list->m_names[i]) : 0);
            }
        }
    }

    const size_t systemRecord = out.size();
    {
        // Bits 0 and 1 are set when the jack is not a doorbell. The unit's role is added with OR
        // and uses bit 2 and up, so neither disturbs the other.
        uint8_t flags = 0;
        if (!m_doc.IsJackDoorbell(1)) flags |= 0x01;
        if (!m_doc.IsJackDoorbell(2)) flags |= 0x02;
        const int units = m_doc.GetUnitCount();
        // A negative current unit counts as unit 0.
        const int unit = m_doc.GetCurrentUnit() < 0 ? 0 : m_doc.GetCurrentUnit();
        if (unit == 0) {
            static const uint8_t kMasterRole[] = {0x00, 0x00, 0x24, 0x64, 0xE4};
            // The table has entries for 0 to 4 units; for another count the role bits stay clear.
            if (units >= 0 && units <= 4) flags |= kMasterRole[units];
        } else if (unit <= 3) {
            // Unit 1 gives 0x08, unit 2 gives 0x0C and unit 3 gives 0x10.
            flags |= static_cast<uint8_t>((unit + 1) << 2);
        }
        out.push_back(m_doc.m_nCodeGroup);
        out.push_back(flags);
        // The extra byte moves the timeouts and all later sections by one. Their addresses are
        // taken from out.size(), so they follow.
        if (model.optionByte) out.push_back(model.option);
        out.push_back(m_doc.GetJackTimeout(1));
        out.push_back(m_doc.GetJackTimeout(2));
    }

    std::vector<size_t> zoneRecords(zones);
    for (int z = 0; z < zones; ++z) {
        zoneRecords[z] = out.size();
        const CJyPZone* zone = m_doc.FindZone(z);
        const int n = zone ? zone->CountSources() : 0;
        const size_t at = out.size();
        // 28 fixed bytes, one key byte for each slot and one id for each source of the zone: 8
        // slots and 5 sources take 41. The zero fill also ends the name and covers the bytes not
        // written below.
        out.resize(at + 28 + slots + n, 0);
        Put16(out, at + 26, zoneBlocks[z]);
        // Set before the test for a missing zone, so that an empty zone has no keys rather than
        // key 0.
        out[at + 22] = out[at + 23] = out[at + 24] = out[at + 25] = 0xFF;
        for (int s = 0; s < slots; ++s) out[at + 28 + s] = 0xFF;
        // A working set without this zone (a damaged file) gets an empty zone.
        if (!zone) continue;
        out[at] = static_cast<uint8_t>(n);
        const std::string& name = zone->m_strName;
        for (size_t i = 0; i < name.size() && i < kZoneNameMax; ++i) out[at + 1 + i] = static_cast<uint8_t>(name[i]);
        static_assert(kZoneNameField == kZoneNameMax + 1);
        uint16_t padMask = 0, vexaMask = 0;
        for (const auto& k : zone->GetKeypads()) {
            // The masks have 16 bits, one for each address; address 3 sets 0x0008. Other addresses
            // have no bit and are skipped.
            if (k->m_nAddress < 0 || k->m_nAddress > 15) continue;
            (k->m_nModel == keypadModelVEXA3 ? vexaMask : padMask) |= static_cast<uint16_t>(1u << k->m_nAddress);
        }
        Put16(out, at + 12, padMask);
        Put16(out, at + 16, vexaMask);
        const int graphic = zone->GetGraphicKeypadModel();
        out[at + 18] = static_cast<uint8_t>(graphic);
        out[at + 19] = zone->m_nBacklight;
        // Stays 0 unless the graphic model is 2 or 3 and the zone has the DLVP object to ask.
        out[at + 20] = (graphic == 2 || graphic == 3) && zone->GetDLVP() ? zone->GetDLVP()->GetLedIntensity() : 0;
        out[at + 21] = static_cast<uint8_t>((zone->m_bInitiatesWholeHouse ? 0x02 : 0) |
                                            (zone->m_bIgnoresWholeHouse ? 0x04 : 0) |
                                            (zone->m_bPreampMuting ? 0x08 : 0));
        out[at + 22] = KeyByte(zone->GetPowerOffKey(keypadTypeJyPad));
        out[at + 23] = KeyByte(zone->GetPowerOffKey(keypadTypeVEXA3));
        out[at + 24] = KeyByte(zone->GetMuteKey(keypadTypeJyPad));
        out[at + 25] = KeyByte(zone->GetMuteKey(keypadTypeVEXA3));
        for (int s = 0; s < slots; ++s) out[at + 28 + s] = KeyByte(zone->GetSourceKey(s));
        // Fills exactly the n bytes that the resize above added for CountSources.
        for (int k = 0; k < n; ++k) out[at + 28 + slots + k] = zone->GetSourceIdAt(k);
    }

    // Key tables: their places follow from the record sizes; the unique
    // table starts where the event table ends.
    std::array<size_t, 4> tableAt{};
    size_t running = out.size();
    // A record takes three bytes and two for each command, so keys with one and two commands take
    // 5 + 7 = 12. An empty table gets the same address as the table after it.
    for (int t = 0; t < 4; ++t) {
        tableAt[t] = running;
        for (const KeyEntry& e : tables[t]) running += 3 + 2 * e.commands.size();
    }
    const uint32_t uniqueAddress = base + static_cast<uint32_t>(running);
    const size_t total = running + uniqueSize;

    // Addresses are 16 bits wide: an image that passes the end of the
    // address space would point its keys at the wrong bytes.
    if (total > 0xFFFF || uint64_t(base) + total > kAddressSpace) {
        // Looks for the first key in table order whose record, or one of whose command strings,
        // ends past the address space, so the message can name it.
        const CButtonData* culprit = nullptr;
        size_t recordAt = tableAt[0];
        for (int t = 0; t < 4 && !culprit; ++t) {
            for (const KeyEntry& e : tables[t]) {
                size_t end = recordAt + 3 + 2 * e.commands.size();
                bool past = uint64_t(base) + end > kAddressSpace;
                for (size_t idx : e.commands)
                    if (uint64_t(uniqueAddress) + entryOffset[idx] + 1 + table[idx].size() > kAddressSpace) past = true;
                recordAt = end;
                if (past) {
                    culprit = e.key;
                    break;
                }
            }
        }
        // No key may be to blame: with base 0 and exactly 0x10000 bytes every address fits, but
        // the length word cannot hold the size.
        if (culprit)
            AfxMessageBox(Format(kAddressRangeText, base, static_cast<int>(total), culprit->m_nZone + 1,
                                 culprit->m_nSource + 1, culprit->m_nKey),
                          MB_OK | MB_ICONSTOP);
        else
            AfxMessageBox(Format(kAddressRangeNoKeyText, base, static_cast<int>(total)), MB_OK | MB_ICONSTOP);
        return false;
    }

    out.reserve(total);
    // Must write the records in the order and sizes of the loop that set tableAt, or the addresses
    // no longer match.
    for (int t = 0; t < 4; ++t) {
        for (const KeyEntry& e : tables[t]) {
            out.push_back(e.code);
            out.push_back(e.zoneSource);
            out.push_back(e.count);
            for (size_t idx : e.commands) Append16(out, uniqueAddress + entryOffset[idx]);
        }
    }
    for (const Bytes& b : table) {
        // The length byte counts itself, so a 4-byte command starts with 5.
        out.push_back(static_cast<uint8_t>(b.size() + 1));
        out.insert(out.end(), b.begin(), b.end());
    }

    // Header.
    size_t h = 2;
    // Skips the CRC word, which can be worked out only when everything after it is in place.
    Put16(out, h, static_cast<uint32_t>(out.size()));
    h += 2;
    if (model.fixedHeaderBytes) {
        out[h] = 0x12;
        out[h + 1] = 0x02;
        h += 2;
    }
    Put16(out, h, base + static_cast<uint32_t>(systemRecord));
    h += 2;
    for (int z = 0; z < zones; ++z, h += 2) Put16(out, h, base + static_cast<uint32_t>(zoneRecords[z]));
    Put16(out, h, base + static_cast<uint32_t>(sourceTable));
    h += 2;
    // Number of records, then address, for tiers 0 to 2 and the events.
    for (int t = 0; t < 4; ++t, h += 4) {
        Put16(out, h, static_cast<uint32_t>(tables[t].size()));
        Put16(out, h + 2, base + static_cast<uint32_t>(tableAt[t]));
    }
    // Comes last, since it covers every byte from the length word to the end.
    Put16(out, 0, Crc16(out.data() + 2, out.size() - 2));

    // The caller's buffer is first touched here, after the last exit with false.
    image = std::move(out);
    // The last of the four steps CompileImage set up: one is its own, three are taken here.
    progress.Step();
    return true;
}
