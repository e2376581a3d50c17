#pragma once
// The QRV-88 document: the QRV-66's logic with eight sources, of which the
// first two are built-in tuners, and the tuner region.
#include "multizone/CQRV66Doc.h"

class CQRV88Doc : public CQRV66Doc {
    DECLARE_DYNCREATE(CQRV88Doc)
public:
    CQRV88Doc();
    // ---- Placement rules ------------------------------------------------------
    PlacementModel GetPlacementModel() const override;
    void Serialize(CArchive& ar) override;
    // The multi-zone new project, its two tuner sources filled from the key-image gallery.
    void MakeNewProject() override;
    void UpgradeOldProject(int loadedVersion) override;
    // Slots 0 and 1 are the built-in tuners: only their custom names change.
    void FillSourceAssignments(SourceAssignments& page) override;
    void ApplySourceAssignments(std::vector<SourceRecord> rows) override;
    const SetupWindowModel& GetSetupWindowModel() const override;
    CView* OpenBaseSetup() override;
    CView* OpenZoneSetup() override;

    void OnTunerRegionNorthAmerica() { SetTunerRegion(0); }
    void OnTunerRegionEurope() { SetTunerRegion(1); }
    bool OnUpdateTunerRegionNorthAmerica() const { return m_nTunerRegion == 0; }   // check mark
    bool OnUpdateTunerRegionEurope() const { return m_nTunerRegion == 1; }

    // 0 North America, 1 Europe. The setter takes the value as a file
    // brings it; the menu commands also rename the tuners.
    uint8_t GetTunerRegion() const { return m_nTunerRegion; }
    void SetTunerRegionValue(uint8_t region) { m_nTunerRegion = region; }

    // ---- Compile, catalogue, events, routing ------------------------------------
    bool CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount) override;
    void RemoveOrphanButtons() override;
    void BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands) override;
    void NameBuiltInCommand(CJyCommand* cmd) override;
    void PlaceDefaultAVRouting(int zoneId) override;
    void RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource) override;

    int FirstIrOutputSource() const override { return 2; }

protected:
    // The built-in tuners have no per-source system events.
    bool SweepOrphanButtons() override { return SweepKeyRecords(2); }

private:
    void BuildTunerRegionCommands();
    void SetTunerRegion(uint8_t region);
    void SetTunerDescriptions();
    void RenumberTunerPresets();

    uint8_t m_nTunerRegion = 0;
};
