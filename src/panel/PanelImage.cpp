/*
 * Compiles a panel into one binary image whose records refer to each other by absolute address,
 * starting at a given base. Run first gathers sources, tabs, buttons and images into tables linked
 * by index, then computes the address of each record, and then writes the tables in that same
 * order. Palette, background and tab frame follow, and the header is filled in last. A missing
 * gallery image stops the work, and its id can be turned into a message by MissingPanelImageText.
 */
#include "panel/PanelImage.h"

#include "device/Crc16.h"
#include "model/Galleries.h"
#include "platform/services/CProgressDlg.h"
#include "platform/text/Text.h"

namespace {
constexpr uint32_t kHeaderBytes = 28;
// Three 16-bit values (id, x, y) and a 32-bit image address: 6 + 4 bytes. It must agree with what
// Run writes.
constexpr uint32_t kButtonRecordBytes = 10;
constexpr uint32_t kImageHeaderBytes = 12;

struct ImageRecord {
    uint16_t fields[6];   // label left, top, right, bottom; width, height
    Bytes pixels;
    // Equality is what lets buttons share one image record. The label rectangle counts too, so
    // equal pixels with a different rectangle are stored twice.
    bool operator==(const ImageRecord& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (fields[i] != o.fields[i]) return false;
        return pixels == o.pixels;
    }
    uint32_t Size() const { return kImageHeaderBytes + uint32_t(pixels.size()); }
};

struct ButtonRecord {
    uint16_t id, x, y;
    size_t image;
};

struct TabRecord {
    bool common = false;
    size_t button = 0, currentButton = 0;
    std::vector<size_t> buttons;
    // Two button addresses and a 16-bit count make 10 bytes, then 4 per button: three buttons take
    // 22. The addresses rest on this sum, so it must change together with the writing loop.
    uint32_t Size() const { return 10 + 4 * uint32_t(buttons.size()); }
};

struct SourceRecord {
    uint16_t id = 0;
    size_t button = 0, currentButton = 0, commonTab = 0;
    std::vector<size_t> tabs;
    // Id, three addresses and a tab count make 2 + 12 + 2 bytes, then 4 per tab address. The
    // common tab has its own field and is not counted among the tabs.
    uint32_t Size() const { return 16 + 4 * uint32_t(tabs.size()); }
};

// Low byte first; bits above the sixteenth are dropped, which Put32 uses to write its low half.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v);
    Put16(b, v >> 16);
}
// Overwrites bytes already present and does not grow the buffer, so the header must be reserved
// beforehand.
void Set16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Set32(Bytes& b, size_t at, uint32_t v)
{
    Set16(b, at, v);
    Set16(b, at + 2, v >> 16);
}

// Leaves the pixels empty, because callers fill them differently: rendered with the button, or
// plain gallery rows.
ImageRecord FieldsOf(const CBtnGalleryImage& image)
{
    ImageRecord r;
    r.fields[0] = uint16_t(image.m_rcLabel.left);
    r.fields[1] = uint16_t(image.m_rcLabel.top);
    r.fields[2] = uint16_t(image.m_rcLabel.right);
    r.fields[3] = uint16_t(image.m_rcLabel.bottom);
    r.fields[4] = uint16_t(image.GetWidth());
    r.fields[5] = uint16_t(image.GetHeight());
    return r;
}

void PutImage(Bytes& b, const ImageRecord& r)
{
    for (uint16_t f : r.fields) Put16(b, f);
    b.insert(b.end(), r.pixels.begin(), r.pixels.end());
}

// The tables only grow and are not reset, so one object serves a single run.
class Compiler {
public:
    bool Run(const CPV20Panel& panel, uint32_t base, Bytes& out, uint32_t& missing);

private:
    // A button record of the button as it is drawn; false when its image is missing.
    bool AddButton(const CPV20Button& b, size_t& index, uint32_t& missing);

    std::vector<size_t> m_panelSources;
    std::vector<SourceRecord> m_sources;
    std::vector<TabRecord> m_tabs;
    std::vector<ButtonRecord> m_buttons;
    std::vector<ImageRecord> m_images;
};

bool Compiler::AddButton(const CPV20Button& b, size_t& index, uint32_t& missing)
{
    CBtnGalleryImage* image = b.GetGalleryImage();
    ImageRecord r;
    if (image) r = FieldsOf(*image);
    if (!image || !b.RenderPixels(r.pixels)) {
        missing = b.m_nImageId;
        return false;
    }
    // A linear search reuses an identical image, so ten buttons that render alike cost ten 10-byte
    // records but one set of pixels.
    size_t found = 0;
    while (found < m_images.size() && !(m_images[found] == r)) ++found;
    if (found == m_images.size()) m_images.push_back(std::move(r));
    m_buttons.push_back({uint16_t(b.m_nButtonId), uint16_t(b.m_position.x), uint16_t(b.m_position.y), found});
    index = m_buttons.size() - 1;
    return true;
}

