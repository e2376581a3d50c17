/*
 * Edits a panel's description, address and sleep time-out in a modal dialog and previews an
 * imported bitmap. The caller fills the public value members, OnInitDialog copies them into the
 * controls, and accept copies the controls back just before the dialog closes. InstallPanelWindows
 * puts the dialog behind a hook of CPV20Doc that carries three values in and, after OK, out again;
 * the picture and its check box are not among them.
 */
#include "panel/ui/CPV20PropertiesDlg.h"

#include "model/CImage.h"
#include "panel/CPV20Doc.h"
#include "panel/PV20PaneRules.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The size an imported picture is brought to. The preview frame is a quarter of it: 732 / 4 = 183
// and 484 / 4 = 121.
constexpr int kPictureWidth = 732, kPictureHeight = 484;
} // namespace

CPV20PropertiesDlg::CPV20PropertiesDlg(QWidget* parent) : CHelperDialog(parent)
{
    setWindowTitle("Pelvanta Properties");
    m_description = new QLineEdit(this);
    Name(m_description, IDC_PV20_PROP_DESCRIPTION);
    m_address = new QComboBox(this);
    Name(m_address, IDC_PV20_PROP_ADDRESS);
    m_sleep = new QComboBox(this);
    Name(m_sleep, IDC_PV20_PROP_SLEEP);
    m_custom = new QCheckBox("Custom image (Best:732x484)", this);
    Name(m_custom, IDC_PV20_PROP_CUSTOM);
    m_import = new QPushButton("Import...", this);
    Name(m_import, IDC_PV20_PROP_IMPORT);
    // Buttons in a Qt dialog are auto-default; without this, Enter could open the file dialog
    // instead of confirming.
    m_import->setAutoDefault(false);
    m_previewText = new QLabel("Preview:", this);
    Name(m_previewText, IDC_PV20_PROP_PREVIEW_TEXT);
    m_preview = new QLabel(this);
    Name(m_preview, IDC_PV20_PROP_PREVIEW);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setFixedSize(183, 121);

    auto* form = new QFormLayout;
    form->addRow("Description", m_description);
    form->addRow("Address", m_address);
    auto* sleepBox = new QGroupBox("Sleep", this);
    auto* sleepForm = new QFormLayout(sleepBox);
    sleepForm->addRow("Timeout (mm : ss)", m_sleep);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(m_custom);
    imageRow->addWidget(m_import);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sleepBox);
    layout->addLayout(imageRow);
    layout->addWidget(m_previewText);
    layout->addWidget(m_preview);
    layout->addWidget(m_buttons);
    // toggled also fires for setChecked in OnInitDialog when that changes the state, so
    // OnCustomImage must cope with running before the dialog is shown.
    connect(m_custom, &QCheckBox::toggled, this, [this](bool) { OnCustomImage(); });
    connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
}

CPV20PropertiesDlg::~CPV20PropertiesDlg() = default;

void CPV20PropertiesDlg::OnInitDialog()
{
    m_description->setText(ToQString(m_strDescription));
    m_sleep->clear();
    for (int i = 0; i < kPV20SleepCount; ++i) m_sleep->addItem(ToQString(PV20SleepText(i)));
    m_address->clear();
    for (int i = 0; i < kPV20AddressCount; ++i) m_address->addItem(ToQString(PV20AddressText(i)));
    // The address is selected by its text, not its index; a text that is not in the list gives -1
    // and leaves nothing selected.
    m_address->setCurrentIndex(m_address->findText(ToQString(PV20AddressText(m_nAddressIndex))));
    // An index outside the list selects nothing, and accept then hands back -1.
    m_sleep->setCurrentIndex(m_nSleepIndex >= 0 && m_nSleepIndex < kPV20SleepCount ? m_nSleepIndex : -1);
    m_custom->setChecked(m_bCustomImage);
    // Needed even after setChecked: a box that was already in the wanted state sends no signal.
    EnableImport();
}

void CPV20PropertiesDlg::EnableImport()
{
    m_import->setEnabled(m_bCustomImage);
    m_previewText->setEnabled(m_bCustomImage);
}

void CPV20PropertiesDlg::OnCustomImage()
{
    m_bCustomImage = m_custom->isChecked();
    // Clearing the box drops the picture, so ticking it again starts with an empty preview.
    if (!m_bCustomImage) m_pImage.reset();
    EnableImport();
    update();
}

// Loads into the existing image object if there is one, so a failed load also discards the picture
// imported before it. Cancelling the file dialog changes nothing.
void CPV20PropertiesDlg::OnImport()
{
    FileDialogRequest req;
    req.open = true;
    req.defaultExt = "bmp";
    req.filter = "256-Color Bitmap Files (*.bmp)|*.bmp||";
    if (!Services::FileDialog().Run(req)) return;
    CProgressScope progress(2, "Import Image", "Importing Image...");
    if (!m_pImage) m_pImage = std::make_unique<CImage>();
    std::string error;
    if (!m_pImage->LoadBitmapFile(req.fileName, error)) {
        m_pImage.reset();
        // An empty reason: the file did not open, and that was said already.
        if (!error.empty())
            AfxMessageBox(Format("Unable to Import Image!\n\nReason: %s", error.c_str()),
                          MB_OK | MB_ICONEXCLAMATION);
    } else {
        progress.Step();
        m_pImage->ResizeTo(kPictureWidth, kPictureHeight);
    }
    update();
}

// The picture is painted on the dialog itself, in the rectangle of the preview label. The label is
// a child and paints its frame afterwards, on top. That is why the other methods call update on
// the dialog and not on the label.
void CPV20PropertiesDlg::paintEvent(QPaintEvent* e)
{
    CHelperDialog::paintEvent(e);
    if (!m_pImage || !m_pImage->HasCache()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(m_preview->geometry(), m_pImage->GetCache().Image());
}

void CPV20PropertiesDlg::accept()
{
    m_strDescription = FromQString(m_description->text());
    m_nAddressIndex = m_address->currentIndex();
    m_nSleepIndex = m_sleep->currentIndex();
    m_bCustomImage = m_custom->isChecked();
    QDialog::accept();
}

void InstallPanelWindows()
{
    // False leaves the caller's values as they were; they are written only after OK.
    CPV20Doc::s_runPanelProperties = [](PanelProperties& values) {
        CPV20PropertiesDlg dlg(ActiveDialogParent());
        dlg.m_strDescription = values.name;
        dlg.m_nAddressIndex = values.address;
        dlg.m_nSleepIndex = values.sleepIndex;
        if (dlg.DoModal() != IDOK) return false;
        values.name = dlg.m_strDescription;
        values.address = dlg.m_nAddressIndex;
        values.sleepIndex = dlg.m_nSleepIndex;
        return true;
    };
}
