#pragma once
// One zone (room) of a keypad-controller or multi-zone project: its settings,
// its keypads on the bus, at most one picture of each graphic keypad model and
// the virtual button lists of its sources. The key macros live in the
// document's key bag under the zone's number.
#include "model/CDLVP.h"
#include "model/CJyPad.h"
#include "model/CVEXA3.h"
#include "model/KeypadRecord.h"
#include "model/VirtualButtonList.h"
#include "platform/doc/TreeBuilder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Which graphic keypad an operation addresses (also the documents' edit modes
// of the keypad views). Jy-Pad and DLVP share the mute key, the power-off key
// and the key values: the zone's Jy-Pad when it has one, else its DLVP.
enum KeypadType : int {
    keypadTypeJyPad = 6,
    keypadTypeDLVP = 13,
    keypadTypeVEXA3 = 15,
};

class CJyPZone : public CObject {
    DECLARE_DYNCREATE(CJyPZone)
public:
    static constexpr int kSourceSlots = 8;
    static constexpr int kSourceIds = 24;

    CJyPZone();
    ~CJyPZone() override;
    CJyPZone(const CJyPZone&) = delete;
    CJyPZone& operator=(const CJyPZone&) = delete;

    void Serialize(CArchive& ar) override;

    // Life.
    void Reset();
    void ClearContents();
    void CopyTo(CJyPZone& destination) const;
    bool IsSetUp() const;

    // Sources.
    int GetSourceKey(int slot) const;
    void SetSourceKey(int slot, int key);
    int FindSourceOfKey(int key) const;
    uint8_t FindUnusedSourceKey() const;
    int CountAssignedSources() const;
    void RemoveSource(int slot);
    int GetCurrentSource();
    void SetCurrentSource(int id) { m_nCurrentSource = id; }
    void SelectFirstSource();
    int CountSources() const;
    uint8_t GetSourceIdAt(int index) const;
    bool IsSourceUsed(int id) const;

    // Keypads.
    KeypadRecord* FindKeypad(int address) const;
    // Adds a record (no check for an existing address).
    KeypadRecord* AddKeypad(int address, int model);
    void RemoveKeypad(int address);
    void RemoveKeypadsOfModel(int model);
    int CountKeypadsOfModel(int model) const;
    int FindKeypadAddressOfModel(int model) const;
    // Addresses of that model (0: every keypad), ascending, "%X" joined by ", ".
    std::string GetKeypadAddressList(int model) const;
    int GetGraphicKeypadModel() const;
    int GetCurrentKeypadAddress(int type);
    void SelectKeypad(int address, int type);

    // Keys of the keypad pictures.
    int GetKeyValue(int key, int type) const;
    void SetKeyValue(int key, int value, int type);
    void ClearKeyValue(int key, int type);
    void SwapKeys(int keyA, int keyB, int type);
    void SetMuteKey(int type, int key);
    int GetMuteKey(int type) const;
    void SetPowerOffKey(int type, int key);
    int GetPowerOffKey(int type) const;
    bool IsMuteKey(int key) const { return key == m_nMuteKey || key == m_nVexaMuteKey; }
    bool IsPowerOffKey(int key) const { return key == m_nPowerOffKey || key == m_nVexaPowerOffKey; }

    // Virtual button lists.
    VirtualButtonList* FindVirtualButtonList(int id) const;
    int FindVirtualButtonListIndex(int id) const;
    void AddVirtualButtonList(int id);
    void EnsureVirtualButtonLists();
    void RemoveVirtualButtonList(int id);
    void ClearVirtualButtons(int id);
    int GetVirtualButtonCount(int id) const;
    bool HasVirtualButtonName(int id, const std::string& name) const;
    void AddVirtualButton(int id, uint8_t commandId, const std::string& name);
    void RenameVirtualButton(int id, uint8_t commandId, const std::string& name);
    std::string GetVirtualButtonName(int id, uint8_t commandId) const;

    // Keypad pictures (owned; null when the zone has none).
    CJyPad* GetJyPad() const { return m_pJyPad.get(); }
    CDLVP* GetDLVP() const { return m_pDLVP.get(); }
    CVEXA3* GetVEXA3() const { return m_pVEXA3.get(); }
    void SetJyPad(std::unique_ptr<CJyPad> p) { m_pJyPad = std::move(p); }
    void SetDLVP(std::unique_ptr<CDLVP> p) { m_pDLVP = std::move(p); }
    void SetVEXA3(std::unique_ptr<CVEXA3> p) { m_pVEXA3 = std::move(p); }

    const std::vector<std::unique_ptr<KeypadRecord>>& GetKeypads() const { return m_keypads; }
    const std::vector<std::unique_ptr<VirtualButtonList>>& GetVirtualButtonLists() const { return m_lists; }

    int GetSelectedKeypadAddress() const { return m_nSelectedKeypad; }

    // Settings, read and written directly by the documents and setup pages.
    int m_nZoneNumber = -1;
    bool m_bInitiatesWholeHouse = true;
    bool m_bPreampMuting = true;
    bool m_bIgnoresWholeHouse = false;
    uint8_t m_nBacklight = 255;        // 0 never on, 1-254 seconds, 255 never off
    std::string m_strName;

private:
    std::vector<std::unique_ptr<KeypadRecord>> m_keypads;
    std::vector<std::unique_ptr<VirtualButtonList>> m_lists;
    std::unique_ptr<CJyPad> m_pJyPad;
    std::unique_ptr<CDLVP> m_pDLVP;
    std::unique_ptr<CVEXA3> m_pVEXA3;
    int m_nSelectedKeypad = -1;
    int32_t m_sourceKeys[kSourceSlots];
    int m_nCurrentSource = -1;
    int32_t m_nMuteKey = -1;
    int32_t m_nVexaMuteKey = -1;
    int32_t m_nPowerOffKey = -1;
    int32_t m_nVexaPowerOffKey = -1;
};

// The zones of a project (or of one controller unit), each with its number.
using ZoneList = std::vector<std::unique_ptr<CJyPZone>>;
// The zone of that number, or null.
CJyPZone* FindZoneByNumber(const ZoneList& zones, int zoneNumber);
// The zone of the list whose tree item that is, or null: an item's data
// counts only while it names a zone of the list (the item may be older
// than an undo, or of another project).
CJyPZone* ZoneOfTreeItem(const ZoneList& zones, const TreeBuilder* tree, HTREEITEM item);
// `count` empty zones numbered 0 to count - 1: those of a new project.
ZoneList MakeNumberedZones(int count);
// `count` zones in their stored form in place of those the list held. The
// caller has bounded the count.
void ReadZoneList(CArchive& ar, uint32_t count, ZoneList& zones);
