// The keys of the keypad a multi-zone edit mode shows: face, icon, position
// and the key under a point of the mode's own keypad, none without it, and
// which source's commands decide whether a key runs any.
#include "MultiZoneFixture.h"

#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "multizone/MultiZoneKeypadKeys.h"

namespace {

// Zone 0 with a Jy-Pad (master plate only), source slot 2 on key 1; the
// zone's current source is 0.
class KeypadKeys : public MultiZoneFixture {
protected:
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        ASSERT_NE(doc, nullptr);
        zone = doc->FindZone(0);
        zone->SetJyPad(std::make_unique<CJyPad>());
        zone->GetJyPad()->SetPlates(0, -1, -1, false);
        zone->SetSourceKey(0, 0);
        zone->SetSourceKey(2, 1);
        doc->SetCurrentZone(0);
        zone->SetCurrentSource(0);
        doc->m_nEditMode = keypadTypeJyPad;
    }
    void Put(int source, int key)
    {
        std::unique_ptr<CJyCommand> cmd = Delay();
        ASSERT_TRUE(doc->PlaceCommandOnKey(0, source, doc->m_nCurrentTier, key, cmd));
    }

    std::unique_ptr<CQRV66Doc> doc;
    CJyPZone* zone = nullptr;
};

TEST_F(KeypadKeys, TheShownJyPadAnswersForItsKeysOnly)
{
    MultiZoneKeypadKeys keys(*doc);
    zone->GetJyPad()->SetKeyValue(5, 0x10020);
    EXPECT_EQ(keys.KeyFace(*zone, 5), GetJyPadKeyImageId(5));
    EXPECT_EQ(keys.KeyIcon(*zone, 5), 0x10020);
    const POINT at = keys.KeyPosition(*zone, 5);
    EXPECT_EQ(at.x, zone->GetJyPad()->GetKeyPosition(5).x);
    EXPECT_EQ(at.y, zone->GetJyPad()->GetKeyPosition(5).y);
    EXPECT_EQ(keys.KeyAt(*zone, -50, -50), -1);
    EXPECT_EQ(keys.KeyFace(*zone, 200), -1);   // no such key on the plates
}

TEST_F(KeypadKeys, AModeWithoutItsKeypadShowsNoKeys)
{
    MultiZoneKeypadKeys keys(*doc);
    const POINT at = zone->GetJyPad()->GetKeyPosition(5);
    for (int mode : {int(keypadTypeDLVP), int(keypadTypeVEXA3), 1}) {
        SCOPED_TRACE(mode);
        doc->m_nEditMode = mode;   // the zone has only a Jy-Pad
        EXPECT_EQ(keys.KeyFace(*zone, 5), -1);
        EXPECT_EQ(keys.KeyIcon(*zone, 5), -1);
        EXPECT_EQ(keys.KeyAt(*zone, at.x + 2, at.y + 2), -1);
    }
}

TEST_F(KeypadKeys, ASourceKeyIsJudgedByTheSourceItSelects)
{
    MultiZoneKeypadKeys keys(*doc);
    EXPECT_FALSE(keys.HasCommands(*zone, 5));
    Put(0, 5);                                     // the current source's bank
    EXPECT_TRUE(keys.HasCommands(*zone, 5));
    EXPECT_FALSE(keys.HasCommands(*zone, 5, 2));   // asked for another source

    // Key 1 selects slot 2: its commands are those of bank 2, whatever is current.
    Put(0, 1);
    EXPECT_FALSE(keys.HasCommands(*zone, 1));
    Put(2, 1);
    EXPECT_TRUE(keys.HasCommands(*zone, 1));

    // On another tier the same keys run nothing.
    doc->m_nCurrentTier = 1;
    EXPECT_FALSE(keys.HasCommands(*zone, 5));
}

} // namespace
