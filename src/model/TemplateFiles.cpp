/*
 * Asks for template file names and turns a source template into bytes and back. Writer and reader
 * stream the same sequence through an archive, tag, version byte and then the body, so a change to
 * one needs the same change in the other. The version byte decides which members of SourceTemplate
 * get filled: source id, zone and keys for 2, the bank alone for 1.
 */
#include "model/TemplateFiles.h"

#include "model/CJyPSource.h"
#include "model/CJyPZone.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/services/Services.h"

bool AskTemplateFile(bool open, const std::string& folder, const std::string& filter, std::string& path)
{
    FileDialogRequest req;
    req.open = open;
    req.initialDir = folder;
    req.filter = filter;
    req.defaultExt = "tem";
    req.overwritePrompt = !open;
    req.mustExist = open;
    // A cancelled dialog returns before path is assigned, so the caller's old path survives.
    if (!Services::FileDialog().Run(req)) return false;
    path = req.fileName;
    return !path.empty();
}

namespace {
constexpr int kUnusedValuesOfVersion1 = 48;
constexpr int kTemplateSourceIds = 24;
} // namespace

// Constructor and destructor are defined here because the header only forward-declares the zone
// and bank types, and unique_ptr needs them complete to delete them.
SourceTemplate::SourceTemplate() = default;
SourceTemplate::~SourceTemplate() = default;

Bytes WriteSourceTemplate(int sourceId, const CJyPZone& zone, const CButtonBag& keys)
{
    return StoreToBytes([&](CArchive& ar) {
        // The casts fix the widths in the file, one byte for the version and four for the id; the
        // reader extracts the same types.
        ar << std::string(kSourceTemplateTag) << uint8_t(2) << uint32_t(sourceId);
        const_cast<CJyPZone&>(zone).Serialize(ar);
        const_cast<CButtonBag&>(keys).Serialize(ar);
    });
}

bool ReadSourceTemplate(const Bytes& file, const std::string& path, SourceTemplate& out, std::string& error)
{
    auto reset = [&out] {
        out.version = 0;
        out.sourceId = -1;
        out.zone.reset();
        out.keys.RemoveAll();
        out.bank.reset();
    };
    // Clearing first keeps data of an earlier read out of a reused object.
    reset();
    try {
        CMemFile mem(file);
        CArchive ar(mem, CArchive::load, path);
        if (ar.ReadString() != kSourceTemplateTag) throw CArchiveException(CArchiveException::generic, path);
        uint8_t version = 0;
        ar >> version;
        out.version = version;
        if (version == 2) {
            uint32_t id = 0;
            ar >> id;
            // The unsigned comparison accepts 0 to 23 and refuses a huge value such as 0xFFFFFFFF
            // before it could turn into -1.
            if (id >= uint32_t(kTemplateSourceIds)) throw CArchiveException(CArchiveException::badIndex, path);
            out.sourceId = int(id);
            out.zone = std::make_unique<CJyPZone>();
            out.zone->Serialize(ar);
            out.keys.Serialize(ar);
        } else if (version == 1) {
            ar >> out.bank;
            if (!out.bank) throw CArchiveException(CArchiveException::badClass, path);
            // Version 1 carries 48 values of four bytes, 192 bytes in all, behind the bank; they
            // are read and dropped.
            for (int i = 0; i < kUnusedValuesOfVersion1; ++i) {
                uint32_t unused = 0;
                ar >> unused;
            }
        } else {
            throw CArchiveException(CArchiveException::badSchema, path);
        }
    } catch (const CException& e) {
        // A failure can come after the zone is made but before the keys are in, so the half-filled
        // result is emptied again.
        reset();
        error = e.what();
        return false;
    }
    return true;
}
