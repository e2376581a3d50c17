#pragma once
// An adapter project made as File New makes it, with every service faked,
// and the helpers its tests share.
#include "adapter/CIRRS232Doc.h"
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "platform/archive/CMemFile.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/text/Text.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<CJyCommand> Delay(uint8_t tenths)
{
    auto d = std::make_unique<CJyCmd42>();
    d->SetDelay(tenths);
    return d;
}

inline std::unique_ptr<CJyCommand> Serial(const std::string& text)
{
    auto g = std::make_unique<CJyCmd47>();
    g->m_data = Bytes(text.begin(), text.end());
    g->m_strName = text;
    return g;
}

// The adapter's host as the tests see it: scripted choices, recorded popups.
class ScriptedAdapterHost : public AdapterWindowHost {
public:
    ScriptedAdapterHost() { AdapterWindows::Install(this); }
    ~ScriptedAdapterHost() override { AdapterWindows::Install(nullptr); }
    int ChooseCodeGroup(const Bytes& free) override
    {
        offered.push_back(free);
        return choice;
    }
    void TrackPopup(const std::string& name, int, int) override { popups.push_back(name); }
    int choice = -1;
    std::vector<Bytes> offered;
    std::vector<std::string> popups;
};

class AdapterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
        g_bOldFormatLoaded = false;
        RegisterAdapterTemplate();
    }
    static std::unique_ptr<CIRRS232Doc> Create()
    {
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("ZI-DE232 Project")->CreateNewDocument();
        return std::unique_ptr<CIRRS232Doc>(dynamic_cast<CIRRS232Doc*>(d.release()));
    }
    std::unique_ptr<CIRRS232Doc> New()
    {
        auto doc = Create();
        services.files.choices.push_back(profile.dir.File("a.jtp"));
        EXPECT_TRUE(doc->OnNewDocument());
        services.messages.shown.clear();
        return doc;
    }
    // A document that has read these bytes; throws as the load does.
    std::unique_ptr<CIRRS232Doc> Load(const Bytes& bytes)
    {
        auto doc = Create();
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load, "test.jtp");
        doc->Serialize(ar);
        return doc;
    }
    static Bytes Store(CIRRS232Doc& doc)
    {
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> t;
        for (const ShownMessage& m : services.messages.shown) t.push_back(m.text);
        return t;
    }

    TempProfile profile;
    FakeServices services;
    ScriptedAdapterHost host;
};
