/*
 * Gives tests a ready document, scripted answers and commands to put on keys. SetUp points the
 * global projects directory at a temporary profile, registers the templates and installs the
 * scripted dialog, so it has to run before New. A test then drives the document, sets answers in
 * the shared services or dialog object, and compares State snapshots taken before and after. The
 * builders hand back unowned commands that can be nested or placed on a key.
 */
#pragma once
// Multi-zone documents of each model made through their templates, with the
// fake services installed, and small command builders.
#include "commands/Commands.h"
#include "model/AppGlobals.h"
#include "model/CUpdateHint.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneDialogs.h"
#include "platform/doc/CView.h"
#include "support/Bytes.h"
#include "support/FamilyProject.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

class ScriptedPowerManagement : public PowerManagementDialog {
public:
    bool Run(const std::vector<std::string>& inputs, int& mode, int& input) override
    {
        // mode and input are in-out references, so the caller's presets are saved before the
        // answers overwrite them.
        offered = inputs;
        presetMode = mode;
        presetInput = input;
        // A cancelled dialog leaves the caller's mode and input as they came in, though the
        // offered list and presets are still recorded.
        if (!ok) return false;
        mode = answerMode;
        input = answerInput;
        return true;
    }
    bool ok = true;
    int answerMode = 0, answerInput = 0;
    int presetMode = -1, presetInput = -1;
    std::vector<std::string> offered;
};

// A view that notes the flags of every update hint it is given.
class HintLog : public CView {
public:
    void OnUpdate(CView*, intptr_t, CObject* hint) override
    {
        // A null hint or one of another class is logged as 0xDEAD, so flags.size() still counts
        // the updates.
        const auto* h = dynamic_cast<const CUpdateHint*>(hint);
        flags.push_back(h ? h->m_dwFlags : 0xDEADu);
    }
    std::vector<uint32_t> flags;
};

class MultiZoneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_strProjectsDir = profile.dir.Path();
        RegisterMultiZoneTemplates();
        MultiZoneDialogs::Install(&power);
    }
    // The installed pointer refers to a member of this fixture and must not outlive it.
    void TearDown() override { MultiZoneDialogs::Install(nullptr); }

    template <class Doc = CQRV66Doc>
    std::unique_ptr<Doc> New(const std::string& type)
    {
        return NewDocument<Doc>(type, services, profile.dir.File("p.jtp"));   // the file-name notice cleared
    }

    // Sees only what Serialize writes; equal bytes mean the stored form is unchanged.
    static Bytes State(CQRV66Doc& doc)
    {
        return StoreToBytes([&](CArchive& ar) { doc.Serialize(ar); });
    }

    TempProfile profile;
    // Answers set here after New still reach the document, which a derived fixture's member
    // releases before this is destroyed.
    FakeServices services;
    ScriptedPowerManagement power;
};

inline std::unique_ptr<CJyCommand> Delay(uint8_t tenths = 10) { return std::make_unique<CJyCmd42>(tenths); }

inline std::unique_ptr<CJyCommand> AudioSource(int zone, int source)
{
    // Arguments narrow to a byte, so -1 would be stored as 255.
    auto c = std::make_unique<CJyCmd56>();
    c->m_nZone = uint8_t(zone);
    c->m_nSource = uint8_t(source);
    return c;
}

inline std::unique_ptr<CJyCommand> VideoSource(int zone, int source)
{
    auto c = std::make_unique<CJyCmd49>();
    c->m_nZone = uint8_t(zone);
    c->m_nSource = uint8_t(source);
    return c;
}

inline std::unique_ptr<CJyCommand> Level(int zone, int action)
{
    auto c = std::make_unique<CJyCmd57>();
    c->m_nZone = uint8_t(zone);
    c->m_nAction = uint8_t(action);
    return c;
}

inline std::unique_ptr<CJyCommand> Tone(int zone)
{
    auto c = std::make_unique<CJyCmd58>();
    c->m_nZone = uint8_t(zone);
    return c;
}

inline std::unique_ptr<CJyCommand> MuteRelay(int mode)
{
    auto c = std::make_unique<CJyCmd51>();
    c->m_nMode = uint8_t(mode);
    return c;
}

// Takes over the child; the caller's pointer is empty afterwards.
inline std::unique_ptr<CJyCommand> Wrapped(std::unique_ptr<CJyCommand> child, int condition, int state,
                                            const std::string& name)
{
    auto k = std::make_unique<CJyCmd4B>();
    k->m_nCondition = uint8_t(condition);
    k->m_nState = uint8_t(state);
    k->m_strName = name;
    k->SetChild(std::move(child));
    return k;
}

inline std::unique_ptr<CJyCommand> Named(std::unique_ptr<CJyCommand> c, const std::string& name)
{
    c->m_strName = name;
    return c;
}
