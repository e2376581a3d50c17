#pragma once
// What the tests of every device family do alike with a project: make one
// as File New makes it, read and write its file, and run one of its
// commands as its menu entry does.
#include "model/AppGlobals.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CDocument.h"
#include "platform/doc/CmdTarget.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A document of the template with that File New name, not yet made new.
template <class Doc>
std::unique_ptr<Doc> CreateDocument(const std::string& fileNewName)
{
    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName(fileNewName)->CreateNewDocument();
    return std::unique_ptr<Doc>(dynamic_cast<Doc*>(d.release()));
}

// A new project saved as path. What File New showed is cleared (the
// key-image library is not installed here).
template <class Doc>
std::unique_ptr<Doc> NewDocument(const std::string& fileNewName, FakeServices& services, const std::string& path)
{
    auto doc = CreateDocument<Doc>(fileNewName);
    services.files.choices.push_back(path);
    EXPECT_TRUE(doc->OnNewDocument());
    services.messages.shown.clear();
    return doc;
}

// Runs a command the way its menu entry or button does: asked first, enabled.
template <class Doc>
void RunCommand(Doc& doc, unsigned id)
{
    CCmdUI ui(id);
    ASSERT_TRUE(doc.OnCmdMsg(id, &ui));
    ASSERT_TRUE(ui.m_bEnabled);
    ASSERT_TRUE(doc.OnCmdMsg(id, nullptr));
}

// The file and key tests of one family: projects go to a temporary profile,
// every service is faked, the IR database is the second one, and the
// family's template is registered.
template <class Doc>
class FamilyFixture : public ::testing::Test {
protected:
    FamilyFixture(const char* fileNewName, const char* newFile, void (*registerTemplate)())
        : m_fileNewName(fileNewName), m_newFile(newFile), m_register(registerTemplate)
    {
    }
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
        m_register();
    }

    std::unique_ptr<Doc> New() { return NewDocument<Doc>(m_fileNewName, services, profile.dir.File(m_newFile)); }
    // A document that has read these bytes; throws as the load does.
    // oldFormat, when given, tells whether the archive noted an older
    // version (also when the load then failed).
    std::unique_ptr<Doc> Load(const Bytes& bytes, bool* oldFormat = nullptr)
    {
        auto doc = CreateDocument<Doc>(m_fileNewName);
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load, "test.jtp");
        try {
            doc->Serialize(ar);
        } catch (...) {
            if (oldFormat) *oldFormat = ar.OldFormatRead();
            throw;
        }
        if (oldFormat) *oldFormat = ar.OldFormatRead();
        return doc;
    }
    static Bytes Store(Doc& doc)
    {
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }
    std::vector<std::string> Shown() const { return services.messages.Texts(); }

    TempProfile profile;
    FakeServices services;

private:
    const char* m_fileNewName;
    const char* m_newFile;
    void (*m_register)();
};
