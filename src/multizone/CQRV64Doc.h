#pragma once
// The QRV-64 document: the QRV-66's logic with audio-only routing, its own
// setup pages and a flag byte of its own in the file.
#include "multizone/CQRV66Doc.h"

class CQRV64Doc : public CQRV66Doc {
    DECLARE_DYNCREATE(CQRV64Doc)
public:
    CQRV64Doc();
    // ---- Placement rules ------------------------------------------------------
    PlacementModel GetPlacementModel() const override;
    void Serialize(CArchive& ar) override;
    void FillSourceAssignments(SourceAssignments& page) override;
    void ApplySourceAssignments(std::vector<SourceRecord> rows) override;
    const SetupWindowModel& GetSetupWindowModel() const override;
    CView* OpenBaseSetup() override;
    CView* OpenZoneSetup() override;

    // Only a file brings a value; new projects start with 0.
    uint8_t GetQRV64Flag() const { return m_nQRV64Flag; }
    void SetQRV64Flag(uint8_t flag) { m_nQRV64Flag = flag; }

    // ---- Compile, catalogue, routing ------------------------------------------
    bool CompileProject(Bytes& image, uint32_t base, bool shareIdentical, int* uniqueCount) override;
    void BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands) override;
    void NameBuiltInCommand(CJyCommand* cmd) override;
    void PlaceDefaultAVRouting(int zoneId) override;
    void RemapRoutingCommand(CJyCommand* cmd, int oldZone, int newZone, int oldSource, int newSource) override;

private:
    uint8_t m_nQRV64Flag = 0;
};
