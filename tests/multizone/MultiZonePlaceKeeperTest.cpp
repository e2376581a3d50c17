// Where the user works comes back after an undo or redo step of a multi-zone
// project: the zone, its source and the key, where the step's state still has
// them.
#include "MultiZoneFixture.h"

namespace {

class PlaceKeeper : public MultiZoneFixture {
protected:
    // Zone 2 with source slot 1 on key 3 and a key record 10 under it;
    // that state is an undo step of its own.
    void SetUp() override
    {
        MultiZoneFixture::SetUp();
        doc = New("QRV-66 Project");
        ASSERT_NE(doc, nullptr);
        zone = doc->FindZone(2);
        ASSERT_NE(zone, nullptr);
        zone->SetSourceKey(1, 3);
        doc->m_buttonBag.FindOrAdd(2, 1, 0, 10);
        doc->SetModifiedFlag(true);
    }
    void WorkOnKey(int key)
    {
        doc->SetCurrentZone(2);
        doc->FindZone(2)->SetCurrentSource(1);
        doc->m_buttonBag.FindOrAdd(2, 1, 0, key);
        doc->SelectButtonData(2, 1, 0, key);
    }

    std::unique_ptr<CQRV66Doc> doc;
    CJyPZone* zone = nullptr;
};

TEST_F(PlaceKeeper, UndoAndRedoKeepTheZoneSourceAndKey)
{
    doc->m_buttonBag.FindOrAdd(2, 1, 0, 20);
    doc->SetModifiedFlag(true);   // a second step
    WorkOnKey(10);

    doc->OnEditUndo();
    EXPECT_EQ(doc->m_buttonBag.Find(2, 1, 0, 20), nullptr);   // the step was undone
    EXPECT_EQ(doc->GetCurrentZoneId(), 2);
    ASSERT_NE(doc->GetCurrentZone(), nullptr);
    EXPECT_EQ(doc->GetCurrentZone()->GetCurrentSource(), 1);
    ASSERT_NE(doc->GetCurrentButtonData(), nullptr);
    // The record of the restored state, not the one the step threw away.
    EXPECT_EQ(doc->GetCurrentButtonData(), doc->m_buttonBag.Find(2, 1, 0, 10));

    doc->OnEditRedo();
    EXPECT_NE(doc->m_buttonBag.Find(2, 1, 0, 20), nullptr);
    EXPECT_EQ(doc->GetCurrentZoneId(), 2);
    EXPECT_EQ(doc->GetCurrentButtonData(), doc->m_buttonBag.Find(2, 1, 0, 10));
}

TEST_F(PlaceKeeper, AKeyTheStepTakesAwayIsNoLongerCurrent)
{
    WorkOnKey(30);                 // a record made after the last step
    doc->SetModifiedFlag(true);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_buttonBag.Find(2, 1, 0, 30), nullptr);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
    EXPECT_EQ(doc->GetCurrentZoneId(), 2);   // the zone is still there
}

TEST_F(PlaceKeeper, NoZoneStaysNoZone)
{
    doc->m_buttonBag.FindOrAdd(2, 1, 0, 20);
    doc->SetModifiedFlag(true);
    doc->SetCurrentZone(-1);
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetCurrentZoneId(), -1);
    EXPECT_EQ(doc->GetCurrentButtonData(), nullptr);
}

} // namespace
