/*
 * Builds the keypad's buttons from a plate layout and keeps them in step with it. SetPlates
 * decides which key ranges exist and calls AddKey, which creates a button or refreshes the
 * existing one, so values survive a move of a plate. A key's value lives only in its button's
 * m_nIconImageId. Serialize therefore stores the name, the layout and 64 values, and on reading
 * lets SetPlates make the buttons before it fills the values in. HitTest and DrawKeyNumbers work
 * from the tables, Draw from the buttons.
 */
#include "model/CJyPad.h"

#include "model/Galleries.h"
#include "model/KeyDrawing.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CJyPad, CObject)

int GetJyPadKeyImageId(int key) { return key >= 0 && key < 64 ? g_jyPadKeyImageIds[key] : -1; }

POINT GetJyPadPlateOffset(int position)
{
    if (position >= 0 && position <= 2) return {position * CJyPad::kColumnPitch, 0};
    return {};
}

CJyPad::CJyPad() { Reset(); }

void CJyPad::Reset()
{
    m_keys.clear();
    m_nMasterPos = m_nFunctionPos = m_nNumericPos = -1;
    m_bInfrared = false;
    m_strName.clear();
}

// Keys 13 to 15 and those from 46 up lie on no plate; GetKeyPosition relies on the -1 to keep them
// from the position table.
int CJyPad::GetKeyPlate(int key)
{
    if (key >= 0 && key <= 12) return plateMaster;
    if (key >= 16 && key <= 31) return plateNumeric;
    if (key >= 32 && key <= 45) return plateFunction;
    return -1;
}

int CJyPad::GetPlateCount() const
{
    return (m_nMasterPos != -1) + (m_nFunctionPos != -1) + (m_nNumericPos != -1);
}

int CJyPad::GetPlatePosition(int plate) const
{
    switch (plate) {
    case plateMaster: return m_nMasterPos;
    case plateFunction: return m_nFunctionPos;
    case plateNumeric: return m_nNumericPos;
    default: return -1;
    }
}

int CJyPad::FindPlateAtPosition(int position) const
{
    // An absent plate holds -1 as its position, so without this test a search for -1 would find
    // it.
    if (position < 0) return -1;
    for (int plate = 0; plate < 3; ++plate)
        if (GetPlatePosition(plate) == position) return plate;
    return -1;
}

POINT CJyPad::GetKeyPlateOffset(int key) const
{
    int plate = GetKeyPlate(key);
    // A key of an absent plate gets (0, 0), which is what GetJyPadPlateOffset answers for position
    // -1.
    return plate < 0 ? POINT{} : GetJyPadPlateOffset(GetPlatePosition(plate));
}

POINT CJyPad::GetKeyPosition(int key) const
{
    if (GetKeyPlate(key) < 0) return {};
    POINT offset = GetKeyPlateOffset(key);
    // With the numeric plate at position 2, key 16 lies at 280 plus its table x.
    return {offset.x + g_jyPadKeyPositions[key].x, offset.y + g_jyPadKeyPositions[key].y};
}

CJyButton* CJyPad::FindKey(int key) const
{
    for (const auto& b : m_keys)
        if (b->m_nKeyNumber == key) return b.get();
    return nullptr;
}

CJyButton* CJyPad::AddKey(int key)
{
    if (key < 0 || key >= 64) return nullptr;
    CJyButton* b = FindKey(key);
    // An existing button is reused with its icon untouched, so adding a key twice neither
    // duplicates it nor loses its value.
    if (!b) {
        m_keys.push_back(std::make_unique<CJyButton>());
        b = m_keys.back().get();
    }
    b->m_nFaceImageId = (key == kInfraredKey && m_bInfrared) ? kInfraredWindowImageId : g_jyPadKeyImageIds[key];
    POINT p = GetKeyPosition(key);
    b->m_nX = p.x;
    b->m_nY = p.y;
    b->m_nKeyNumber = key;
    return b;
}

void CJyPad::RemoveKey(int key)
{
    auto it = std::find_if(m_keys.begin(), m_keys.end(), [key](const auto& b) { return b->m_nKeyNumber == key; });
    if (it != m_keys.end()) m_keys.erase(it);
}

void CJyPad::RemoveKeyRange(int first, int last)
{
    std::erase_if(m_keys, [&](const auto& b) { return b->m_nKeyNumber >= first && b->m_nKeyNumber <= last; });
}

int CJyPad::GetKeyValue(int key) const
{
    CJyButton* b = FindKey(key);
    return b ? b->m_nIconImageId : -1;
}

bool CJyPad::SetKeyValue(int key, int value)
{
    CJyButton* b = FindKey(key);
    if (!b) return false;
    b->m_nIconImageId = value;
    return true;
}

void CJyPad::SetPlates(int master, int function, int numeric, bool infrared)
{
    // Looks at the old positions, so it must run before they are overwritten. Only a plate that
    // goes away loses its keys and their values.
    if (function < 0 && m_nFunctionPos >= 0) RemoveKeyRange(32, 45);
    if (numeric < 0 && m_nNumericPos >= 0) RemoveKeyRange(16, 31);
    // AddKey reads the flag and the positions to choose the face and the place, so they must be
    // set before the loops.
    m_bInfrared = infrared;
    m_nMasterPos = master;
    m_nFunctionPos = function;
    m_nNumericPos = numeric;
    for (int k = 0; k <= 12; ++k) AddKey(k);
    if (function >= 0)
        for (int k = 32; k <= 45; ++k) AddKey(k);
    if (numeric >= 0)
        for (int k = 16; k <= 31; ++k) AddKey(k);
    // The window takes the place of this key, so a value left from before is cleared.
    if (infrared) SetKeyValue(kInfraredKey, -1);
}

