#pragma once
// The Jy-Pad keypad of a zone: up to three plates side by side (master, always
// there; numeric and function, optional), each at the left, centre or right,
// and one button per existing key whose icon is the key's value.
#include "model/CJyButton.h"
#include "model/KeypadLayouts.h"

#include <memory>
#include <string>
#include <vector>

class CJyPad : public CObject {
    DECLARE_DYNCREATE(CJyPad)
public:
    enum Plate { plateMaster = 0, plateFunction = 1, plateNumeric = 2 };
    static constexpr int kPlateWidth = 135;
    static constexpr int kPlateHeight = 262;
    static constexpr int kColumnPitch = 140;
    static constexpr int32_t kInfraredWindowImageId = 0x40000;
    static constexpr int kInfraredKey = 8;

    CJyPad();

    void Serialize(CArchive& ar) override;
    void CopyTo(CJyPad& destination) const;
    // Deletes every key; no plates, no infrared window, no name.
    void Reset();

    void SetPlates(int master, int function, int numeric, bool infrared);
    int GetPlateCount() const;
    // Position of the master (0), function (1) or numeric (2) plate; -1 absent.
    int GetPlatePosition(int plate) const;
    // Which plate stands at a position; -1 none.
    int FindPlateAtPosition(int position) const;
    bool HasInfraredWindow() const { return m_bInfrared; }
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }

    POINT GetKeyPlateOffset(int key) const;
    POINT GetKeyPosition(int key) const;

    CJyButton* FindKey(int key) const;
    CJyButton* AddKey(int key);
    void RemoveKey(int key);
    void DeleteAllKeys() { m_keys.clear(); }
    int GetKeyValue(int key) const;
    bool SetKeyValue(int key, int value);

    // The key under a point of the picture (picture pixels); -1.
    int HitTest(int x, int y) const;
    // The keypad picture: plate backgrounds, then every key dimmed.
    void Draw(CPainter& g) const;
    // The layout picture of the printed reports: every key of the present
    // plates from the tables, numbered key + 1.
    void DrawKeyNumbers(CPainter& g) const;

    const std::vector<std::unique_ptr<CJyButton>>& GetKeys() const { return m_keys; }

    // The plate a key belongs to (master, function, numeric); -1 for keys on no plate.
    static int GetKeyPlate(int key);

private:
    void RemoveKeyRange(int first, int last);

    std::vector<std::unique_ptr<CJyButton>> m_keys;
    int m_nMasterPos = -1;
    int m_nFunctionPos = -1;
    int m_nNumericPos = -1;
    std::string m_strName;
    bool m_bInfrared = false;
};

// Face image id of Jy-Pad keys 0-63; -1 outside.
int GetJyPadKeyImageId(int key);
// Offset of a plate position: (0, 0), (140, 0), (280, 0); (0, 0) for any other.
POINT GetJyPadPlateOffset(int position);
// The face rectangle of a key placed at (x, y); empty when the key has no face
// or the key-image gallery does not hold it.
RECT GetJyPadKeyRect(int key, int x, int y);
// A plate position read from a file: -1 absent or 0-2.
inline bool IsValidJyPadPlatePosition(int position) { return position >= -1 && position <= 2; }
