#include "panel/PV20SourceTemplateType.h"

#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"

bool ReadProjectType(const std::string& path, uint8_t* type)
{
    // The head of a source record: version, component type, name, id and
    // button count. Only the head is read, so a listing of templates costs
    // little whatever the folder holds.
    constexpr size_t kHeadBytes = 1 + 1 + 7 + 0xFFFF + 4 + 4;
    uint8_t t = 255;
    if (type) *type = t;
    const bool read = ReadShowingErrors(path, [&] {
        uint64_t fileSize = 0;
        Bytes head = ReadFileHead(path, kHeadBytes, &fileSize);
        // A template is bounded like a project: a larger one could never be used.
        if (fileSize > kMaxDocumentFileBytes)
            throw CArchiveException(CArchiveException::generic, path, "the file is far larger than any Jy Tools file");
        CMemFile file(std::move(head));
        CArchive ar(file, CArchive::load, path);
        if (ar.ReadByte() != 1) ar.ThrowFormat("source template version");
        t = ar.ReadByte();
        ar.ReadString();
        ar.ReadInt();
        // Each button takes at least its version byte.
        const uint64_t buttons = ar.ReadDWord();
        if (buttons > fileSize - file.GetPosition()) ar.Throw(CArchiveException::endOfFile);
        return true;
    });
    if (!read) return false;
    if (type) *type = t;
    return true;
}
