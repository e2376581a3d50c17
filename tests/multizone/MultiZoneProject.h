/*
 * A GoogleTest fixture gathers what the multi-zone tests share: a temporary profile, fake services
 * and makers for documents, commands and images. SetUp points the program's globals at the profile
 * before the test body runs, so New can then create a project there. Apart from Packet, the
 * command makers go through BuiltIn, which asks the document for a command by opcode and lets a
 * lambda set its fields; the caller owns the result. Image compiles a document and returns the
 * bytes.
 */
#pragma once
// New multi-zone projects made through their templates, and built-in
// commands of a project's own model for filling its keys.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "support/Bytes.h"
#include "support/FamilyProject.h"
#include "support/FakeServices.h"
#include "support/MultiZoneModels.h"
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
        return NewDocument<Doc>(MultiZoneFileNewName<Doc>(), services, profile.dir.File("new.jtp"));
    }
    // A built-in command of the project's model, its fields set by set.
    template <class Cmd, class Set>
    static std::unique_ptr<CJyCommand> BuiltIn(CQRV66Doc& doc, uint8_t opcode, Set set)
    {
        // Opcode and Cmd must belong together: the cast below gives null for a command of another
        // class.
        auto c = doc.MakeBuiltInCommand(opcode);
        set(*dynamic_cast<Cmd*>(c.get()));
        return c;
    }

    static CButtonData* Key(CQRV66Doc& doc, int zone, int source, int tier, int key)
    {
        return doc.m_buttonBag.FindOrAdd(zone, source, tier, key);
    }
    static std::unique_ptr<CJyCommand> Audio(CQRV66Doc& doc, int zone, int source)
    {
        return BuiltIn<CJyCmd56>(doc, 'V', [&](CJyCmd56& v) {
            // The byte fields keep the low 8 bits, so a zone of 256 would arrive as 0.
            v.m_nZone = uint8_t(zone);
            v.m_nSource = uint8_t(source);
        });
    }
    static std::unique_ptr<CJyCommand> Level(CQRV66Doc& doc, int zone, int action, int value)
    {
        return BuiltIn<CJyCmd57>(doc, 'W', [&](CJyCmd57& w) {
            w.m_nZone = uint8_t(zone);
            w.m_nAction = uint8_t(action);
            w.m_nValue = uint8_t(value);
        });
    }
    static std::unique_ptr<CJyCommand> Tone(CQRV66Doc& doc, int zone, int action)
    {
        return BuiltIn<CJyCmd58>(doc, 'X', [&](CJyCmd58& x) {
            x.m_nZone = uint8_t(zone);
            x.m_nAction = uint8_t(action);
        });
    }
    static std::unique_ptr<CJyCommand> Closure(CQRV66Doc& doc, int closure, int action)
    {
        return BuiltIn<CJyCmd4C>(doc, 'L', [&](CJyCmd4C& l) {
            l.m_nClosure = uint8_t(closure);
            l.m_nAction = uint8_t(action);
        });
    }
    static std::unique_ptr<CJyCommand> AllOff(CQRV66Doc& doc)
    {
        return BuiltIn<CJyCmdA1>(doc, 0xA1, [](CJyCmdA1& a) { a.m_nZone = 255; });
    }
    static std::unique_ptr<CJyCommand> Packet(size_t dataBytes)
    {
        auto c = std::make_unique<CJyCmd66>();
        // Made without a document; the data is exactly dataBytes long, and 0 gives an empty
        // packet.
        c->m_data.assign(dataBytes, 0x11);
        c->m_strName = "Long packet";
        return c;
    }
    static void Assign(SourceRecord& r, const char* name, int icon, int kind, uint8_t address, int option = 0,
                       const char* second = "")
    {
        // The custom name and description stay as they were; option and second name are reset
        // unless given.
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
        // Starts at -2 so that a count never written stands out.
        int count = -2;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(doc.CompileProject(image, base, share, &count));
        if (unique) *unique = count;
        return image;
    }


    TempProfile profile;
    FakeServices services;
};
