#pragma once
// What the project fuzz targets share: a real project made in code is
// damaged by the input (bytes overwritten, inserted or cut at chosen
// places), and new projects are made in a folder of the run's own.
#include "model/AppGlobals.h"
#include "platform/archive/CArchive.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/services/Services.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzzsupport {
// A folder of this run's own (mode 0700) under the temporary folder,
// removed at exit with what it holds.
inline const std::string& PrivateFolder()
{
    static const std::string folder = [] {
        std::string templ = std::filesystem::temp_directory_path().string() + "/jy-fuzz-XXXXXX";
        if (!::mkdtemp(templ.data())) std::abort();
        return templ;
    }();
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup;
    return folder;
}

// Boxes are answered with their default button and show nothing: a message
// per input would bury what the fuzzer itself reports.
class QuietMessages : public MessageService {
public:
    int Show(const std::string&, unsigned type, const std::string&) override { return DefaultMessageAnswer(type); }
};

// New projects ask where they go: always the private folder.
class HereDialog : public FileDialogService {
public:
    bool Run(FileDialogRequest& r) override
    {
        r.fileName = PrivateFolder() + "/fuzz.jtp";
        return true;
    }
};

// Each step of the input: a 16-bit place in the file (wrapping), then an
// operation byte: overwrite (with the next byte), insert (the next byte),
// delete, or cut the file there.
inline Bytes Damage(Bytes b, const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 2 < size; i += 4) {
        if (b.empty()) break;
        const size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8) % b.size();
        const uint8_t op = data[i + 2];
        const uint8_t value = i + 3 < size ? data[i + 3] : 0;
        switch (op % 4) {
        case 0: b[at] = value; break;
        case 1: b.insert(b.begin() + std::ptrdiff_t(at), value); break;
        case 2: b.erase(b.begin() + std::ptrdiff_t(at)); break;
        case 3: b.resize(at); break;
        }
    }
    return b;
}

template <class Doc>
Bytes Store(Doc& doc)
{
    return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
}

template <class Doc>
void Load(Doc& doc, const Bytes& bytes)
{
    CMemFile file(bytes);
    CArchive ar(file, CArchive::load, "fuzz.jtp");
    doc.Serialize(ar);
}

// A new document of the template with that File New name.
template <class Doc>
std::unique_ptr<Doc> NewDocument(const char* fileNewName)
{
    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName(fileNewName)->CreateNewDocument();
    return std::unique_ptr<Doc>(dynamic_cast<Doc*>(d.release()));
}

// The project a target damages: made new in the private folder from the
// family's template, filled, and written.
// `root`, when given, is the installation root the documents load their
// galleries from (the source tree's resources ship "JyPad.dat").
template <class Doc, class Fill>
Bytes MakeProject(const char* fileNewName, void (*registerTemplate)(), Fill fill, const std::string& root = {})
{
    static HereDialog dialog;
    static QuietMessages messages;
    Services::Install(&dialog);
    Services::Install(&messages);
    if (!root.empty()) g_strRootDir = root;
    g_strProjectsDir = PrivateFolder();
    g_nIrDatabase = 2;
    registerTemplate();
    std::unique_ptr<Doc> doc = NewDocument<Doc>(fileNewName);
    if (!doc || !doc->OnNewDocument()) std::abort();
    fill(*doc);
    Services::Install(static_cast<FileDialogService*>(nullptr));
    return Store(*doc);
}

// The common round: the damaged file loads or raises an archive error; what
// loads is tidied and compiled (which may refuse), then written; what is
// written must read back and write the same bytes again.
template <class Doc, class Compile>
int RoundTrip(const char* fileNewName, const Bytes& damaged, Compile compile)
{
    std::unique_ptr<Doc> doc = NewDocument<Doc>(fileNewName);
    try {
        Load(*doc, damaged);
    } catch (const CArchiveException&) {
        return 0;
    }
    doc->RemoveOrphanButtons();
    compile(*doc);
    const Bytes written = Store(*doc);
    std::unique_ptr<Doc> back = NewDocument<Doc>(fileNewName);
    Load(*back, written);   // what we wrote must read: an exception here is a fault
    if (Store(*back) != written) std::abort();
    return 0;
}
} // namespace fuzzsupport
