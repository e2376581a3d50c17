#pragma once
// The "Buttons" pane of a touch-panel project: the themes of the themes
// folder and the designer's buttons of the theme gallery as thumbnails,
// from which a button is dragged onto the design view.
#include "platform/doc/CView.h"

#include <QWidget>

#include <string>
#include <vector>

class CImageListCtrl;
class QComboBox;
class QLabel;

enum : int {
    IDD_PV20_THEME_VIEW = 65,
    IDC_PV20_THEME_COMBO = 134,
    IDC_PV20_THEME_LIST = 197,
    IDC_PV20_THEME_LABEL = 254,
};

class CPV20ThemeView : public QWidget, public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CPV20ThemeView)
public:
    explicit CPV20ThemeView(QWidget* parent = nullptr);
    ~CPV20ThemeView() override;

    void OnInitialUpdate();
    // A theme change (hint 0x20) shows the gallery again.
    void OnUpdate(CView* sender, intptr_t hint, CObject* pHint) override;
    void OnDocumentClosing() override { m_bClosing = true; }
    void RefreshButtons();
    // The current panel's theme selected in the list; none without a panel.
    void ShowCurrentTheme();
    // The chosen theme goes to the document.
    void OnSelectTheme();
    // Starts the drag of the item's image id.
    void OnBeginDrag(uintptr_t imageId);

    QComboBox* ThemeCombo() const { return m_combo; }
    CImageListCtrl* ImageList() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnSize(int width, int height);

    QLabel* m_label;
    QComboBox* m_combo;
    CImageListCtrl* m_list;
    bool m_bInitialised = false;
    bool m_bClosing = false;
};
