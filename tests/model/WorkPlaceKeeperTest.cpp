// The shared rule of where the user works across an undo or redo step, on a
// project of its own: each level comes back where the reloaded project
// still has it, and nothing below a level that did not.
#include "model/CButtonBag.h"
#include "model/CJyPZone.h"
#include "model/WorkPlaceKeeper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// Units, zones by number and key records; a step is a reload (Reload).
class Project : public WorkPlaceHost {
public:
    std::set<int> units{0, 1};
    int unit = 0;
    std::map<int, std::unique_ptr<CJyPZone>> zones;
    int element = -1;
    CButtonBag bag;
    const CButtonData* key = nullptr;
    bool elementAsked = false;

    // Zone `n` with source 1 on key 3, a list of virtual buttons for source
    // 9, Jy-Pads at 0xA and 0xB and a VEXA 3.1 at 0xC, and key 5's record.
    void AddZone(int n)
    {
        auto z = std::make_unique<CJyPZone>();
        z->m_nZoneNumber = n;
        z->SetSourceKey(1, 3);
        z->AddVirtualButtonList(9);
        z->AddKeypad(0xA, keypadModelJyPad);
        z->AddKeypad(0xB, keypadModelJyPad);
        z->AddKeypad(0xC, keypadModelVEXA3);
        z->SetVEXA3(std::make_unique<CVEXA3>());
        zones[n] = std::move(z);
        bag.FindOrAdd(n, 1, 0, 5);
    }
    // What a step leaves: every zone with its own choices forgotten, unit 0,
    // zone 0 (when there is one) and no key.
    void Reload()
    {
        std::map<int, std::unique_ptr<CJyPZone>> old;
        old.swap(zones);
        CButtonBag records;
        for (const auto& r : bag.Records()) records.FindOrAdd(r->m_nZone, r->m_nSource, r->m_nTier, r->m_nKey);
        bag.RemoveAll();
        for (const auto& [n, z] : old) AddZone(n);
        for (const auto& r : records.Records()) bag.FindOrAdd(r->m_nZone, r->m_nSource, r->m_nTier, r->m_nKey);
        unit = 0;
        element = zones.count(0) ? 0 : -1;
        key = nullptr;
    }

    int PlaceUnit() const override { return unit; }
    bool ReturnToUnit(int u) override
    {
        if (!units.count(u)) return false;
        unit = u;
        return true;
    }
    int PlaceElement() const override { return element; }
    bool ReturnToElement(int e) override
    {
        elementAsked = true;
        if (e != -1 && !zones.count(e)) return false;
        element = e;
        return true;
    }
    CJyPZone* PlaceZone() override
    {
        auto it = zones.find(element);
        return it == zones.end() ? nullptr : it->second.get();
    }
    const CButtonData* PlaceKey() const override { return key; }
    // A record, or a key of the zone's VEXA 3.1 that a click makes one for.
    bool HasKey(const KeyPlace& k) override
    {
        if (bag.Find(k.zone, k.source, k.tier, k.key)) return true;
        const CJyPZone* z = PlaceZone();
        return z && z->m_nZoneNumber == k.zone && z->GetVEXA3() && z->GetVEXA3()->HasKey(k.key);
    }
    void ReturnToKey(const KeyPlace* k) override { key = k ? bag.FindOrAdd(k->zone, k->source, k->tier, k->key) : nullptr; }
};

class PlaceRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n : {0, 2}) project.AddZone(n);
        // The user on unit 1, zone 2, source 1, Jy-Pad 0xB, VEXA 0xC, key 5.
        project.unit = 1;
        project.element = 2;
        CJyPZone& z = *project.zones[2];
        z.SetCurrentSource(1);
        z.GetVEXA3()->SetAddress(0xC);
        z.SelectKeypad(0xB, keypadTypeJyPad);
        project.key = project.bag.Find(2, 1, 0, 5);
        keeper.Remember();
        project.Reload();
    }

    Project project;
    WorkPlaceKeeper keeper{project};
};

