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
#include "support/FamilyProject.h"
#include "support/KeyMacros.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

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

class AdapterFixture : public FamilyFixture<CIRRS232Doc> {
protected:
    AdapterFixture() : FamilyFixture("ZI-DE232 Project", "a.jtp", RegisterAdapterTemplate) {}
    static std::unique_ptr<CIRRS232Doc> Create() { return CreateDocument<CIRRS232Doc>("ZI-DE232 Project"); }

    ScriptedAdapterHost host;
};