void CJyPad::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint8_t(1) << m_strName;
        ar.WriteBOOL(m_bInfrared);
        ar << static_cast<int32_t>(m_nMasterPos) << static_cast<int32_t>(m_nFunctionPos)
           << static_cast<int32_t>(m_nNumericPos);
        // Writes 64 values whatever the layout, -1 for a key without a button, so the reader needs
        // no count.
        for (int k = 0; k < 64; ++k) ar << static_cast<int32_t>(GetKeyValue(k));
        return;
    }
    if (ar.ReadByte() != 1) ar.ThrowFormat("Jy-Pad version");
    ar >> m_strName;
    bool infrared = ar.ReadBOOL();
    int32_t master = ar.ReadInt();
    int32_t function = ar.ReadInt();
    int32_t numeric = ar.ReadInt();
    if (!IsValidJyPadPlatePosition(master) || !IsValidJyPadPlatePosition(function) ||
        !IsValidJyPadPlatePosition(numeric))
        ar.ThrowFormat("Jy-Pad plate position out of range");
    if (master != -1) SetPlates(master, function, numeric, infrared);
    // The value is read even when the key has no button and SetKeyValue drops it; otherwise the
    // archive would stop short of the record's end.
    for (int k = 0; k < 64; ++k) SetKeyValue(k, ar.ReadInt());
}

void CJyPad::CopyTo(CJyPad& destination) const
{
    // Copying onto itself would clear m_keys before the loop could read it.
    if (&destination == this) return;
    destination.m_keys.clear();
    for (const auto& b : m_keys) {
        auto copy = std::make_unique<CJyButton>();
        b->CopyTo(*copy);
        destination.m_keys.push_back(std::move(copy));
    }
    destination.m_nMasterPos = m_nMasterPos;
    destination.m_nFunctionPos = m_nFunctionPos;
    destination.m_nNumericPos = m_nNumericPos;
    destination.m_bInfrared = m_bInfrared;
    destination.m_strName = m_strName;
}

RECT GetJyPadKeyRect(int key, int x, int y)
{
    return GetGalleryImageRect(g_keypadGallery, GetJyPadKeyImageId(key), x, y);
}

namespace {
// Keys of a plate in ascending order.
void PlateKeys(int plate, int& first, int& last)
{
    // These ranges must agree with GetKeyPlate and SetPlates. A plate of -1 would fall into the
    // default, so callers rule it out first.
    switch (plate) {
    case CJyPad::plateMaster: first = 0; last = 12; break;
    case CJyPad::plateNumeric: first = 16; last = 31; break;
    default: first = 32; last = 45; break;
    }
}
} // namespace

int CJyPad::HitTest(int x, int y) const
{
    if (y < 0 || y >= kPlateHeight) return -1;
    int column;
    // Pixels 135 to 139 belong to no column. For x = 300 the column is 2 and its plate starts at
    // 280.
    if (x >= 0 && x < kPlateWidth) column = 0;
    else if (x >= 140 && x < 280) column = 1;
    else if (x >= 280 && x < 420) column = 2;
    else return -1;
    int plate = FindPlateAtPosition(column);
    if (plate < 0) return -1;
    POINT offset = GetJyPadPlateOffset(column);
    int first, last;
    PlateKeys(plate, first, last);
    // Tests the table positions and not m_keys, so a key of a present plate is found even without
    // a button. Where faces overlap, the lowest number wins.
    for (int key = first; key <= last; ++key) {
        if (key == kInfraredKey && m_bInfrared) continue;
        const POINT& p = g_jyPadKeyPositions[key];
        if (GetJyPadKeyRect(key, offset.x + p.x, offset.y + p.y).Contains(x, y)) return key;
    }
    return -1;
}

void CJyPad::Draw(CPainter& g) const
{
    CImageAttributes dim;
    SetDimMatrix(dim, 0.8f);
    if (const CBtnGalleryImage* bg = g_keypadGallery.FindImage(0)) {
        for (int plate = 0; plate < 3; ++plate) {
            int position = GetPlatePosition(plate);
            if (position == -1) continue;
            POINT offset = GetJyPadPlateOffset(position);
            bg->Draw(g, offset.x, offset.y, nullptr);
        }
    }
    // AddKey has already put the plate offset into each button's position, so none is added here.
    for (const auto& key : m_keys) key->Draw(g_keypadGallery, g, 0, 0, &dim);
}

void CJyPad::DrawKeyNumbers(CPainter& g) const
{
    CImageAttributes dim;
    SetDimMatrix(dim, 0.8f);
    const CBtnGalleryImage* bg = g_keypadGallery.FindImage(0);
    for (int plate : {plateMaster, plateNumeric, plateFunction}) {
        int position = GetPlatePosition(plate);
        if (position == -1) continue;
        POINT offset = GetJyPadPlateOffset(position);
        if (bg) bg->Draw(g, offset.x, offset.y, nullptr);
        int first, last;
        PlateKeys(plate, first, last);
        for (int key = first; key <= last; ++key) {
            int x = offset.x + g_jyPadKeyPositions[key].x;
            int y = offset.y + g_jyPadKeyPositions[key].y;
            if (key == kInfraredKey && m_bInfrared)
                DrawButtonImages(g_keypadGallery, g, kInfraredWindowImageId, -1, x, y, &dim);
            else
                DrawNumberedKeyImage(g_keypadGallery, g, g_jyPadKeyImageIds[key], key, x, y, &dim);
        }
    }
}
