#pragma once
// A keypad-controller project made as File New makes it, with every service
// faked, and the helpers the tests of its file, image and keys share.
#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "keypadctl/KeypadZones.h"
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

class KeypadFixture : public FamilyFixture<CJyPDoc> {
protected:
    KeypadFixture() : FamilyFixture("Jy Pad Project", "p.jtp", RegisterKeypadControllerTemplate) {}

    // A document that has read these bytes; what was shown before is cleared.
    std::unique_ptr<CJyPDoc> Load(const Bytes& bytes, bool* oldFormat = nullptr)
    {
        services.messages.shown.clear();
        return FamilyFixture::Load(bytes, oldFormat);
    }

    // Zone z with a Jy-Pad of the master plate only (keys 0-11) and keypad 1.
    static CJyPZone& PadZone(CJyPDoc& doc, int z) { return ::PadZone(doc, z); }
};