bool Compiler::Run(const CPV20Panel& panel, uint32_t base, Bytes& out, uint32_t& missing)
{
    CBtnGalleryImage* background = g_panelGallery.FindImage(PV20_BACKGROUND);
    CBtnGalleryImage* frame = g_panelGallery.FindImage(PV20_TAB_FRAME);
    if (!background || !frame) {
        missing = background ? PV20_TAB_FRAME : PV20_BACKGROUND;
        return false;
    }

    CProgressScope progress(int(panel.m_sources.size()), "Compile Sources", "Compiling Sources...");
    for (const auto& sp : panel.m_sources) {
        const CPV20Source& s = *sp;
        SourceRecord rec;
        rec.id = uint16_t(s.m_nSourceId);
        const CPV20Button* sb = s.GetSourceButton();
        if (!sb) {
            missing = PV20_SOURCE_BUTTON;
            return false;
        }
        // The current look is a second button record with the same id and position; it is made
        // from a copy, so the panel's own button keeps its image.
        CPV20Button current;
        sb->CopyTo(current);
        current.m_nImageId = PV20_SOURCE_BUTTON_CURRENT;
        if (!AddButton(*sb, rec.button, missing) || !AddButton(current, rec.currentButton, missing)) return false;

        // The common tab has no tab button: its two fields name the image's first button record.
        TabRecord common;
        common.common = true;
        // The source button is left out because it already has its records, and the tab buttons
        // because they are recorded with their tabs below.
        for (const auto& b : s.m_buttons)
            if (b->TabByte() == kCommonTab && b->m_nImageId != PV20_SOURCE_BUTTON && !b->IsTabButton()) {
                size_t i = 0;
                if (!AddButton(*b, i, missing)) return false;
                common.buttons.push_back(i);
            }
        rec.commonTab = m_tabs.size();
        m_tabs.push_back(std::move(common));

        for (int t = 0; t < 3; ++t) {
            const CPV20Button* tb = s.GetTabButton(t);
            // A tab without its tab button is skipped whole, together with the buttons placed on
            // it.
            if (!tb) continue;
            TabRecord tab;
            CPV20Button look;
            tb->CopyTo(look);
            // The image of a tab button's current look has the id just below the normal one.
            look.m_nImageId = tb->m_nImageId - 1;
            if (!AddButton(*tb, tab.button, missing) || !AddButton(look, tab.currentButton, missing)) return false;
            for (const auto& b : s.m_buttons)
                if (b->TabByte() == uint8_t(t)) {
                    size_t i = 0;
                    if (!AddButton(*b, i, missing)) return false;
                    tab.buttons.push_back(i);
                }
            rec.tabs.push_back(m_tabs.size());
            m_tabs.push_back(std::move(tab));
        }
        m_panelSources.push_back(m_sources.size());
        m_sources.push_back(std::move(rec));
        progress.Step();
    }

    // Addresses in table order: panel, sources, tabs, buttons, images, palette.
    uint32_t at = base + kHeaderBytes;
    const uint32_t panelAddress = at;
    // Two 16-bit values and one address per source. With base 0 and two sources, the panel is at
    // 28 and the first source at 40; if that one has two tabs it takes 24 bytes, and the second
    // starts at 64.
    at += 4 + 4 * uint32_t(m_panelSources.size());
    std::vector<uint32_t> sourceAt, tabAt, buttonAt, imageAt;
    // Each address is stored before the position advances past the record.
    for (const auto& r : m_sources) sourceAt.push_back(at), at += r.Size();
    for (const auto& r : m_tabs) tabAt.push_back(at), at += r.Size();
    for (size_t i = 0; i < m_buttons.size(); ++i) buttonAt.push_back(at), at += kButtonRecordBytes;
    for (const auto& r : m_images) imageAt.push_back(at), at += r.Size();
    const uint32_t firstButton = buttonAt.empty() ? 0 : buttonAt[0];

    // The header is reserved as zeros, since its size, addresses and checksum are known only at
    // the end.
    Bytes image(kHeaderBytes, 0);
    Put16(image, 0);
    Put16(image, uint32_t(m_panelSources.size()));
    // From here on the writing order must match the address pass above; a record moved or widened
    // in one place alone would make the stored addresses point elsewhere.
    for (size_t s : m_panelSources) Put32(image, sourceAt[s]);
    for (const auto& r : m_sources) {
        Put16(image, r.id);
        Put32(image, buttonAt[r.button]);
        Put32(image, buttonAt[r.currentButton]);
        Put32(image, tabAt[r.commonTab]);
        Put16(image, uint32_t(r.tabs.size()));
        for (size_t t : r.tabs) Put32(image, tabAt[t]);
    }
    for (const TabRecord& r : m_tabs) {
        Put32(image, r.common ? firstButton : buttonAt[r.button]);
        Put32(image, r.common ? firstButton : buttonAt[r.currentButton]);
        Put16(image, uint32_t(r.buttons.size()));
        for (size_t b : r.buttons) Put32(image, buttonAt[b]);
    }
    for (const auto& r : m_buttons) {
        Put16(image, r.id);
        Put16(image, r.x);
        Put16(image, r.y);
        Put32(image, imageAt[r.image]);
    }
    for (const auto& r : m_images) PutImage(image, r);

    // The tables are complete here, so the addresses of the remaining parts come from the actual
    // length instead of a prior sum.
    const uint32_t paletteAddress = base + uint32_t(image.size());
    for (const PALETTEENTRY& e : g_panelGallery.m_palette) {
        // Three bytes per colour, blue first; the entry's flags are not written.
        image.push_back(e.peBlue);
        image.push_back(e.peGreen);
        image.push_back(e.peRed);
    }

    ImageRecord bg = FieldsOf(*background);
    background->GetPixelRowsTopDown(bg.pixels);
    const uint32_t backgroundAddress = base + uint32_t(image.size());
    PutImage(image, bg);

    const uint32_t frameButtonAddress = base + uint32_t(image.size());
    ImageRecord fr = FieldsOf(*frame);
    frame->GetPixelRowsTopDown(fr.pixels);
    Put16(image, 0);
    Put16(image, kTabFrameX);
    Put16(image, kTabFrameY);
    // The frame's image follows its 10-byte button record directly, so its address is the record's
    // own plus 10.
    Put32(image, frameButtonAddress + kButtonRecordBytes);
    PutImage(image, fr);

    Set32(image, 2, uint32_t(image.size()));
    Set32(image, 6, 0);
    Set32(image, 10, paletteAddress);
    Set32(image, 14, backgroundAddress);
    Set32(image, 18, frameButtonAddress);
    Set16(image, 22, 1);
    Set32(image, 24, panelAddress);
    // The checksum comes last because it covers everything after its own two bytes, including the
    // header fields just set.
    Set16(image, 0, Crc16(image.data() + 2, image.size() - 2));
    // The output is assigned only here, so a failed run leaves the caller's buffer as it was.
    out = std::move(image);
    return true;
}
} // namespace

