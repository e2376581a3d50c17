#pragma once
// The "Name" page of the touch-panel button properties: the selected
// button's label, font, size and colour, with Bold, Italic, Underline and
// Center Label on its toolbar. Only the user's own edits change the button;
// filling the controls for a newly selected button changes nothing.
#include "model/ui/CTabbedChildDlg.h"
#include "panel/PV20Visual.h"

#include <string>
#include <vector>

class CColorComboBox;
class CPV20Doc;
class QComboBox;
class QLineEdit;

class CPV20ButtonVisualDlg : public CTabbedChildDlg {
    Q_OBJECT
    DECLARE_DYNCREATE(CPV20ButtonVisualDlg)
public:
    CPV20ButtonVisualDlg();

    bool OnInitDialog() override;
    void OnInitialUpdate() override { Refresh(); }
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    // The font list back at the first family, as a new page fills it.
    void ClearAsNew() override;

    // The installed families the font list was filled from; tests set their own.
    static std::vector<FontFamilyInfo> (*s_fontFamilies)(size_t limit);

    PV20ButtonVisual& Visual() { return m_visual; }
    QLineEdit* TextBox() const { return m_text; }
    QComboBox* FontList() const { return m_fonts; }
    QComboBox* SizeList() const { return m_sizes; }
    CColorComboBox* ColourCombo() const { return m_colours; }

private:
    CPV20Doc* Doc() const;
    // The controls from the selected button; without one they are empty and off.
    void Refresh();
    // Whether the button shown is still the selected one; if not, the page
    // shows the selection again and the edit goes nowhere.
    bool ShowsSelectedButton();
    void OnChangeText(const QString& text);
    void OnSelectColor();
    void OnSelectSize(int index);
    void OnSelectFont(int index);

    PV20ButtonVisual m_visual;
    const CPV20Button* m_pShown = nullptr;   // the button the controls show
    std::vector<std::string> m_fontNames;
    QLineEdit* m_text = nullptr;
    QComboBox* m_fonts = nullptr;
    QComboBox* m_sizes = nullptr;
    CColorComboBox* m_colours = nullptr;
};
