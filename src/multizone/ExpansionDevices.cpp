/*
 * Keeps the adapter list together with a selection and an RS-232 target. The selection is a raw
 * pointer into the list, so whatever removes devices from the list here also drops it. The target
 * is kept as plain type and address numbers, so it can outlast the device objects. The address
 * checks at the end work on the source records passed in and touch none of this state.
 */
#include "multizone/ExpansionDevices.h"

#include "model/CUpdateHint.h"
#include "multizone/AddressChecks.h"
#include "multizone/CQRV66Doc.h"

#include <algorithm>

CExpDevice* ExpansionDevices::Find(const DeviceList& devices, uint8_t type, uint8_t address)
{
    for (const auto& d : devices)
        if (d->m_nType == type && d->m_nAddress == address) return d.get();
    return nullptr;
}

void ExpansionDevices::Add()
{
    // Gathers the addresses 0 to 15 that no KDA-1.0 uses yet. With 0 and 2 taken the list starts
    // 1, 3, and the dialog opens on 1.
    Bytes candidates;
    for (int a = 0; a < 16; ++a)
        if (!Find(kKda10ProductCode, static_cast<uint8_t>(a))) candidates.push_back(static_cast<uint8_t>(a));
    if (candidates.empty()) {
        AfxMessageBox("The maximum number of units has been reached!", MB_OK);
        return;
    }
    int chosen = candidates.front();
    if (!Services::Dialogs().PickAddress("Expansion Device Setup", "Select the address of this KDA-1.0 unit.",
                                         candidates, chosen))
        return;
    // The dialog hands its answer back through chosen, so it is tested against the free list
    // again; a number outside the list adds nothing.
    if (std::find(candidates.begin(), candidates.end(), chosen) == candidates.end()) return;
    m_devices.push_back(std::make_unique<CExpDevice>(kKda10ProductCode, static_cast<uint8_t>(chosen)));
    m_doc.UpdateViews(HINT_STRUCTURE);
    m_doc.SetModifiedFlag(true);
}

void ExpansionDevices::Select(CExpDevice* device)
{
    m_selected = device;
    m_targetType = device ? device->m_nType : -1;
    m_targetAddress = device ? device->m_nAddress : -1;
}

// The target is compared by type and address, not by pointer. Pressing the target again sets both
// numbers to -1 while the device stays selected; a null press drops only the selection and leaves
// the target.
void ExpansionDevices::Press(CExpDevice* device)
{
    m_selected = device;
    if (!device) return;
    if (IsTarget(*device)) {
        m_targetType = -1;
        m_targetAddress = -1;
    } else {
        m_targetType = device->m_nType;
        m_targetAddress = device->m_nAddress;
    }
}

void ExpansionDevices::Forget()
{
    m_selected = nullptr;
    m_targetType = -1;
    m_targetAddress = -1;
}

void ExpansionDevices::Clear()
{
    m_devices.clear();
    Forget();
}

// Unlike Forget, this keeps the target numbers. The device objects themselves do not move, so
// pointers to them hold until the caller releases the returned list.
ExpansionDevices::DeviceList ExpansionDevices::Take()
{
    m_selected = nullptr;
    DeviceList out = std::move(m_devices);
    m_devices.clear();
    return out;
}

void ExpansionDevices::DeleteSelected()
{
    auto it = std::find_if(m_devices.begin(), m_devices.end(), [&](const auto& d) { return d.get() == m_selected; });
    if (!m_selected || it == m_devices.end()) return;
    m_devices.erase(it);
    // The erase has destroyed the device, so the pointer is dropped before the views are told to
    // update.
    Select(nullptr);
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateViews(HINT_ALL);
}

void ExpansionDevices::ValidateJukeboxAddresses(const SourceList& sources)
{
    if (JukeboxAddressesConflict(sources)) AfxMessageBox(kJukeboxConflictText, MB_OK);
}

void ExpansionDevices::ValidateTunerAddresses(const SourceList& sources)
{
    if (TunerAddressesConflict(sources)) AfxMessageBox(kTunerConflictText, MB_OK);
}

void ExpansionDevices::ValidateArcamAddresses(const SourceList& sources)
{
    if (ArcamAddressesConflict(sources)) AfxMessageBox(kArcamConflictText, MB_OK);
}

void ExpansionDevices::ValidateMusicServerAddresses(const SourceList& sources)
{
    if (MusicServerAddressesConflict(sources)) AfxMessageBox(kMusicServerConflictText, MB_OK);
}
