/*
 * Puts the firmware wizard's pages on screen and passes the user's choices to m_up, which decides
 * what comes next. Next, Back and Upgrade ask m_up for a page id, GoTo shows that page and runs
 * its activation, and Refresh copies the resulting texts, selections and button mask into the
 * widgets. Combo changes go to m_up directly. Because the combos are filled from code as well as
 * by the user, filling them blocks their signals, or the refill would come back as a choice.
 */
#include "device/ui/CJyFirmSheet.h"

#include "device/CJyFirmware.h"
#include "device/CMyComm.h"
#include "model/AppGlobals.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const char* const kCaption = "Firmware Upgrade Wizard";
} // namespace

CJyFirmSheet::CJyFirmSheet(CMyComm* port, const std::string& firmwareFolder, QWidget* parent)
    : CWizardSheet(parent), m_up(port, firmwareFolder)
{
    setWindowTitle(kCaption);
    BuildModePage();
    BuildManualPage();
    BuildFlashPage();
    BuildDonePage();
    BuildLocationPage();
    AddButtons();
    // Has to follow the page builders: GoTo finds the page through Page(id) and fills m_portCombo,
    // which is null until BuildModePage has run.
    GoTo(kFirmPageMode);
}

CJyFirmSheet::~CJyFirmSheet() = default;

QWidget* CJyFirmSheet::MakePage(int id)
{
    QWidget* page = AddPage(id);
    page->setWindowTitle(kCaption);
    return page;
}

void CJyFirmSheet::BuildModePage()
{
    QWidget* page = MakePage(kFirmPageMode);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("This wizard will attempt to automatically select the latest version of firmware for the device "
                      "connected using the serial port selected below.",
                      page));
    l->addWidget(Text("Select Serial Port", page));
    m_portCombo = new QComboBox(page);
    NameControl(m_portCombo, 109);
    connect(m_portCombo, &QComboBox::currentIndexChanged, this, [this](int i) { m_up.ModeSelectPort(i); });
    l->addWidget(m_portCombo);
    l->addWidget(Text("The following page will allow you to overide the automatic selection.", page));
    l->addStretch();
}

void CJyFirmSheet::BuildManualPage()
{
    QWidget* page = MakePage(kFirmPageManual);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("Select Product", page));
    m_productCombo = new QComboBox(page);
    NameControl(m_productCombo, 107);
    l->addWidget(m_productCombo);
    l->addWidget(Text("Select Version", page));
    m_versionCombo = new QComboBox(page);
    NameControl(m_versionCombo, 108);
    l->addWidget(m_versionCombo);
    l->addWidget(Text("Version Notes:", page));
    m_notes = new QPlainTextEdit(page);
    m_notes->setReadOnly(true);
    NameControl(m_notes, 165);
    l->addWidget(m_notes);
    m_noFirmware = Text("", page);
    m_noFirmware->setObjectName("noFirmware");
    m_noFirmware->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_noFirmware->hide();
    l->addWidget(m_noFirmware);
    // Refresh clears and refills both combos, the sender included; its signal blockers keep the
    // refill from entering this handler again.
    connect(m_productCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_up.ManualSelectProduct(i);
        Refresh();
    });
    connect(m_versionCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_up.ManualSelectVersion(i);
        Refresh();
    });
}

void CJyFirmSheet::BuildLocationPage()
{
    QWidget* page = MakePage(kFirmPageLocation);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("Select Product Address", page));
    m_addressCombo = new QComboBox(page);
    // Control ids repeat between pages: 107 and 108 also name the product and version combos, so
    // an id picks out a control only together with its page.
    NameControl(m_addressCombo, 107);
    l->addWidget(m_addressCombo);
    l->addWidget(Text("Select where on the QRV the unit is connected to", page));
    m_busPortCombo = new QComboBox(page);
    NameControl(m_busPortCombo, 108);
    l->addWidget(m_busPortCombo);
    l->addStretch();
    connect(m_addressCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Passes the item data, and -1 for no selection. Without the test, row -1 would give an
        // empty QVariant, which converts to 0, a real address.
        m_up.LocationSelectAddress(i < 0 ? -1 : m_addressCombo->itemData(i).toInt());
        Refresh();
    });
    connect(m_busPortCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_up.LocationSelectPort(i < 0 ? -1 : m_busPortCombo->itemData(i).toInt());
        Refresh();
    });
}

