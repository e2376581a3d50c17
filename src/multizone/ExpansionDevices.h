#pragma once
// The expansion devices of a multi-zone project (KDA-1.0 adapters on the
// expansion bus) and the address checks of the sources reached through them.
#include "model/CExpDevice.h"
#include "multizone/AddressChecks.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQRV66Doc;

// Keeps the project's device list, the device selected in the project tree
// and the RS-232 target (the type and address RS-232 commands are sent to).
class ExpansionDevices {
public:
    using DeviceList = std::vector<std::unique_ptr<CExpDevice>>;

    explicit ExpansionDevices(CQRV66Doc& doc) : m_doc(doc) {}
    ExpansionDevices(const ExpansionDevices&) = delete;
    ExpansionDevices& operator=(const ExpansionDevices&) = delete;

    static CExpDevice* Find(const DeviceList& devices, uint8_t type, uint8_t address);
    CExpDevice* Find(uint8_t type, uint8_t address) const { return Find(m_devices, type, address); }
    const DeviceList& Devices() const { return m_devices; }
    DeviceList& Devices() { return m_devices; }
    CExpDevice* Selected() const { return m_selected; }
    // -1 when RS-232 commands go to no expansion device.
    int TargetType() const { return m_targetType; }
    int TargetAddress() const { return m_targetAddress; }
    bool IsTarget(const CExpDevice& d) const { return d.m_nType == m_targetType && d.m_nAddress == m_targetAddress; }

    // A KDA-1.0 at an address the user picks among the free ones.
    void Add();
    // The device becomes the RS-232 target; null clears it.
    void Select(CExpDevice* device);
    // A press on the device's tree item: it is selected, and becomes the
    // target, or gives the target up when it already was.
    void Press(CExpDevice* device);
    void DeleteSelected();

    // The selection only (the list is read again, or goes with the project).
    void ForgetSelection() { m_selected = nullptr; }
    // The selection and the target.
    void Forget();
    // The list as well: an empty project.
    void Clear();
    // The list, handed over for a later release; the selection goes with it.
    DeviceList Take();

    // Each warns when the source records conflict; nothing is changed.
    static void ValidateJukeboxAddresses(const SourceList& sources);
    static void ValidateTunerAddresses(const SourceList& sources);
    static void ValidateArcamAddresses(const SourceList& sources);
    static void ValidateMusicServerAddresses(const SourceList& sources);

private:
    CQRV66Doc& m_doc;
    DeviceList m_devices;
    CExpDevice* m_selected = nullptr;
    int m_targetType = -1;
    int m_targetAddress = -1;
};
