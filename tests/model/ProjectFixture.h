#pragma once
// A small device document on the project base and a fixture with faked
// services, a temporary profile and projects folder, and its template.
#include "model/AppGlobals.h"
#include "model/CJyDocument.h"
#include "model/TestCommand.h"
#include "platform/doc/DocHost.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// Its own part: version byte 1 and one 32-bit value.
class CTestDoc : public CJyDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc() { m_strModelName = "QRV-66"; }
    void Serialize(CArchive& ar) override;
    bool DoPromptFileName(std::string& name, unsigned titleId, uint32_t flags, bool open, CDocTemplate* t) override
    {
        return PromptForProjectFile(name, titleId, open, t);
    }
    // One change as the device documents make it.
    void Change(uint32_t v)
    {
        value = v;
        SetModifiedFlag(true);
    }
    uint32_t value = 0;
};

class ProjectTest : public ::testing::Test {
protected:
    ProjectTest();
    ~ProjectTest() override;
    CTestDoc* NewDoc();                 // attached to the template, not opened
    std::unique_ptr<CTestDoc> MakeDoc();
    std::string Path(const std::string& name) const { return profile.dir.File(name); }

    FakeServices fakes;
    TempProfile profile;
    CDocTemplate tmpl;
    RecordingShellHost shell;
    std::vector<std::unique_ptr<CTestDoc>> docs;
};
