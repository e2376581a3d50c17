// The keypad picture of a multi-zone project: drawing the current zone's
// keypad with its marks, finding and selecting the key under a point, and
// the key icons the gallery offers for the current key.
#include "model/CBtnGalleryImage.h"
#include "model/Galleries.h"
#include "model/KeypadPictureDrawing.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/MultiZoneKeypadKeys.h"
#include "platform/gfx/Painter.h"

namespace {

// A source's row in the VEXA panel stands for key 0x30 plus the source id: source 2 is key 0x32.
constexpr int kSelectKeyBase = 0x30;
// The upper 16 bits of an image id are its group, so this face belongs to group 1 and kPlainFace
// to group 2.
constexpr int32_t kSourceFace = 0x10000;
constexpr int32_t kPlainFace = 0x20000;
// Images of a group with a lower index are not offered as icons in the gallery.
constexpr int kFirstIconIndex = 16;
constexpr int kDefaultThumb = 24;

constexpr ARGB kPanelText = 0xFF3C3C3C;
constexpr ARGB kPanelRed = 0xFFFF0000;
constexpr ARGB kPanelBlue = 0xFF0000FF;
constexpr ARGB kPanelWhite = 0xFFFFFFFF;

void DrawBackground(CPainter& g, int32_t id)
{
    // An id the gallery does not know draws nothing, and the keys are then drawn without a
    // background.
    if (const CBtnGalleryImage* bg = g_keypadGallery.FindImage(static_cast<uint32_t>(id))) bg->Draw(g, 0, 0, nullptr);
}

} // namespace

// ---- Drawing ---------------------------------------------------------------------------------

void CQRV66Doc::DrawKeypad(CPainter* painter, CView* view)
{
    if (!painter) return;
    switch (m_nEditMode) {
    case keypadTypeJyPad: DrawJyPad(*painter, view); break;
    case keypadTypeDLVP: DrawDLVP(*painter, view); break;
    case keypadTypeVEXA3: DrawVEXA3(*painter, view); break;
    default: break;
    }
}

void CQRV66Doc::DrawJyPad(CPainter& g, CView* view)
{
    CJyPZone* zone = GetCurrentZone();
    CJyPad* pad = zone ? zone->GetJyPad() : nullptr;
    if (!pad) return;
    const CButtonGallery& gallery = g_keypadGallery;
    DrawJyPadPlates(g, *pad);
    // Redraws a key over its earlier picture with a mark. Keys the pad does not have are skipped,
    // so a stale key number does no harm.
    auto marked = [&](int key, KeyMark mark, int source) {
        CJyButton* button = pad->FindKey(key);
        if (!button) return;
        CImageAttributes a;
        SetKeyMark(a, mark, MultiZoneKeypadKeys(*this).HasCommands(*zone, key, source));
        button->Draw(gallery, g, 0, 0, &a);
    };
    // First pass: keys with commands on the current tier are drawn plainly, the others with the
    // mark for empty keys. The marks below are painted over this pass, so it has to come first.
    for (const auto& button : pad->GetKeys()) {
        if (MultiZoneKeypadKeys(*this).HasCommands(*zone, button->m_nKeyNumber)) {
            button->Draw(gallery, g, 0, 0, nullptr);
            continue;
        }
        CImageAttributes dim;
        SetKeyMark(dim, KeyMark::empty, false);
        button->Draw(gallery, g, 0, 0, &dim);
    }
    const int source = zone->GetCurrentSource();
    for (int key : {zone->GetMuteKey(keypadTypeJyPad), zone->GetPowerOffKey(keypadTypeJyPad)})
        if (key != -1) marked(key, KeyMark::muteOrPowerOff, source);
    // Passing -1 makes HasCommands look at the source this key selects.
    if (source >= 0)
        if (int key = zone->GetSourceKey(source); key != -1) marked(key, KeyMark::currentSource, -1);
    // Drawn last so that the current key's mark wins when it is also the mute, power-off or source
    // key. The zone test keeps a record of another zone from marking a key here.
    if (CButtonData* cur = m_pCurrentButtonData; cur && cur->m_nZone == zone->m_nZoneNumber)
        marked(cur->m_nKey, KeyMark::currentKey, -1);

    DrawJyPadDrag(g, *pad, GetDragFeedbackOf(view));
}