void CJyFirmSheet::BuildFlashPage()
{
    QWidget* page = MakePage(kFirmPageFlash);
    auto* l = new QVBoxLayout(page);
    for (int i = 0; i < 3; ++i) {
        m_steps[i] = new QLabel(page);
        NameControl(m_steps[i], 232 + i);
        l->addWidget(m_steps[i]);
    }
    m_upgrade = new QPushButton("UPGRADE*", page);
    NameControl(m_upgrade, 101);
    connect(m_upgrade, &QPushButton::clicked, this, [this] { OnUpgrade(); });
    l->addWidget(m_upgrade, 0, Qt::AlignRight);
    auto* frame = new QGroupBox("Summary", page);
    auto* fl = new QVBoxLayout(frame);
    m_summary = new QLabel(frame);
    NameControl(m_summary, 231);
    fl->addWidget(m_summary);
    l->addWidget(frame);
    l->addWidget(Text("*NOTE: If upgrade is not successful, it is necessary to start from Step 1, on this page", page));
}

void CJyFirmSheet::BuildDonePage()
{
    QWidget* page = MakePage(kFirmPageDone);
    auto* l = new QVBoxLayout(page);
    l->addWidget(Text("Congratulations!", page));
    l->addWidget(Text("The firmware was successfully upgraded.", page));
    m_reminder = new QLabel(page);
    NameControl(m_reminder, 231);
    l->addWidget(m_reminder);
    l->addWidget(Text("Click 'Finish'", page));
    l->addStretch();
}

void CJyFirmSheet::OnNext()
{
    // Tests the same mask that Refresh uses to enable the button, so a call that arrives while
    // Next is off changes nothing.
    if (!(m_up.m_buttons & kFirmNext)) return;
    switch (m_current) {
    case kFirmPageMode: GoTo(m_up.ModeNext()); break;
    case kFirmPageManual: GoTo(m_up.ManualNext()); break;
    case kFirmPageLocation: GoTo(m_up.LocationNext()); break;
    default: break;
    }
}

void CJyFirmSheet::OnBack()
{
    if (!(m_up.m_buttons & kFirmBack)) return;
    switch (m_current) {
    case kFirmPageManual: GoTo(m_up.ManualBack()); break;
    case kFirmPageLocation: GoTo(m_up.LocationBack()); break;
    case kFirmPageFlash: GoTo(m_up.FlashBack()); break;
    case kFirmPageDone: GoTo(m_up.DoneBack()); break;
    default: break;
    }
}

void CJyFirmSheet::OnUpgrade()
{
    if (m_current != kFirmPageFlash || !m_up.m_bUpgradeEnabled) return;
    // Upgrade returns the page to show; on kFirmPageStay this page remains and GoTo still
    // refreshes its step texts, summary and button.
    GoTo(m_up.Upgrade());
}

