// A save killed between its temporary file and the rename leaves
// "NAME.jtp.saving-XXXXXX" beside the project; the next open or save of that
// project removes such files of ours, and only those.
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocument.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace {
// A project that writes its type string first, as every project file does.
class TypedDocument : public CDocument {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << std::string("QRV-66 Project") << body;
        } else {
            std::string type;
            ar >> type >> body;
        }
    }
    std::string body = "zones";
};

// The two short strings as the archive writes them: a length byte, the text.
Bytes ProjectBytes(const std::string& body)
{
    const std::string s = std::string("\x0EQRV-66 Project") + char(body.size()) + body;
    return Bytes(s.begin(), s.end());
}

void Write(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

bool Exists(const std::string& p)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}
} // namespace

TEST(SaveLeftovers, OnlyTheTemporaryNamesOfAWriteToThatFileMatch)
{
    EXPECT_TRUE(IsWriteLeftoverName("House_401.jtp", "House_401.jtp.saving-Bn0bTc"));
    for (const char* other : {"House_401.jtp.backup", "House_401.jtp.Backup", "House_401.jtp.BnobTc",
                              "House_401.jtp.saving-Bn0bT", "House_401.jtp.saving-Bn0bTcx", "House_401.jtp.saving-Bn.bTc",
                              "House_401.jtp.Saving-Bn0bTc", "House_401.jtpxsaving-Bn0bTc", "Other_401.jtp.saving-Bn0bTc",
                              "House_401.jtp"})
        EXPECT_FALSE(IsWriteLeftoverName("House_401.jtp", other)) << other;
}

TEST(SaveLeftovers, OpenAndSaveRemoveOurLeftoversAndNothingElse)
{
    FakeServices fakes;
    TempDir dir;
    const std::string path = dir.File("House_401.jtp");
    const Bytes project = ProjectBytes("the killed save");
    Bytes notOurs = project;
    notOurs[1] = 'X';   // another kind of file under the same pattern
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "open" : "save");
        Write(path, ProjectBytes("zones"));
        Write(path + ".saving-Bn0bTc", project);             // ours: goes
        Write(path + ".saving-lClUsQ", Bytes(project.begin(), project.begin() + 15));   // a cut one of ours: goes
        Write(path + ".backup", project);                    // the user's own names: stay
        Write(path + ".Backup", project);
        Write(path + ".saving-eWdDlL", notOurs);             // not a project: stays
        Write(dir.File("Other_401.jtp.saving-Bn0bTc"), project);   // another project's: stays
        ASSERT_EQ(::mkfifo((path + ".saving-QwErTy").c_str(), 0600), 0);   // not a file: stays, never read
        std::filesystem::create_symlink(dir.File("Other_401.jtp.saving-Bn0bTc"), path + ".saving-ZxCvBn");

        TypedDocument doc;
        if (round == 0)
            ASSERT_TRUE(doc.OnOpenDocument(path)) << fakes.messages.Last();
        else
            ASSERT_TRUE(doc.OnSaveDocument(path)) << fakes.messages.Last();
        EXPECT_EQ(doc.body, "zones");
        EXPECT_FALSE(Exists(path + ".saving-Bn0bTc"));
        EXPECT_FALSE(Exists(path + ".saving-lClUsQ"));
        for (const std::string& kept : {path + ".backup", path + ".Backup", path + ".saving-eWdDlL",
                                        dir.File("Other_401.jtp.saving-Bn0bTc"), path + ".saving-QwErTy",
                                        path + ".saving-ZxCvBn"})
            EXPECT_TRUE(Exists(kept)) << kept;
        EXPECT_TRUE(Exists(path));
        for (const char* s : {".backup", ".Backup", ".saving-eWdDlL", ".saving-QwErTy", ".saving-ZxCvBn"})
            std::filesystem::remove(path + s);
    }
}
