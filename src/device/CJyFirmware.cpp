/*
 * Reads, checks, rearranges and writes firmware releases held as Intel-HEX records. A record lives
 * twice, as text in m_textRecords and decoded in m_binaryRecords, and one index must mean the same
 * record in both lists. Loading unscrambles the stored bytes and accepts them when the record
 * checks and the CRC over the text lines agree. The address queries walk the decoded list; Reblock
 * spreads it into a flat image that RebuildRecords cuts into new records. The folder functions at
 * the end build a list of releases and pick one from it.
 */
#include "device/CJyFirmware.h"

#include "device/Crc16.h"
#include "platform/archive/CArchive.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <optional>

IMPLEMENT_SERIAL(CJyFirmware, CObject, 1)

namespace {

// 64 << 20 = 67,108,864 bytes, the limit ReadFile hands to ReadWholeFile.
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// Lower-case digits are refused, so a record has a single valid spelling. The CRC runs over the
// text, and EncodeText must be able to reproduce that text exactly from the bytes.
int HexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes ":" and hexadecimal pairs; nullopt on any other form.
std::optional<Bytes> DecodeText(const Bytes& text)
{
    // A colon plus pairs has an odd length: ":00000001FF" is 11 characters and gives 5 bytes. A
    // lone ":" passes here as zero bytes and is turned down by IsWellFormed.
    if (text.empty() || text[0] != ':' || text.size() % 2 == 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 2);
    for (size_t i = 1; i + 1 < text.size(); i += 2) {
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// Layout: data length, address high, address low, type, data, checksum, so 5 bytes surround the
// data. The size test comes first because the other two read the first and last byte. 00 00 00 01
// FF passes: length 0 = 5 - 5, and the sum 1 needs the checksum FF.
bool IsWellFormed(const Bytes& bin)
{
    return bin.size() >= 5 && bin[0] == bin.size() - 5 &&
           bin.back() == CJyFirmware::Checksum(Bytes(bin.begin(), bin.end() - 1));
}

// Takes a record that already ends with its checksum; none is added here. Upper-case digits are
// required, as HexValue knows no others.
Bytes EncodeText(const Bytes& bin)
{
    static const char digits[] = "0123456789ABCDEF";
    Bytes text;
    text.reserve(bin.size() * 2 + 1);
    text.push_back(':');
    for (uint8_t b : bin) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

// Entry i of both lists is the same record.
struct Decoded {
    std::vector<Bytes> binary;
    std::vector<Bytes> text;
};

// The records unscrambled with one pair, when every one is well formed and
// the text lines give the stored CRC.
std::optional<Decoded> DecodeRecords(const std::vector<Bytes>& stored, ScrambleKey key, uint16_t crc)
{
    Decoded d;
    d.binary.reserve(stored.size());
    d.text.reserve(stored.size());
    // The CRC runs on from one text line to the next, starting at 0 and without separators,
    // exactly as in ComputeCrc. The order of the records therefore matters.
    uint16_t c = 0;
    for (const Bytes& s : stored) {
        Bytes b = s;
        UnscrambleWith(b, key);
        // A wrong key usually fails at the first record, which keeps trying many candidates cheap.
        if (!IsWellFormed(b)) return std::nullopt;
        Bytes t = EncodeText(b);
        c = Crc16(t, c);
        d.binary.push_back(std::move(b));
        d.text.push_back(std::move(t));
    }
    // With no records at all c is still 0, so an empty release loads only with a stored CRC of 0.
    if (c != crc) return std::nullopt;
    return d;
}

} // namespace

CJyFirmware::CJyFirmware() { Reset(); }

CJyFirmware::~CJyFirmware() { ClearRecords(); }

// Leaves m_keyLoaded as it is. The constructor comes through here, so Services::Time() must be
// usable before a CJyFirmware is made, including the temporary one in Serialize.
void CJyFirmware::Reset()
{
    m_wCrc = 0;
    m_strNotes.clear();
    m_strVersion.clear();
    m_strFileName.clear();
    m_nProductType = 0;
    m_wVersion = 0;
    m_date = Services::Time().Now();
    ClearRecords();
}

void CJyFirmware::ClearRecords()
{
    m_textRecords.clear();
    m_binaryRecords.clear();
}

void CJyFirmware::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::string("FIRMWARE") << kFormat << m_strNotes << m_wVersion << m_strVersion << m_nProductType;
        ar.WriteTime(m_date);
        // The CRC is written as it stands, not recomputed. Whoever changes the text records must
        // first store ComputeCrc() in m_wCrc, or the file will be refused when it is read back.
        ar << m_wCrc << static_cast<uint32_t>(m_textRecords.size());
        for (const Bytes& t : m_textRecords) {
            // The bytes are derived from the text list, on a copy because scrambling works in
            // place. The built-in key is used whatever m_keyLoaded says, so saving a file from
            // another installation converts it.
            Bytes b = t;
            if (!TextToBinaryRecord(b)) ar.ThrowFormat("a firmware record is not a valid record");
            ScrambleWith(b, kFirmwareRecordKey);
            ar.WriteByteArray(b);
        }
        return;
    }

    ar.ReadString();   // the tag; not compared
    uint8_t format = ar.ReadByte();
    // Noted before the refusal below, so that ReadFile can still report it after the exception.
    if (format != kFormat) ar.NoteOldFormat();
    if (format != 1 && format != 2)
        ar.ThrowFormat(Format("firmware format %u is not supported by this version of Jy Tools", format));

    // Read into a fresh object; *this changes only when the whole file is good.
    CJyFirmware f;
    // Format 1 has an extra leading string, which is read to get past it and dropped, and a
    // version of one byte instead of a word.
    if (format == 1) {
        ar.ReadString();
        f.m_strNotes = ar.ReadString();
        f.m_wVersion = ar.ReadByte();
    } else {
        f.m_strNotes = ar.ReadString();
        f.m_wVersion = ar.ReadWord();
    }
    f.m_strVersion = ar.ReadString();
    f.m_nProductType = ar.ReadByte();
    f.m_date = ar.ReadTime();
    f.m_wCrc = ar.ReadWord();
    uint32_t count = ar.ReadDWord();
    // Widened to 64 bits, since a count of 0x80000000 doubled would wrap to 0 and pass. The check
    // has to precede the reserve, or a damaged count could demand a huge allocation.
    ar.Require(uint64_t(count) * 2);   // every record takes at least its count word
    std::vector<Bytes> stored;
    stored.reserve(count);
    for (uint32_t i = 0; i < count; ++i) stored.push_back(ar.ReadByteArray());

    // The built-in key comes first; the search for other keys runs only when it fails.
    ScrambleKey key = kFirmwareRecordKey;
    std::optional<Decoded> d = DecodeRecords(stored, key, f.m_wCrc);
    if (!d) {
        // Written by an installation with a pair of its own.
        for (ScrambleKey k : FindRecordKeys(stored)) {
            if (k == kFirmwareRecordKey) continue;
            if ((d = DecodeRecords(stored, k, f.m_wCrc))) {
                key = k;
                break;
            }
        }
    }
    if (!d) ar.ThrowFormat("the firmware records are damaged");

    // From here on nothing is refused any more, so the object changes as a whole or not at all.
    m_strNotes = std::move(f.m_strNotes);
    m_wVersion = f.m_wVersion;
    m_strVersion = std::move(f.m_strVersion);
    m_nProductType = f.m_nProductType;
    m_date = f.m_date;
    m_wCrc = f.m_wCrc;
    // The name belongs to LoadFirmwareFiles, which sets it after the load.
    m_strFileName.clear();
    m_binaryRecords = std::move(d->binary);
    m_textRecords = std::move(d->text);
    m_keyLoaded = key;
}

void CJyFirmware::ReadFile(const std::string& path, bool* oldFormat)
{
    CMemFile file(ReadWholeFile(path, kMaxFileBytes));
    CArchive ar(file, CArchive::load, path);
    // The archive is declared outside the try block so that its old-format mark can still be read
    // when Serialize throws.
    try {
        Serialize(ar);
    } catch (...) {
        if (oldFormat) *oldFormat = ar.OldFormatRead();
        throw;
    }
    if (oldFormat) *oldFormat = ar.OldFormatRead();
}

void CJyFirmware::WriteFile(const std::string& path)
{
    // The whole file is built in memory first; a record that Serialize refuses leaves the file on
    // disk untouched.
    CMemFile file(4096);
    CArchive ar(file, CArchive::store, path);
    Serialize(ar);
    WriteFileAtomically(path, file.Data());
}

bool CJyFirmware::LoadFromFile(const std::string& path)
{
    try {
        ReadFile(path);
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

std::unique_ptr<CJyFirmware> CJyFirmware::CreateFromFile(const std::string& path)
{
    auto f = std::make_unique<CJyFirmware>();
    if (!f->LoadFromFile(path)) return nullptr;
    return f;
}

// Must stay in step with the running CRC in DecodeRecords. Without records the result is 0.
uint16_t CJyFirmware::ComputeCrc() const
{
    uint16_t c = 0;
    for (const Bytes& t : m_textRecords) c = Crc16(t, c);
    return c;
}

bool CJyFirmware::IsValidTextRecord(const Bytes& record)
{
    std::optional<Bytes> bin = DecodeText(record);
    return bin && IsWellFormed(*bin);
}

// An object fresh from Reset passes: its CRC is 0 and there is no record to fail.
bool CJyFirmware::IsValid() const
{
    if (m_wCrc != ComputeCrc()) return false;
    return std::all_of(m_textRecords.begin(), m_textRecords.end(), IsValidTextRecord);
}

// 0xFF stands for a bad index or a record too short to have a type. It equals none of the named
// types, so callers can compare without checking the index themselves.
uint8_t CJyFirmware::GetRecordType(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_binaryRecords.size())) return 0xFF;
    const Bytes& b = m_binaryRecords[index];
    return b.size() >= 4 ? b[3] : 0xFF;
}

bool CJyFirmware::GetRecord(int index, uint16_t& address, uint8_t& type, Bytes& data) const
{
    if (index < 0 || index >= static_cast<int>(m_binaryRecords.size())) return false;
    const Bytes& b = m_binaryRecords[index];
    // Six bytes means at least one data byte, so the end-of-file record answers false. The outputs
    // are untouched on false.
    if (b.size() < 6) return false;
    address = static_cast<uint16_t>(b[1] << 8 | b[2]);
    type = b[3];
    size_t n = std::min<size_t>(b[0], b.size() - 5);
    data.assign(b.begin() + 4, b.begin() + 4 + n);
    return true;
}

uint16_t CJyFirmware::GetExtendedAddress(int index) const
{
    if (GetRecordType(index) != kExtendedAddress) return 0xFFFF;
    const Bytes& b = m_binaryRecords[index];
    // Two data bytes plus the 5 around them. 02 00 00 04 00 01 F9 gives 0x0001, the bank that
    // starts at 0x10000.
    if (b.size() < 7) return 0xFFFF;
    return static_cast<uint16_t>(b[4] << 8 | b[5]);
}

bool CJyFirmware::GetDataSpan(int index, uint16_t& first, uint16_t& last) const
{
    if (GetRecordType(index) != kData) return false;
    const Bytes& b = m_binaryRecords[index];
    first = static_cast<uint16_t>(b[1] << 8 | b[2]);
    // The sum stays in 16 bits: 0x20 bytes at 0xFFF0 give last = 0x000F, below first. Callers that
    // need linear addresses use GetAddressRange.
    last = static_cast<uint16_t>(first + b[0] - 1);
    return true;
}

namespace {

// Walks the data records with their linear start address (upper part of the
// last type-04 record plus the record's address) and their data count.
template <class F>
void ForEachData(const std::vector<Bytes>& records, F&& f)
{
    // Data ahead of the first type-04 record belong to bank 0. 64 bits keep a record that runs
    // past 0xFFFFFFFF from wrapping to low addresses.
    uint64_t upper = 0;
    for (const Bytes& b : records) {
        if (b.size() < 5) continue;
        if (b[3] == CJyFirmware::kExtendedAddress && b.size() >= 7) {
            upper = uint64_t(b[4] << 8 | b[5]) << 16;
        } else if (b[3] == CJyFirmware::kData) {
            size_t n = std::min<size_t>(b[0], b.size() - 5);
            // Empty records are passed over, so the callbacks may compute addr + n - 1 without
            // going below addr.
            if (n) f(upper + (b[1] << 8 | b[2]), b.data() + 4, n);
        }
    }
}

} // namespace

bool CJyFirmware::GetAddressRange(uint32_t& lowest, uint32_t& highest) const
{
    // Without data these start values survive, and lowest > highest is the sign of that; the
    // return value is true either way.
    uint64_t lo = 0xFFFFFFFFu, hi = 0;
    ForEachData(m_binaryRecords, [&](uint64_t addr, const uint8_t*, size_t n) {
        lo = std::min(lo, addr);
        hi = std::max(hi, addr + n - 1);
    });
    lowest = static_cast<uint32_t>(std::min<uint64_t>(lo, 0xFFFFFFFFu));
    highest = static_cast<uint32_t>(std::min<uint64_t>(hi, 0xFFFFFFFFu));
    return true;
}

bool CJyFirmware::HasBank(uint16_t bank) const
{
    bool seenExtended = false;
    for (int i = 0; i < GetRecordCount(); ++i) {
        uint8_t type = GetRecordType(i);
        if (type == kExtendedAddress) {
            uint16_t v = GetExtendedAddress(i);
            // Bank 0 counts here when the first type-04 record names it, another bank when any
            // such record does, even with no data behind it.
            if (bank == 0 ? (!seenExtended && v == 0) : v == bank) return true;
            seenExtended = true;
        } else if (type == kData && !seenExtended && bank == 0) {
            return true;
        }
    }
    // Also a bank that data reach without a record of their own: a record
    // running past the end of its bank, or a later return to bank 0. Banks
    // are erased by this answer, and flash programmed without its erase
    // holds wrong bytes; Reblock counts such data in the same bank.
    bool found = false;
    // Bank 1 is 0x10000 to 0x1FFFF. A record of 0x20 bytes at 0xFFF0 covers 0xFFF0 to 0x1000F and
    // so counts for banks 0 and 1.
    const uint64_t first = uint64_t(bank) << 16, last = first + 0xFFFF;
    ForEachData(m_binaryRecords, [&](uint64_t addr, const uint8_t*, size_t n) {
        if (addr <= last && addr + n - 1 >= first) found = true;
    });
    return found;
}

// Checks the form only, not the length byte or checksum; IsValidTextRecord does that. On false the
// record is unchanged.
bool CJyFirmware::TextToBinaryRecord(Bytes& record)
{
    std::optional<Bytes> bin = DecodeText(record);
    if (!bin) return false;
    record = std::move(*bin);
    return true;
}

// The bytes must already carry their checksum. The text is checked before it replaces them, so a
// false answer leaves the input alone.
bool CJyFirmware::BinaryToTextRecord(Bytes& record)
{
    Bytes text = EncodeText(record);
    if (!IsValidTextRecord(text)) return false;
    record = std::move(text);
    return true;
}

// Brings the sum of a whole record to 0 modulo 256: 02 00 00 04 00 01 adds up to 7, so the
// checksum is F9.
uint8_t CJyFirmware::Checksum(const Bytes& bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return static_cast<uint8_t>(0x100 - sum);
}

// Data goes in and the complete record comes out in the same buffer. Empty data is allowed and
// makes the end-of-file record.
bool CJyFirmware::MakeRecord(uint16_t address, uint8_t type, Bytes& data)
{
    if (data.size() > 255) return false;   // the length byte could not hold it
    Bytes r;
    r.reserve(data.size() + 5);
    r.push_back(static_cast<uint8_t>(data.size()));
    r.push_back(static_cast<uint8_t>(address >> 8));
    r.push_back(static_cast<uint8_t>(address));
    r.push_back(type);
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(Checksum(r));
    data = std::move(r);
    return true;
}

bool CJyFirmware::MakeExtendedAddressRecord(uint16_t upper, Bytes& record)
{
    record = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
    return MakeRecord(0, kExtendedAddress, record);
}

// Both lists grow together. m_wCrc is not touched, so after the last line the caller has to set it
// from ComputeCrc().
bool CJyFirmware::AddTextRecord(const std::string& line)
{
    Bytes text(line.begin(), line.end());
    if (!IsValidTextRecord(text)) return false;
    Bytes bin = text;
    TextToBinaryRecord(bin);
    m_textRecords.push_back(std::move(text));
    m_binaryRecords.push_back(std::move(bin));
    return true;
}

bool CJyFirmware::Reblock(int maxLength)
{
    uint32_t lowest, highest;
    GetAddressRange(lowest, highest);
    if (lowest > highest) return RebuildRecords({}, 0, maxLength);   // no data: only the end record
    // In 32 bits the range 0 to 0xFFFFFFFF would give a span of 0. The limit is tested before the
    // image is allocated.
    const uint64_t span = uint64_t(highest) - lowest + 1;
    if (span > kMaxImageSpan) return false;
    // Cells are 16 bits wide so that 0xFFFF can mean "no data" and stay distinct from a data byte
    // 0xFF.
    std::vector<uint16_t> image(span, 0xFFFF);
    ForEachData(m_binaryRecords, [&](uint64_t addr, const uint8_t* data, size_t n) {
        for (size_t j = 0; j < n; ++j) {
            uint64_t cell = addr + j - lowest;
            // Where records overlap, the later one wins. The test drops bytes beyond the 32-bit
            // range, which GetAddressRange cut off.
            if (cell < span) image[cell] = data[j];
        }
    });
    return RebuildRecords(image, lowest, maxLength);
}

bool CJyFirmware::RebuildRecords(const std::vector<uint16_t>& image, uint32_t start, int maxLength)
{
    const size_t maxLen = static_cast<size_t>(std::clamp(maxLength, 1, 255));
    // Cells past the 32-bit address space have no address to go to.
    const size_t cells = static_cast<size_t>(std::min<uint64_t>(image.size(), 0x100000000ull - start));
    // A full bank from address 0 (0 + 0x10000) already gets a type-04 record; one cell less does
    // not.
    const bool extended = uint64_t(start) + image.size() > 0xFFFF;

    std::vector<Bytes> out;
    Bytes block;
    uint32_t blockAddress = 0;
    uint32_t lastBank = 0;
    // Set while a type-04 record is owed. It is written with the next block, so a bank without
    // data gets none.
    bool due = false;
    for (size_t i = 0; i < cells; ++i) {
        const uint32_t addr = static_cast<uint32_t>(start + i);
        const uint32_t bank = addr >> 16;
        if (extended && (i == 0 || bank != lastBank)) {
            lastBank = bank;
            due = true;
        }
        const uint16_t cell = image[i];
        if (cell != 0xFFFF) {
            if (block.empty()) blockAddress = addr;
            block.push_back(static_cast<uint8_t>(cell));
        }
        // A block ends at the last cell, a gap, the end of a bank or the maximum length. Cells 11
        // 22 gap 33 from 0x100 give two bytes at 0x100 and one at 0x103. Because no block crosses
        // a bank, bank is still the block's own when a gap closes it.
        const bool close = !block.empty() &&
                           (i + 1 == cells || cell == 0xFFFF || (addr & 0xFFFF) == 0xFFFF || block.size() == maxLen);
        if (close) {
            if (due) {
                Bytes ext;
                MakeExtendedAddressRecord(static_cast<uint16_t>(bank), ext);
                out.push_back(std::move(ext));
                due = false;
            }
            MakeRecord(static_cast<uint16_t>(blockAddress), kData, block);
            out.push_back(std::move(block));
            // A moved-from vector has no guaranteed content; the next block must start empty.
            block.clear();
        }
    }
    Bytes eof;
    MakeRecord(0, kEndOfFile, eof);
    out.push_back(std::move(eof));

    // Old records go only once the new ones are complete. Types other than data, type-04 and
    // end-of-file are not carried over.
    ClearRecords();
    for (Bytes& b : out) {
        Bytes t = b;
        BinaryToTextRecord(t);
        m_binaryRecords.push_back(std::move(b));
        m_textRecords.push_back(std::move(t));
    }
    m_wCrc = ComputeCrc();
    return true;
}

void LoadFirmwareFiles(const std::string& folder, std::vector<std::unique_ptr<CJyFirmware>>& list)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error-code forms are used so that a missing or unreadable folder yields no files instead
    // of an exception.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".jyf")) names.push_back(name);
    }
    // Directory order differs between file systems; name order does not.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names that differ only in letter case fall back to an exact comparison, which keeps
        // their order fixed.
        int c = CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });

    CProgressScope progress(static_cast<int>(names.size()), "Process Files", "Processing Firmware Files...");
    for (const std::string& name : names) {
        auto f = CJyFirmware::CreateFromFile((fs::path(folder) / name).string());
        if (!f) continue;
        f->m_strFileName = name;
        list.push_back(std::move(f));
        progress.Step();
    }
}

// The list keeps ownership: the pointer is good only as long as its entry. Among equal versions
// list order decides, which after LoadFirmwareFiles is name order.
CJyFirmware* FindNewestFirmware(const std::vector<std::unique_ptr<CJyFirmware>>& list, uint8_t productType)
{
    CJyFirmware* best = nullptr;
    uint16_t bestVersion = 0;
    for (const auto& f : list) {
        if (f->m_nProductType == productType && f->m_wVersion > bestVersion) {
            best = f.get();
            bestVersion = f->m_wVersion;
        }
    }
    return best;
}