void CJyFirmSheet::GoTo(int id)
{
    // kFirmPageStay, or an id without a page, skips activation and goes straight to Refresh.
    // Otherwise m_current is set first, because Refresh uses it to choose which widgets to update.
    if (id != kFirmPageStay && Page(id)) {
        m_current = id;
        Stack()->setCurrentWidget(Page(id));
        switch (id) {
        case kFirmPageMode:
            // The port list is filled on the first visit only, so coming back to this page keeps
            // the list; ModeSetActive still runs on each visit.
            if (!m_modeInitDone) {
                m_up.ModeInit();
                // Qt selects row 0 when the first item enters an empty combo; unblocked, that
                // would reach ModeSelectPort(0) as if the user had chosen it.
                QSignalBlocker block(m_portCombo);
                m_portCombo->clear();
                for (int p : m_up.m_ports) m_portCombo->addItem(ToQString(SerialPortLabel(p)), p);
                m_modeInitDone = true;
            }
            m_up.ModeSetActive();
            break;
        case kFirmPageManual: m_up.ManualSetActive(); break;
        case kFirmPageLocation: {
            QSignalBlocker a(m_addressCombo), b(m_busPortCombo);
            m_addressCombo->clear();
            // Labels are single hex digits: address 10 shows as A and 15 as F, while the item data
            // keeps the number.
            for (int i = 0; i < 16; ++i) m_addressCombo->addItem(QString::number(i, 16).toUpper(), i);
            m_busPortCombo->clear();
            m_busPortCombo->addItem("Expansion Port", 0);
            for (int z = 1; z <= 8; ++z) m_busPortCombo->addItem(QString("Zone %1").arg(z), z);
            m_up.LocationSetActive();
            break;
        }
        case kFirmPageFlash: m_up.FlashSetActive(); break;
        case kFirmPageDone: m_up.DoneSetActive(); break;
        default: break;
        }
    }
    Refresh();
}

// Copies from m_up to the current page's widgets, not the other way, so a combo's own handler can
// call it after a change. Widgets of the other pages keep their old contents until GoTo makes
// their page current.
void CJyFirmSheet::Refresh()
{
    switch (m_current) {
    case kFirmPageMode: {
        QSignalBlocker block(m_portCombo);
        m_portCombo->setCurrentIndex(m_up.m_nPortSel);
        break;
    }
    case kFirmPageManual: {
        QSignalBlocker a(m_productCombo), b(m_versionCombo);
        m_productCombo->clear();
        for (const auto& e : m_up.m_products) m_productCombo->addItem(ToQString(e.name), e.productType);
        // Comes after the refill, since adding the first item has already moved the combo to row
        // 0; -1 leaves it without a selection.
        m_productCombo->setCurrentIndex(m_up.m_nProductSel);
        m_versionCombo->clear();
        for (CJyFirmware* r : m_up.m_versions) m_versionCombo->addItem(ToQString(r->m_strVersion));
        m_versionCombo->setCurrentIndex(m_up.m_nVersionSel);
        m_notes->setPlainText(ToQString(m_up.m_strNotes));
        m_noFirmware->setText(ToQString(m_up.m_strNoFirmware));
        m_noFirmware->setVisible(!m_up.m_strNoFirmware.empty());
        break;
    }
    case kFirmPageLocation: {
        QSignalBlocker a(m_addressCombo), b(m_busPortCombo);
        // Uses m_up's selections as rows, although the handlers pass item data. The two agree
        // because GoTo adds address i at row i, the expansion port at row 0 and zone z at row z;
        // another order or a gap would need a lookup by data.
        m_addressCombo->setCurrentIndex(m_up.m_nAddressSel);
        m_busPortCombo->setCurrentIndex(m_up.m_nLocationPortSel);
        break;
    }
    case kFirmPageFlash:
        for (int i = 0; i < 3; ++i) m_steps[i]->setText(ToQString(m_up.m_steps[i]));
        m_summary->setText(ToQString(m_up.m_strSummary));
        m_upgrade->setEnabled(m_up.m_bUpgradeEnabled);
        break;
    case kFirmPageDone: m_reminder->setText(ToQString(m_up.m_strReminder)); break;
    default: break;
    }
    const unsigned b = m_up.m_buttons;
    BackButton()->setEnabled(b & kFirmBack);
    // Finish takes the place of Next: with kFirmFinish set, Next is hidden whatever kFirmNext
    // says, and Finish becomes the default button.
    NextButton()->setVisible(!(b & kFirmFinish));
    NextButton()->setEnabled(b & kFirmNext);
    FinishButton()->setVisible(b & kFirmFinish);
    FinishButton()->setDefault(b & kFirmFinish);
}

void RunFirmwareWizard()
{
    CJyFirmSheet sheet(&g_comm, g_strFirmwareDir, QApplication::activeWindow());
    sheet.exec();
}
