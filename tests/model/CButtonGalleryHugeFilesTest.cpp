// Also tests CDocument and CDocTemplate.
// Project, template and gallery files far larger than anything the models
// can hold are refused, naming the file, before they are read.
#include "support/PeakMemory.h"
#include "model/CButtonGallery.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CDocument.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
class RecordsDoc : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        // Minimal records: each costs the reader far more than its bytes.
        while (ar.BytesLeft() > 0) records.push_back(ar.ReadString());
    }
    std::vector<std::string> records;
};

std::string Sparse(const TempDir& t, const char* name, uint64_t bytes)
{
    const std::string path = t.File(name);
    std::ofstream(path, std::ios::binary) << "\x01";
    std::filesystem::resize_file(path, bytes);
    return path;
}
} // namespace

TEST(HostileFiles, FilesFarLargerThanAnyModelAreRefusedUnread)
{
    FakeServices services;
    TempDir t;
    const std::string project = Sparse(t, "huge.qrv", uint64_t(200) << 20);
    RecordsDoc doc;
    bool opened = true;
    size_t grown = PeakGrowth([&] { opened = doc.OnOpenDocument(project); });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(doc.records.empty());
    EXPECT_LT(grown, size_t(8) << 20);
    EXPECT_NE(services.messages.Last().find("huge.qrv"), std::string::npos) << services.messages.Last();

    std::string type = "x";
    grown = PeakGrowth([&] { opened = CDocTemplate::ReadDocumentType(project, type); });
    EXPECT_FALSE(opened);
    EXPECT_LT(grown, size_t(8) << 20);

    const std::string gallery = Sparse(t, "huge.dat", uint64_t(300) << 20);
    CButtonGallery g;
    grown = PeakGrowth([&] { opened = g.LoadFromFile(gallery); });
    EXPECT_FALSE(opened);
    EXPECT_LT(grown, size_t(8) << 20);
    EXPECT_NE(services.messages.Last().find("huge.dat"), std::string::npos) << services.messages.Last();
}
