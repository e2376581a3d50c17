#include "device/CJyBinary.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/Product.h"
#include "device/Crc16.h"
#include "platform/archive/CArchive.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <optional>

IMPLEMENT_DYNAMIC(CJyBinary, CObject)

namespace {

// A binary image is a controller's project memory, which its 16-bit
// addresses bound; the rest of a file is a short header.
constexpr uint32_t kMaxImageBytes = 0x10000;
constexpr size_t kMaxFileBytes = kMaxImageBytes + 0x10000;

// Whether bytes are a device memory image: every device image begins with
// the CRC of its bytes 2 to the end (a 16-bit word, either byte order) and its
// own length (16 bits in either byte order, or 32 bits little-endian).
bool IsDeviceImage(const Bytes& img)
{
    const size_t n = img.size();
    if (n < 4) return false;
    const uint16_t crc = Crc16(img.data() + 2, n - 2);
    const bool crcOk = crc == (img[0] | img[1] << 8) || crc == (img[0] << 8 | img[1]);
    const bool lenOk = n == size_t(img[2] | img[3] << 8) || n == size_t(img[2] << 8 | img[3]) ||
                       (n >= 6 && n == (uint32_t(img[2]) | uint32_t(img[3]) << 8 | uint32_t(img[4]) << 16 |
                                        uint32_t(img[5]) << 24));
    return crcOk && lenOk;
}

// The image of a file scrambled with a pair other than ours. The file's CRC
// alone leaves about one chance pair among the 65,536, so a pair is taken only
// when it also yields a well-formed device image, and only when exactly one
// image qualifies: a damaged file must not load as something else.
std::optional<std::pair<ScrambleKey, Bytes>> RecoverImage(const Bytes& stored, uint16_t crc)
{
    std::optional<std::pair<ScrambleKey, Bytes>> found;
    if (stored.size() < 4) return found;   // too short to be a device image
    for (ScrambleKey key : FindImageKeys(stored, crc)) {
        Bytes img = stored;
        UnscrambleWith(img, key);
        if (!IsDeviceImage(img)) continue;
        if (found && found->second != img) return std::nullopt;
        if (!found) found.emplace(key, std::move(img));
    }
    return found;
}

} // namespace

void ScrambleBytes(Bytes& data) { ScrambleWith(data, kBinaryImageKey); }

void UnscrambleBytes(Bytes& data) { UnscrambleWith(data, kBinaryImageKey); }

void CJyBinary::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::string(kMagic) << kFormat << m_nProductCode << m_wFirmwareVersion << m_strVersionText
           << m_dwProjectStart;
        Bytes copy = m_image;
        ar << Crc16(copy);
        ScrambleBytes(copy);
        ar << static_cast<uint32_t>(copy.size());
        ar.Write(copy.data(), copy.size());
        return;
    }

    // Everything is read into locals first: a file that fails leaves the
    // object as it was.
    if (ar.ReadString() != kMagic) ar.ThrowFormat("not a binary image file");
    uint8_t format = ar.ReadByte();
    if (format != kFormat)
        ar.ThrowFormat(Format("binary image format %u is not supported by this version of Jy Tools", format));
    uint8_t product = ar.ReadByte();
    uint16_t version = ar.ReadWord();
    std::string text = ar.ReadString();
    uint32_t start = ar.ReadDWord();
    uint16_t crc = ar.ReadWord();
    uint32_t length = ar.ReadDWord();
    // Refused before anything is allocated or any key recovery is tried.
    if (length > kMaxImageBytes) ar.ThrowFormat("the image is larger than a controller's memory");
    ar.Require(length);
    Bytes stored(length);
    ar.Read(stored.data(), length);

    Bytes image = stored;
    ScrambleKey key = kBinaryImageKey;
    UnscrambleWith(image, key);
    if (Crc16(image) != crc) {
        auto recovered = RecoverImage(stored, crc);
        if (!recovered) ar.ThrowFormat("the image data is damaged");
        key = recovered->first;
        image = std::move(recovered->second);
    }

    m_nProductCode = product;
    m_wFirmwareVersion = version;
    m_strVersionText = std::move(text);
    m_dwProjectStart = start;
    m_image = std::move(image);
    m_keyLoaded = key;
}

void CJyBinary::ReadFile(const std::string& path)
{
    CMemFile file(ReadWholeFile(path, kMaxFileBytes));
    CArchive ar(file, CArchive::load, path);
    Serialize(ar);
}

void CJyBinary::WriteFile(const std::string& path)
{
    CMemFile file(4096);
    CArchive ar(file, CArchive::store, path);
    Serialize(ar);
    WriteFileAtomically(path, file.Data());
}

bool CJyBinary::LoadFromFile(const std::string& initialFolder)
{
    FileDialogRequest req;
    req.open = true;
    req.initialDir = initialFolder;
    req.filter = kFilter;
    req.defaultExt = "jyb";
    req.mustExist = true;
    if (!Services::FileDialog().Run(req)) return false;
    try {
        ReadFile(req.fileName);
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CJyBinary::SaveToFile(const std::string& initialFolder)
{
    FileDialogRequest req;
    req.open = false;
    req.initialDir = initialFolder;
    req.filter = kFilter;
    req.defaultExt = "jyb";
    req.overwritePrompt = true;
    if (!Services::FileDialog().Run(req)) return false;
    try {
        WriteFile(req.fileName);
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

bool CJyBinary::CheckAgainstDevice(uint8_t expectedProduct)
{
    CJyProtocol protocol(&g_comm);
    uint32_t start = 0, size = 0;
    if (!protocol.CheckDevice(true, true, expectedProduct) || !protocol.GetStorageInfo(start, size)) return false;

    if (m_nProductCode != expectedProduct) {
        AfxMessageBox(Format("The file is either corrupt or might be for a different device (%s?)!",
                             GetProductName(m_nProductCode).c_str()),
                      MB_OK);
        return false;
    }
    if (m_wFirmwareVersion != protocol.m_version) {
        AfxMessageBox(Format("The file's project data was uploaded from a(n) %s with a firmware version of %s.\n\n"
                             "The connected %s has a firmware version of %s.\n\n\tMake sure that this does not "
                             "cause a problem!",
                             GetProductName(m_nProductCode).c_str(), m_strVersionText.c_str(),
                             GetProductName(protocol.m_product).c_str(), protocol.m_versionText.c_str()),
                      MB_OK);
    }
    if (m_dwProjectStart != start) {
        AfxMessageBox(Format("The file's project starts at a different memory space, and therfore is uncompatible "
                             "with the connected %s!",
                             GetProductName(protocol.m_product).c_str()),
                      MB_OK);
        return false;
    }
    return true;
}
