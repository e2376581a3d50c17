#pragma once
// A keypad-controller project made as File New makes it, with every service
// faked, and the helpers the tests of its file, image and keys share.
#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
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

class KeypadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
        g_bOldFormatLoaded = false;
        RegisterKeypadControllerTemplate();
    }

    std::unique_ptr<CJyPDoc> New()
    {
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("Jy Pad Project")->CreateNewDocument();
        auto doc = std::unique_ptr<CJyPDoc>(dynamic_cast<CJyPDoc*>(d.release()));
        services.files.choices.push_back(profile.dir.File("p.jtp"));
        EXPECT_TRUE(doc->OnNewDocument());
        services.messages.shown.clear();   // the key-image library is not installed here
        return doc;
    }
    // A document that has read these bytes.
    std::unique_ptr<CJyPDoc> Load(const Bytes& bytes)
    {
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName("Jy Pad Project")->CreateNewDocument();
        auto doc = std::unique_ptr<CJyPDoc>(dynamic_cast<CJyPDoc*>(d.release()));
        services.messages.shown.clear();
        CMemFile file(bytes);
        CArchive ar(file, CArchive::load, "test.jtp");
        doc->Serialize(ar);
        return doc;
    }
    static Bytes Store(CJyPDoc& doc)
    {
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }

    // Zone z with a Jy-Pad of the master plate only (keys 0-11) and keypad 1.
    static CJyPZone& PadZone(CJyPDoc& doc, int z)
    {
        CJyPZone& zone = *doc.FindZone(z);
        auto pad = std::make_unique<CJyPad>();
        pad->SetPlates(0, -1, -1, false);
        zone.SetJyPad(std::move(pad));
        zone.AddKeypad(1, keypadModelJyPad);
        return zone;
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> t;
        for (const ShownMessage& m : services.messages.shown) t.push_back(m.text);
        return t;
    }

    TempProfile profile;
    FakeServices services;
};
