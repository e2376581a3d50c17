#pragma once
// New multi-zone projects made through their templates, and built-in
// commands of a project's own model for filling its keys.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/Bytes.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

class MultiZoneProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        g_nIrDatabase = 2;
    }

    template <class Doc>
    std::unique_ptr<Doc> New()
    {
        RegisterMultiZoneTemplates();
        const char* type = std::is_same_v<Doc, CQRV64Doc>   ? "QRV-64 Project"
                           : std::is_same_v<Doc, CQRV88Doc> ? "QRV-88 Project"
                                                            : "QRV-66 Project";
        std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName(type)->CreateNewDocument();
        std::unique_ptr<Doc> doc(dynamic_cast<Doc*>(d.release()));
        services.files.choices.push_back(profile.dir.File("new.jtp"));
        EXPECT_TRUE(doc->OnNewDocument());
        services.messages.shown.clear();
        return doc;
    }

    static CButtonData* Key(CQRV66Doc& doc, int zone, int source, int tier, int key)
    {
        return doc.m_buttonBag.FindOrAdd(zone, source, tier, key);
    }
    static std::unique_ptr<CJyCommand> Audio(CQRV66Doc& doc, int zone, int source)
    {
        auto c = doc.MakeBuiltInCommand('V');
        auto* v = dynamic_cast<CJyCmd56*>(c.get());
        v->m_nZone = uint8_t(zone);
        v->m_nSource = uint8_t(source);
        return c;
    }
    static std::unique_ptr<CJyCommand> Level(CQRV66Doc& doc, int zone, int action, int value)
    {
        auto c = doc.MakeBuiltInCommand('W');
        auto* w = dynamic_cast<CJyCmd57*>(c.get());
        w->m_nZone = uint8_t(zone);
        w->m_nAction = uint8_t(action);
        w->m_nValue = uint8_t(value);
        return c;
    }
    static std::unique_ptr<CJyCommand> Tone(CQRV66Doc& doc, int zone, int action)
    {
        auto c = doc.MakeBuiltInCommand('X');
        auto* x = dynamic_cast<CJyCmd58*>(c.get());
        x->m_nZone = uint8_t(zone);
        x->m_nAction = uint8_t(action);
        return c;
    }
    static std::unique_ptr<CJyCommand> Closure(CQRV66Doc& doc, int closure, int action)
    {
        auto c = doc.MakeBuiltInCommand('L');
        auto* l = dynamic_cast<CJyCmd4C*>(c.get());
        l->m_nClosure = uint8_t(closure);
        l->m_nAction = uint8_t(action);
        return c;
    }
    static std::unique_ptr<CJyCommand> AllOff(CQRV66Doc& doc)
    {
        auto c = doc.MakeBuiltInCommand(0xA1);
        dynamic_cast<CJyCmdA1*>(c.get())->m_nZone = 255;
        return c;
    }
    static std::unique_ptr<CJyCommand> Packet(size_t dataBytes)
    {
        auto c = std::make_unique<CJyCmd66>();
        c->m_data.assign(dataBytes, 0x11);
        c->m_strName = "Long packet";
        return c;
    }
    static void Assign(SourceRecord& r, const char* name, int icon, int kind, uint8_t address, int option = 0,
                       const char* second = "")
    {
        r.m_strSourceName = name;
        r.m_nIconImageId = icon;
        r.m_nKind = kind;
        r.m_nAddress = address;
        r.m_nOption = option;
        r.m_strSecondName = second;
    }
    static Bytes Image(CQRV66Doc& doc, uint32_t base, bool share = true, int* unique = nullptr)
    {
        Bytes image;
        int count = -2;
        EXPECT_TRUE(doc.CompileProject(image, base, share, &count));
        if (unique) *unique = count;
        return image;
    }


    TempProfile profile;
    FakeServices services;
};