namespace {

// The DLVP and the VEXA 3.1 share their drawing: fixed layouts of keys.
template <class Pad>
void DrawLayoutKeys(CQRV66Doc& doc, CJyPZone& zone, const Pad& pad, int type, bool sourceMark, CPainter& g,
                    CView* view)
{
    const CButtonGallery& gallery = g_keypadGallery;
    const int source = zone.GetCurrentSource();
    // Same layering as the Jy-Pad: all keys first, then mute and power-off, then the current
    // source, then the current key. A negative code is a position without a key.
    for (int i = 0; i < pad.GetKeyCount(); ++i) {
        const int key = pad.GetKeyCodeAt(i);
        if (key < 0) continue;
        // The VEXA's keys run the banks of the panel's current source.
        const bool has = MultiZoneKeypadKeys(doc).HasCommands(zone, key, sourceMark ? -1 : source);
        CImageAttributes dim;
        SetKeyMark(dim, KeyMark::empty, false);
        pad.DrawKey(key, gallery, g, has ? nullptr : &dim);
    }
    auto marked = [&](int key, KeyMark mark, int keySource) {
        // Unset mute, power-off and source keys arrive as -1 and are dropped here, so the callers
        // below need no test of their own.
        if (key < 0 || !pad.HasKey(key)) return;
        CImageAttributes a;
        SetKeyMark(a, mark, MultiZoneKeypadKeys(doc).HasCommands(zone, key, keySource));
        pad.DrawKey(key, gallery, g, &a);
    };
    for (int key : {zone.GetMuteKey(type), zone.GetPowerOffKey(type)}) marked(key, KeyMark::muteOrPowerOff, source);
    // Only the DLVP marks its source key this way; the VEXA shows the current source as a filled
    // row in its panel, so DrawVEXA3 passes false.
    if (sourceMark && source >= 0) marked(zone.GetSourceKey(source), KeyMark::currentSource, -1);
    if (CButtonData* cur = doc.GetCurrentButtonData(); cur && cur->m_nZone == zone.m_nZoneNumber)
        marked(cur->m_nKey, KeyMark::currentKey, source);

    const KeypadDragFeedback* drag = GetDragFeedbackOf(view);
    // The drag picture needs a dragged key that this pad really has; -1 means that no key is being
    // dragged.
    if (!drag || drag->dragKey == -1 || !pad.HasKey(drag->dragKey)) return;
    // The two keys are shown in each other's place: the dragged key at the first position passed
    // in, the drop key at the second.
    DrawKeyDrag(g, pad, *drag, [&](const CImageAttributes& swap, POINT to, POINT from) {
        pad.DrawKeyAt(drag->dragKey, gallery, g, to.x, to.y, &swap);
        pad.DrawKeyAt(drag->dropKey, gallery, g, from.x, from.y, &swap);
    });
}

} // namespace

void CQRV66Doc::DrawDLVP(CPainter& g, CView* view)
{
    CJyPZone* zone = GetCurrentZone();
    CDLVP* pad = zone ? zone->GetDLVP() : nullptr;
    if (!pad) return;
    DrawBackground(g, pad->GetBackgroundImageId());
    DrawLayoutKeys(*this, *zone, *pad, keypadTypeDLVP, true, g, view);
}

void CQRV66Doc::DrawVEXA3(CPainter& g, CView* view)
{
    CJyPZone* zone = GetCurrentZone();
    CVEXA3* pad = zone ? zone->GetVEXA3() : nullptr;
    if (!pad) return;
    DrawBackground(g, pad->GetBackgroundImageId());
    const FontSpec font{"Arial", 9.0f, FontStyleBold};
    const int current = zone->GetCurrentSource();
    const CButtonData* cur = m_pCurrentButtonData;
    for (const PanelRow& row : MultiZoneKeypadKeys(*this).VexaPanelRows(*zone)) {
        const float y = float(row.rect.top);
        ARGB text = kPanelText;
        if (row.sourceId == current) {
            // The current source's row is blue when its select key is also the current key, and
            // red otherwise. For source 3 that means current key 0x33 in this same zone.
            const bool own = cur && cur->m_nZone == zone->m_nZoneNumber && cur->m_nKey == kSelectKeyBase + row.sourceId;
            g.FillRect(RectF{float(kPanelLeft), y, float(kPanelRight - kPanelLeft), float(kPanelRowHeight)},
                       own ? kPanelBlue : kPanelRed);
            text = kPanelWhite;
        }
        g.DrawString(GetSourceIdName(row.sourceId), font, PointF{float(kPanelLeft), y + 2.0f}, text);
    }
    DrawLayoutKeys(*this, *zone, *pad, keypadTypeVEXA3, false, g, view);
}

// ---- Hit test --------------------------------------------------------------------------------