TEST_F(PlaceRule, EveryLevelTheProjectStillHasComesBack)
{
    keeper.Return();
    EXPECT_EQ(project.unit, 1);
    EXPECT_EQ(project.element, 2);
    CJyPZone& z = *project.zones[2];
    EXPECT_EQ(z.GetCurrentSource(), 1);
    EXPECT_EQ(z.GetSelectedKeypadAddress(), 0xB);   // the VEXA's choice does not undo it
    EXPECT_EQ(z.GetVEXA3()->GetAddress(), 0xC);
    // The record of the reloaded project.
    EXPECT_EQ(project.key, project.bag.Find(2, 1, 0, 5));
    EXPECT_NE(project.key, nullptr);

    // Once: a second return finds nothing taken.
    project.Reload();
    keeper.Return();
    EXPECT_EQ(project.element, 0);
    EXPECT_EQ(project.key, nullptr);
}

TEST_F(PlaceRule, NothingComesBackBelowALevelThatIsGone)
{
    const struct {
        const char* gone;
        int unit, element;
        bool elementAsked;
    } cases[] = {
        {"unit", 0, 0, false},   // a zone of another unit is not the user's
        {"zone", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gone);
        Project p;
        for (int n : {0, 2}) p.AddZone(n);
        p.unit = 1;
        p.element = 2;
        p.key = p.bag.Find(2, 1, 0, 5);
        WorkPlaceKeeper k(p);
        k.Remember();
        if (std::string(c.gone) == "unit") p.units.erase(1);
        else p.zones.erase(2);
        p.Reload();
        k.Return();
        EXPECT_EQ(p.unit, c.unit);
        EXPECT_EQ(p.element, c.element);   // what the step left current
        EXPECT_EQ(p.elementAsked, c.elementAsked);
        EXPECT_EQ(p.key, nullptr);
    }
}

TEST_F(PlaceRule, ASourceOrKeypadTheZoneNoLongerHasStaysAsTheStepLeftIt)
{
    // Reloaded once more as a zone without source 1's key and Jy-Pad 0xB.
    Project p;
    p.AddZone(2);
    p.element = 2;
    p.zones[2]->SetCurrentSource(1);
    p.zones[2]->SelectKeypad(0xB, keypadTypeJyPad);
    p.key = p.bag.Find(2, 1, 0, 5);
    WorkPlaceKeeper k(p);
    k.Remember();
    p.Reload();
    p.zones[2]->SetSourceKey(1, -1);
    p.zones[2]->SetSourceKey(4, 6);
    p.zones[2]->RemoveKeypad(0xB);
    k.Return();
    EXPECT_EQ(p.zones[2]->GetCurrentSource(), 4);   // the zone's first
    EXPECT_NE(p.zones[2]->GetSelectedKeypadAddress(), 0xB);
    EXPECT_EQ(p.key, p.bag.Find(2, 1, 0, 5));       // the key is its record's

    // A source the zone has only as a list of virtual buttons comes back.
    p.zones[2]->SetCurrentSource(9);
    k.Remember();
    p.Reload();
    k.Return();
    EXPECT_EQ(p.zones[2]->GetCurrentSource(), 9);
}

// A record only the user's click made is in no step: the key comes back,
// its record made again, while the zone still has the key, and not after.
TEST_F(PlaceRule, AKeyNoStepHoldsComesBackWhileTheZoneHasIt)
{
    for (const bool vexaStays : {true, false}) {
        SCOPED_TRACE(vexaStays);
        Project p;
        p.AddZone(2);
        p.element = 2;
        p.key = p.bag.FindOrAdd(2, 1, 0, 0x4C);
        WorkPlaceKeeper k(p);
        k.Remember();
        p.Reload();
        ASSERT_TRUE(p.bag.Remove(p.bag.Find(2, 1, 0, 0x4C)));
        if (!vexaStays) p.zones[2]->SetVEXA3(nullptr);
        k.Return();
        const CButtonData* made = p.bag.Find(2, 1, 0, 0x4C);
        EXPECT_EQ(made != nullptr, vexaStays);
        EXPECT_EQ(p.key, made);
    }
}

TEST_F(PlaceRule, NoElementStaysNone)
{
    Project p;
    p.AddZone(0);
    p.element = -1;
    WorkPlaceKeeper k(p);
    k.Remember();
    p.Reload();
    k.Return();
    EXPECT_EQ(p.element, -1);
    EXPECT_EQ(p.key, nullptr);
}

} // namespace