bool CompilePanelImage(const CPV20Panel& panel, uint32_t base, Bytes& out, uint32_t* missing)
{
    uint32_t none = 0;
    Compiler c;
    // A caller not interested in the missing id may pass null; the id then goes to a local
    // variable. On success the caller's value is left unchanged.
    return c.Run(panel, base, out, missing ? *missing : none);
}

// The "- 1" cases mirror the ids Run uses for the current look of a tab button. Other ids, such as
// those of designer buttons, get the general word, and the hexadecimal id tells them apart.
std::string MissingPanelImageText(uint32_t id, const std::string& theme)
{
    std::string name;
    switch (id) {
    case PV20_BACKGROUND: name = "background"; break;
    case PV20_TAB_FRAME: name = "tab frame"; break;
    case PV20_SOURCE_BUTTON: name = "source button"; break;
    case PV20_SOURCE_BUTTON_CURRENT: name = "current source button"; break;
    case PV20_TAB_BUTTON_0: name = "tab 1 button"; break;
    case PV20_TAB_BUTTON_0 - 1: name = "current tab 1 button"; break;
    case PV20_TAB_BUTTON_1: name = "tab 2 button"; break;
    case PV20_TAB_BUTTON_1 - 1: name = "current tab 2 button"; break;
    case PV20_TAB_BUTTON_2: name = "tab 3 button"; break;
    case PV20_TAB_BUTTON_2 - 1: name = "current tab 3 button"; break;
    default: name = "button"; break;
    }
    return Format("The theme %s has no usable %s image (0x%X).", theme.c_str(), name.c_str(), unsigned(id));
}