int CQRV66Doc::HitTestKeypad(CView* view, int x, int y)
{
    // These values go to SelectButtonData at the end whether or not something was hit, so a miss
    // passes on -1 for key and source.
    int key = -1, source = -1, zoneNumber = -1;
    if (CJyPZone* zone = GetCurrentZone()) {
        zoneNumber = zone->m_nZoneNumber;
        bool hit = false;
        switch (m_nEditMode) {
        case keypadTypeJyPad:
        case keypadTypeDLVP:
            if ((m_nEditMode == keypadTypeJyPad ? zone->GetJyPad() != nullptr : zone->GetDLVP() != nullptr)) {
                key = MultiZoneKeypadKeys(*this).KeyAt(*zone, x, y);
                if (key != -1) {
                    // Clicking a source key switches the zone to that source. It has to happen
                    // before the current source is read below, so that the key is selected under
                    // the source it stands for.
                    if (int s = zone->FindSourceOfKey(key); s != -1) zone->SetCurrentSource(s);
                    hit = true;
                }
            }
            break;
        case keypadTypeVEXA3:
            if (zone->GetVEXA3()) {
                key = MultiZoneKeypadKeys(*this).KeyAt(*zone, x, y);
                if (key != -1) {
                    hit = true;
                } else if (const auto rows = MultiZoneKeypadKeys(*this).VexaPanelRows(*zone); const PanelRow* row = PanelRowAt(rows, x, y)) {
                    // A panel row sets key and source itself and leaves hit false, so the block
                    // below is skipped. Clicking the row of source 2 makes source 2 current and
                    // selects key 0x32.
                    zone->SetCurrentSource(row->sourceId);
                    key = kSelectKeyBase + row->sourceId;
                    source = row->sourceId;
                }
            }
            break;
        default: break;
        }
        if (hit) {
            // A key record belongs to a source, so a key hit while the zone has no current source
            // is turned back into a miss.
            source = zone->GetCurrentSource();
            if (source == -1) key = -1;
        }
    }
    SelectButtonData(zoneNumber, source, m_nCurrentTier, key);
    MarkCurrentTreeItems();
    CUpdateHint hint(HINT_CURRENT);
    UpdateAllViews(view, 0, &hint);
    return key;
}

// ---- Key icons -------------------------------------------------------------------------------

void CQRV66Doc::FillImageGallery(ImageListSink* gallery)
{
    if (!gallery) return;
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    // 0xFFFF is -1 in the 16-bit key field: the record stands for no key.
    if (!zone || !cur || cur->m_nKey == 0xFFFF) {
        // Without a key the gallery shows what it shows when it opens:
        // nothing of the key that was current.
        if (gallery->GetShownGroup() != -1 && gallery->GetShownGroup() != 0) {
            gallery->SetImageSize(0, kDefaultThumb, kDefaultThumb);
            gallery->SetShownGroup(-1);
        }
        return;
    }
    const int key = cur->m_nKey;
    int face = -1;
    switch (m_nEditMode) {
    case keypadTypeJyPad:
        face = GetJyPadKeyImageId(key);
        // A Jy-Pad key whose number gives the source face but which selects no source in this zone
        // is treated as a plain key, so that it gets the plain key icons.
        if (face == kSourceFace && !IsSourceKey(zone->m_nZoneNumber, key)) face = kPlainFace;
        break;
    case keypadTypeDLVP:
        if (!zone->GetDLVP()) return;
        face = zone->GetDLVP()->GetKeyImageId(key);
        // A source key's icon comes from the source assignment.
        if (zone->FindSourceOfKey(key) != -1) {
            gallery->SetImageSize(0, kDefaultThumb, kDefaultThumb);
            gallery->SetShownGroup(-1);
            return;
        }
        break;
    case keypadTypeVEXA3:
        if (!zone->GetVEXA3()) return;
        face = zone->GetVEXA3()->GetKeyImageId(key);
        break;
    default:
        gallery->SetImageSize(0, kDefaultThumb, kDefaultThumb);
        gallery->SetShownGroup(0);
        return;
    }
    // The shown group doubles as a record of what the gallery holds: if the face is unchanged, the
    // list is kept instead of being filled again. A face of -1 leaves the gallery as it is.
    if (face == -1 || face == gallery->GetShownGroup()) return;
    gallery->SetShownGroup(face);
    const CBtnGalleryImage* faceImage = g_keypadGallery.FindImage(static_cast<uint32_t>(face));
    // Thumbnails take the size of the key's face, so icons appear at the scale of the key; without
    // a face image they are 24 by 24.
    gallery->SetImageSize(g_keypadGallery.GetImageCount(), faceImage ? faceImage->GetWidth() : kDefaultThumb,
                          faceImage ? faceImage->GetHeight() : kDefaultThumb);
    // Source keys on this face get an empty list, since their icon follows the source assignment.
    if (face == kSourceFace) return;
    // Face 0x20000 gives group 2. The loop then offers that group's images from index 16 on,
    // leaving out the lower ones such as the face itself at index 0.
    const uint16_t group = static_cast<uint16_t>(uint32_t(face) >> 16);
    for (int i = 0; i < g_keypadGallery.GetImageCount(); ++i) {
        const CBtnGalleryImage* image = g_keypadGallery.GetImageAt(i);
        if (image && image->GetGroup() == group && image->GetIndex() >= kFirstIconIndex)
            gallery->AddImage(*image, image->GetName(), image->GetId(), false);
    }
}

void CQRV66Doc::ApplyGalleryImage(uint32_t imageId)
{
    CJyPZone* zone = GetCurrentZone();
    CButtonData* cur = m_pCurrentButtonData;
    if (!zone || !cur) return;
    // The icon is stored in the zone for the keypad type being edited, so the same key number on
    // another keypad type is a separate setting.
    zone->SetKeyValue(cur->m_nKey, static_cast<int>(imageId), m_nEditMode);
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}
