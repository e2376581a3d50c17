#pragma once
// The look of the selected button, as its "Name" page shows and edits it:
// label, font face, size, colour and style, without a window. The page only
// moves values between these operations and its controls.
#include "platform/gfx/FontCatalog.h"
#include "platform/gfx/GdiTypes.h"

#include <functional>
#include <string>
#include <vector>

class CCmdTarget;
class CPV20Button;
class CPV20Doc;

enum : unsigned {
    IDD_PV20_BUTTON_VISUAL = 18,
    IDR_PV20_VISUAL_TOOLBAR = 73,
    IDC_PV20_LABEL_TEXT = 192,
    IDC_PV20_FONT_LIST = 132,
    IDC_PV20_SIZE_LIST = 133,
    IDC_PV20_COLOR = 131,
    ID_PV20_CENTER_LABEL = 32775,
    ID_PV20_BOLD = 32875,
    ID_PV20_ITALIC = 32876,
    ID_PV20_UNDERLINE = 32877,
};

// The size list: "12" to "72", index = size - 12.
inline constexpr int kMinLabelPoints = 12;
inline constexpr int kMaxLabelPoints = 72;
inline constexpr size_t kMaxFontFamilies = 500;
// -1 for a size the list does not hold.
int SizeListIndex(int points);
// -1 for an index outside the list.
int SizeOfListIndex(int index);
std::vector<std::string> SizeListTexts();

// The font list: of the first 500 families, those that offer the regular,
// bold, underline and bold-italic styles, each name cut to 31 characters.
// Where no "Arial" is installed, its metric twin "Liberation Sans" stands
// under that name, so that stored buttons keep their face.
std::vector<std::string> UsableFontNames(const std::vector<FontFamilyInfo>& families);
// The entry showing a face: the same name, else the same name in another
// case, else the first entry beginning with it; -1 when none does.
int FindFontEntry(const std::vector<std::string>& list, const std::string& face);

// What the page shows of the selected button.
struct ButtonVisualState {
    bool selected = false;
    std::string label;
    std::string face;
    int sizeIndex = -1;
    COLORREF colour = 0;
    int style = 0;
};

class PV20ButtonVisual {
public:
    explicit PV20ButtonVisual(CPV20Doc* doc) : m_document([doc] { return doc; }) {}
    // The page's document is asked anew each time: it is set after the page is made.
    explicit PV20ButtonVisual(std::function<CPV20Doc*()> document) : m_document(std::move(document)) {}
    CPV20Doc* GetDocument() const { return m_document ? m_document() : nullptr; }

    // The design view's selected button, or null.
    CPV20Button* Selected() const;
    ButtonVisualState State() const;

    // Every change below does nothing without a selected button or when it
    // would change nothing; otherwise the views hear flag 1 and the project
    // is marked modified. Styles and faces measure the label again; sizes,
    // texts and centring also keep it over the image.
    bool ToggleStyle(int bit);
    bool CenterLabel();
    bool SetText(const std::string& text);
    bool SetColour(COLORREF colour);
    bool SetSizeIndex(int index);
    bool SetFace(const std::string& face);

    // Bold, Italic, Underline and Center Label with their enable and check rules.
    void AddCommandsTo(CCmdTarget& target);

private:
    void Changed();

    std::function<CPV20Doc*()> m_document;
};
