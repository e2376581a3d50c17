// fuzz-seconds: 30
// The archive reader and the project container on arbitrary bytes. The first
// byte picks what is read; everything must either load or raise an archive
// exception. A project that loads is written again and must read back to the
// same bytes.
#include "commands/CJyCommand.h"
#include "model/CJyDocument.h"
#include "platform/archive/CArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
CDocTemplate& Template()
{
    static CDocTemplate t("QRV-66", "QRV-66 Project", "QRV-66 Project Files (*.jtp)", ".jtp",
                          [] { return std::make_unique<CJyDocument>(); });
    return t;
}

void ReadProject(const Bytes& data)
{
    CJyDocument doc;
    doc.SetDocTemplate(&Template());
    {
        CMemFile file(data);
        CArchive ar(file, CArchive::load, "fuzz.jtp");
        doc.Serialize(ar);
    }
    Bytes again = StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    CJyDocument back;
    back.SetDocTemplate(&Template());
    CMemFile file(again);
    CArchive ar(file, CArchive::load, "again.jtp");
    back.Serialize(ar);
    if (StoreToBytes([&](CArchive& a) { back.Serialize(a); }) != again) std::abort();
}

void ReadPieces(const Bytes& data)
{
    CMemFile file(data);
    CArchive ar(file, CArchive::load, "fuzz.bin");
    while (ar.BytesLeft() > 0) {
        switch (ar.ReadByte() % 6) {
        case 0: ar.ReadString(); break;
        case 1: ar.ReadByteArray(); break;
        case 2: ar.ReadStringArray(); break;
        case 3: ar.ReadObject(nullptr); break;
        case 4: ar.ReadObjectOf<CJyCommand>(); break;
        case 5: ar.ReadDWordArray(); break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    Bytes rest(data + 1, data + size);
    try {
        if (data[0] & 1) {
            // Past the type check at once: the type string, and with bit 1
            // the version byte too.
            static const char type[] = "\x0EQRV-66 Project";
            Bytes project(type, type + sizeof type - 1);
            if (data[0] & 2) project.push_back(1);
            project.insert(project.end(), rest.begin(), rest.end());
            ReadProject(project);
        }
        else ReadPieces(rest);
    } catch (const CArchiveException&) {
    }
    return 0;
}
