#pragma once
// The expansion devices of a multi-zone project (KDA-1.0 adapters on the
// expansion bus) and the address checks of the sources reached through them.
#include "model/CExpDevice.h"
#include "multizone/AddressChecks.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQRV66Doc;

class ExpansionDevices {
public:
    using DeviceList = std::vector<std::unique_ptr<CExpDevice>>;

    explicit ExpansionDevices(CQRV66Doc& doc) : m_doc(doc) {}

    static CExpDevice* Find(const DeviceList& devices, uint8_t type, uint8_t address);
    // A KDA-1.0 at an address the user picks among the free ones.
    void Add();
    // The device becomes the RS-232 target; null clears it.
    void Select(CExpDevice* device);
    void DeleteSelected();

    // Each warns when the source records conflict; nothing is changed.
    static void ValidateJukeboxAddresses(const SourceList& sources);
    static void ValidateTunerAddresses(const SourceList& sources);
    static void ValidateArcamAddresses(const SourceList& sources);
    static void ValidateMusicServerAddresses(const SourceList& sources);

private:
    CQRV66Doc& m_doc;
};
