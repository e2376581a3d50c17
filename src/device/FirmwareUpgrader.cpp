/*
 * Runs a firmware upgrade as a sequence of pages: port and detection, choice of release, bus
 * location where needed, flashing, and the end. The SetActive methods prepare a page's state, the
 * Select methods record a choice and refresh the buttons, and the Back and Next methods answer the
 * page to show. The pages share m_nPort, m_pChosen and the bus address and controller port, so
 * each page relies on what the earlier ones left there. FlowOfProductType decides from the chosen
 * release which steps are shown and which transfer runs. FlashSetActive opens the port at the
 * speed of that flow and so has to run before Upgrade, which uses the port as it finds it.
 */
#include "device/FirmwareUpgrader.h"

#include "device/CISPProtocol.h"
#include "device/CJyFirmware.h"
#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/Product.h"
#include "model/AppGlobals.h"
#include "platform/serial/SerialPorts.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t kDetectBaud = 57600;
// After the jump to the boot loader the routed commands go to this address and no longer to the
// unit's own bus address.
constexpr uint8_t kBootloaderAddress = 0xFE;
constexpr int kLastListedPort = 50;   // as many as the port enumeration tries

const char* const kDetectFailed =
    "Failed to detect a device. \t\t\t\n\nIf you are sure that the device is correctly connected to the computer, "
    "manually select the correct product and firmware version. \t\t\t\n\nNOTE:\tPlease be sure to select the "
    "correct product. \t\t\t\n\tSelecting a differnet product than the connected device, may damage the connected "
    "device.";

const char* const kSuccess = "Firmware Upgrade Successful!";
const char* const kIspInit =
    "Failed to Initialize!\n\nBe sure that the device is connected to the computer,\nand restart at Step 1.";
const char* const kIspErase = "Failed to Erase the Flash!\n\nPlease restart at Step 1.";
const char* const kIspProgram = "Failed to Program the Flash!\n\nPlease restart at Step 1.";
const char* const kIspStatus = "Failed to Clear Status Byte!\n\nPlease restart at Step 1.";

// Told when the Flash page queries a bus unit in vain; the variant below ends an upgrade that was
// already started.
const char* const kNoContact = "Could not establish proper communication with the device. Please ensure that "
                               "everything is connected correctly.";
const char* const kNoContactRetry = "Could not establish proper communication with the device. Please ensure that "
                                    "everything is connected correctly and try the procedure again.";
const char* const kLcdGuard =
    "There is a possibility that the keypad you are wishing to reflash may have a newer LCD module. The firmware "
    "you are trying to use will not support newer LCD modules.\n\nAction aborted!";
const char* const kJumpFailed = "Could not make device jump to the Bootloader. Please ensure that everything is "
                                "connected correctly and try the procedure again.";
const char* const kEraseFailed =
    "Could not erase the Flash. Please ensure that everything is connected correctly and try the procedure again.";
const char* const kBlockFailed = "A block of Flash was unable to be programmed. Please ensure that everything is "
                                 "connected correctly and try the procedure again.";
// Esc while writing: the user's choice, not a fault of the device.
const char* const kProgrammingCancelled = "Programming of the Flash was cancelled.\n\nThe device holds no complete "
                                          "firmware until the procedure is run again.";
const char* const kValidateFailed = "The firmware upgrade was unsuccesful due to an unknown reason. Please ensure "
                                    "that everything is connected correctly and try the procedure again.";

const char* const kSwitchSteps[3] = {
    "Step 1:\tMake sure that the 'Programming' switch on the device is set to 'DIS' or 'OFF'",
    "Step 2:\tNow set the 'Programming' switch on the device to 'EN' or 'ON'",
    "Step 3:\tClick 'UPGRADE' -->",
};

// Stops at the first success, so a later attempt runs only after a failed one. The attempt may run
// several times and must bear repetition.
bool Retry(const std::function<bool()>& attempt)
{
    for (int i = 0; i < FirmwareUpgrader::kRetries; ++i)
        if (attempt()) return true;
    return false;
}

// Writes every data record of the release, each at most `limit` bytes at a
// time (a longer record goes out in pieces at consecutive addresses), with
// three tries per write. A record that cannot be read is skipped; Esc stops
// the walk. Answers the failure's text, or null when all is written.
const char* WriteRecords(const CJyFirmware& release, size_t limit,
                         const std::function<bool(uint32_t, const Bytes&)>& write)
{
    // The limit must be above zero, or the loop over the pieces would never advance.
    CProgressScope progress(50, "Program Flash", "Programming Flash...");
    const int count = release.GetRecordCount();
    uint32_t upper = 0;
    for (int i = 0; i < count; ++i) {
        uint16_t address = 0;
        uint8_t type = 0;
        Bytes data;
        if (release.GetRecord(i, address, type, data)) {
            if (type == CJyFirmware::kExtendedAddress && data.size() >= 2) {
                // The two bytes are the upper half of the flash address, high byte first, and hold
                // for all data records until the next such record. Bytes 00 01 give upper = 1,
                // which moves the following data up by 0x10000.
                upper = static_cast<uint32_t>(data[0] << 8 | data[1]);
            } else if (type == CJyFirmware::kData) {
                // An empty record writes nothing. With a limit of 16, a record of 40 bytes goes
                // out as 16, 16 and 8.
                for (size_t at = 0; at < data.size(); at += limit) {
                    const Bytes piece(data.begin() + static_cast<long>(at),
                                      data.begin() + static_cast<long>(std::min(data.size(), at + limit)));
                    // For upper = 1, address = 0x8000 and at = 0x10 this gives 0x18010. The sum is
                    // formed in 32 bits, so it does not wrap at the 16 bits of the record's
                    // address.
                    const uint32_t flash = upper * 0x10000 + address + static_cast<uint32_t>(at);
                    if (!Retry([&] { return write(flash, piece); })) return kBlockFailed;
                }
            }
        }
        progress.SetProgress(i, count);
        // Esc is looked at once per record, after all its pieces are written, so a record is not
        // left half sent by a cancel.
        if (Services::Input().EscapePressed()) return kProgrammingCancelled;
    }
    return nullptr;
}

} // namespace

// The one place that ties product types to upgrade methods; page order, speed, steps and transfer
// follow from it. Types not listed, including the -1 that callers pass when no release is chosen,
// are Unknown.
FirmFlow FlowOfProductType(int productType)
{
    switch (productType) {
    case 1: return FirmFlow::BankErase;
    case 2: case 4: case 5: case 6: case 7: case 10: case 11: case 12: case 13: case 14:
    case 27: case 28: case 29: case 30: case 31: case 38:
        return FirmFlow::Isp;
    case 37: return FirmFlow::Bootloader;
    case 8: case 9: case 40: return FirmFlow::ThroughController;
    default: return FirmFlow::Unknown;
    }
}

uint32_t FlashBaudOfProductType(int productType)
{
    // The default covers the ISP products and unknown types alike. FlashSetActive writes the same
    // speeds as literals, so a change of speed has to be made in both places.
    switch (FlowOfProductType(productType)) {
    case FirmFlow::BankErase:
    case FirmFlow::Bootloader:
    case FirmFlow::ThroughController: return 57600;
    default: return 9600;
    }
}

bool IsBusProductType(int productType) { return FlowOfProductType(productType) == FirmFlow::ThroughController; }

// Gives the text that ManualNext shows before going on. The first group is told the product's
// name; the types below it are different firmwares for one device, the KDA-1.0, so their text says
// what that firmware turns it into. An empty answer means that no box is shown, as for type 1 and
// unlisted types.
std::string ConfirmationOfProductType(int productType)
{
    const char* ending = nullptr;
    switch (productType) {
    case 2: case 4: case 5: case 6: case 12: case 37: case 8: case 9: case 40:
        return Format("You have selected the firmware for a(n) %s.\n\nIMPORTANT: Verify that this is your intention "
                      "and that the same device is currently connected to the computer",
                      GetProductName(static_cast<uint8_t>(productType)).c_str());
    case 7: ending = "connect to the QRV's Expansion Port and become an extended Serial Port."; break;
    case 10:
        ending = "become an Jy Tools' programmable standalone controller. The KDA-1.0 will trigger macros of RS-232 "
                 "commands when it detects associated IR codes.";
        break;
    case 11: ending = "become an interface between a VEXA Jukebox and the QRV sysytem."; break;
    case 13: ending = "become an interface between a NRT 2.0 and the QRV sysytem."; break;
    case 14: ending = "become an interface between a POLK XM Tuner and the QRV sysytem."; break;
    case 27: ending = "become an interface between an external controller and the QRV sysytem."; break;
    case 28: ending = "become an interface between an Escient Fireball and the QRV sysytem."; break;
    case 29: ending = "become an interface between an Arcam MS250 and the QRV sysytem."; break;
    case 30: ending = "become an interface between an Onkyo t-4555 and the QRV sysytem."; break;
    case 31: ending = "become an interface between an Integra TUN-3.7 and the QRV sysytem."; break;
    case 38: ending = "become an interface between a JUKEVO-4000 and the QRV sysytem."; break;
    default: return {};
    }
    return std::string("You have selected the firmware for the KDA-1.0. There are multiple firmwares for this "
                       "device.\n\nThe selected firmware will allow the KDA-1.0 to ") +
           ending +
           "\n\nIMPORTANT: Verify that this is your intention, and that the same device is currently connected to "
           "the computer.";
}

// The port is closed at once because every page that needs it opens it at its own speed. The
// releases are loaded only here; m_versions and m_pChosen later hold plain pointers into
// m_releases, so that list must stay unchanged while they are in use. An empty folder name loads
// nothing.
FirmwareUpgrader::FirmwareUpgrader(CMyComm* port, const std::string& firmwareFolder)
    : m_pPort(port), m_nPort(g_nLastPort), m_strFirmwareFolder(firmwareFolder)
{
    if (m_pPort) m_pPort->Close();
    if (!firmwareFolder.empty()) LoadFirmwareFiles(firmwareFolder, m_releases);
}

FirmwareUpgrader::~FirmwareUpgrader() = default;

// Both results are cleared first, so that any way out without an answer leaves -1 and an empty
// text, which the other pages read as "nothing detected". The port is closed again at the end,
// whatever the device answered.
void FirmwareUpgrader::DetectDevice()
{
    m_nDetectedProduct = -1;
    m_strDetectedVersion.clear();
    if (!m_pPort) return;
    m_pPort->Close();
    if (!m_pPort->Open(m_nPort, kDetectBaud)) {
        // A refused open has said why already; this would only say less.
        if (!m_pPort->OpenFailureShown())
            AfxMessageBox(Format("Failed to Open Port %d", m_nPort), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    {
        // The inner block ends the protocol object's life before the port it uses is closed.
        CJyProtocol protocol(m_pPort);
        if (protocol.CheckDevice(false, false, 0)) {
            m_nDetectedProduct = protocol.m_product;
            m_strDetectedVersion = ToUpper(protocol.m_versionText);
        }
    }
    m_pPort->Close();
}

// --- Mode ---------------------------------------------------------------

void FirmwareUpgrader::ModeInit()
{
    // The list holds port numbers in rising order, while m_nPortSel is a position in it. It stays
    // empty when there is no port object.
    m_ports.clear();
    if (!m_pPort) return;
    // Every port that is there, those this user may not open or another
    // program holds included: their labels say so, and choosing one says
    // what to do, as Settings does.
    for (int n = 1; n <= kLastListedPort; ++n)
        if (m_pPort->PortExists(n)) m_ports.push_back(n);
}

// Starts the choice afresh: the release and the detection result are forgotten, but the port
// number is kept and selected again. With ports 1 and 4 listed and m_nPort = 4 the selection is 1;
// a number that is not listed falls back to the first entry, or to -1 when the list is empty.
void FirmwareUpgrader::ModeSetActive()
{
    m_buttons = kFirmNext;
    m_pChosen = nullptr;
    m_nDetectedProduct = -1;
    m_strDetectedVersion.clear();
    auto it = std::find(m_ports.begin(), m_ports.end(), m_nPort);
    if (it != m_ports.end()) m_nPortSel = static_cast<int>(it - m_ports.begin());
    else m_nPortSel = m_ports.empty() ? -1 : 0;
}

void FirmwareUpgrader::ModeSelectPort(int index)
{
    // An index outside the list becomes -1, which ModeNext takes as "no port", so m_ports is not
    // read out of range there.
    m_nPortSel = index >= 0 && index < static_cast<int>(m_ports.size()) ? index : -1;
}

// Goes on to the manual page whether or not a device was detected; detection only supplies the
// product that is selected there first.
int FirmwareUpgrader::ModeNext()
{
    m_nPort = m_nPortSel >= 0 ? m_ports[m_nPortSel] : -1;
    // The chosen number keeps meaning this device from now on.
    if (m_nPort >= 0) BindSerialPort(m_nPort);
    // Without a port there is nothing to ask; the user picks by hand.
    if (m_nPort >= 0) DetectDevice();
    else {
        m_nDetectedProduct = -1;
        m_strDetectedVersion.clear();
    }
    if (m_nDetectedProduct < 0) AfxMessageBox(kDetectFailed, MB_OK | MB_ICONEXCLAMATION);
    return kFirmPageManual;
}

// --- Manual -------------------------------------------------------------

void FirmwareUpgrader::ManualSetActive()
{
    // The selection further down fills the notes again if it finds a release.
    m_strNotes.clear();
    // Empty lists and a disabled Next say nothing on their own.
    m_strNoFirmware.clear();
    if (m_releases.empty())
        m_strNoFirmware = Format("No firmware files (*.jyf) were found. Firmware files go in the folder:\n%s",
                                 m_strFirmwareFolder.c_str());
    // The product list is built on the first visit and kept until ManualBack empties it, so
    // returning from a later page finds the same entries.
    if (m_products.empty()) {
        // One entry per product type: types without a name each show "UNKNOWN".
        for (const auto& r : m_releases) {
            const int type = r->m_nProductType;
            bool known = std::any_of(m_products.begin(), m_products.end(),
                                     [&](const ProductEntry& e) { return e.productType == type; });
            if (!known) m_products.push_back({GetProductName(r->m_nProductType), type});
        }
    }
    // A release chosen earlier wins over the detected product, so that coming back from a later
    // page keeps the user's choice. If neither names a listed product, nothing is selected and
    // Next stays off.
    const int wanted = m_pChosen ? m_pChosen->m_nProductType : m_nDetectedProduct;
    int sel = -1;
    for (size_t i = 0; i < m_products.size(); ++i)
        if (m_products[i].productType == wanted) sel = static_cast<int>(i);
    ManualSelectProduct(sel);
    ManualUpdateButtons();
}

// Rebuilds the version list for the product and selects one version in it. The old list is emptied
// first, so an invalid index leaves no versions to pick and disables Next.
void FirmwareUpgrader::ManualSelectProduct(int index)
{
    m_versions.clear();
    m_nVersionSel = -1;
    m_nProductSel = index >= 0 && index < static_cast<int>(m_products.size()) ? index : -1;
    if (m_nProductSel < 0) {
        ManualUpdateButtons();
        return;
    }
    const int type = m_products[m_nProductSel].productType;
    // A release of another product must not survive the change; one of the same product is kept
    // and selected again below.
    if (m_pChosen && m_pChosen->m_nProductType != type) m_pChosen = nullptr;
    for (const auto& r : m_releases)
        if (r->m_nProductType == type) m_versions.push_back(r.get());
    // Without an earlier choice the release picked by FindNewestFirmware is preselected. If it is
    // not in the list, the search ends at end() and the selection becomes -1.
    CJyFirmware* wanted = m_pChosen ? m_pChosen : FindNewestFirmware(m_releases, static_cast<uint8_t>(type));
    auto it = std::find(m_versions.begin(), m_versions.end(), wanted);
    ManualSelectVersion(it != m_versions.end() ? static_cast<int>(it - m_versions.begin()) : -1);
}

// Keeps m_pChosen, the notes and the Next button in step with the selection. An index out of range
// clears the release and its notes, so the later pages cannot work with a stale one.
void FirmwareUpgrader::ManualSelectVersion(int index)
{
    m_nVersionSel = index >= 0 && index < static_cast<int>(m_versions.size()) ? index : -1;
    m_pChosen = m_nVersionSel >= 0 ? m_versions[m_nVersionSel] : nullptr;
    m_strNotes = m_pChosen ? m_pChosen->m_strNotes : std::string();
    ManualUpdateButtons();
}

void FirmwareUpgrader::ManualUpdateButtons() { m_buttons = kFirmBack | (m_nVersionSel >= 0 ? kFirmNext : 0u); }

// Emptying m_products makes the next ManualSetActive build the list anew, and dropping m_pChosen
// lets the next detection decide the selection again.
int FirmwareUpgrader::ManualBack()
{
    m_pChosen = nullptr;
    m_products.clear();
    m_versions.clear();
    m_nProductSel = -1;
    m_nVersionSel = -1;
    return kFirmPageMode;
}

// The confirmation has only an OK button: it informs, and the step goes on after it. Products
// reached over the bus need an address and a controller port first, so they pass through the
// location page.
int FirmwareUpgrader::ManualNext()
{
    if (!m_pChosen) return kFirmPageStay;
    const int type = m_pChosen->m_nProductType;
    std::string confirm = ConfirmationOfProductType(type);
    if (!confirm.empty()) AfxMessageBox(confirm, MB_OK | MB_ICONEXCLAMATION);
    return IsBusProductType(type) ? kFirmPageLocation : kFirmPageFlash;
}

// --- Location -----------------------------------------------------------

void FirmwareUpgrader::LocationSetActive()
{
    // Only the low four bits are the user's choice, since LocationNext stores a base's address
    // with 0x30 added: 0x35 selects entry 5. The test for a negative value must come first,
    // because -1 & 0x0F would select 15.
    m_nAddressSel = m_nBusAddress < 0 ? -1 : (m_nBusAddress & 0x0F);
    // Entry 0 is the expansion port and 1 to 8 are the zones, as PortName words them.
    m_nLocationPortSel = m_nControllerPort >= 0 && m_nControllerPort <= 8 ? m_nControllerPort : -1;
    LocationUpdateButtons();
}

void FirmwareUpgrader::LocationSelectAddress(int index)
{
    // Sixteen addresses fit the four bits that LocationNext combines with the base's 0x30.
    m_nAddressSel = index >= 0 && index <= 15 ? index : -1;
    LocationUpdateButtons();
}

void FirmwareUpgrader::LocationSelectPort(int index)
{
    m_nLocationPortSel = index >= 0 && index <= 8 ? index : -1;
    LocationUpdateButtons();
}

void FirmwareUpgrader::LocationUpdateButtons()
{
    // Next needs both choices; LocationNext tests them again itself and does not rely on the
    // button.
    m_buttons = kFirmBack | (m_nAddressSel >= 0 && m_nLocationPortSel >= 0 ? kFirmNext : 0u);
}

int FirmwareUpgrader::LocationBack() { return kFirmPageManual; }

int FirmwareUpgrader::LocationNext()
{
    // The release is tested too because its product type decides the address. For type 9 and entry
    // 5 the bus address becomes 0x35, for other types it is 5.
    if (m_nAddressSel < 0 || m_nLocationPortSel < 0 || !m_pChosen) return kFirmPageStay;
    // The base answers on the bus at 0x30 and up.
    m_nBusAddress = m_pChosen->m_nProductType == 9 ? (0x30 | m_nAddressSel) : m_nAddressSel;
    m_nControllerPort = m_nLocationPortSel;
    return kFirmPageFlash;
}

// --- Flash --------------------------------------------------------------

void FirmwareUpgrader::QueryBusUnit()
{
    CJyProtocol protocol(m_pPort);
    const auto port = static_cast<uint8_t>(m_nControllerPort);
    const auto address = static_cast<uint8_t>(m_nBusAddress);
    DeviceVersion v;
    if (m_nControllerPort >= 0 && m_nBusAddress >= 0) {
        if (protocol.RemoteQueryDevice(port, address, v, false) || protocol.RemoteQueryDevice(port, address, v, true)) {
            m_connected = v;
            return;
        }
        if (protocol.RemoteQueryBootloader(port, address, v, true)) {
            // The boot loader's answer fills the identity, but its version text is replaced, so
            // the summary shows "Unknown" there.
            m_connected = v;
            m_connected.text = "Unknown";
            return;
        }
    }
    AfxMessageBox(kNoContact, MB_OK);
}

// A bus unit is known from QueryBusUnit, since the detection on the first page concerns the device
// at the serial port itself. For other products the result of that detection is used.
std::string FirmwareUpgrader::ConnectedProductName() const
{
    const int type = m_pChosen ? m_pChosen->m_nProductType : -1;
    if (IsBusProductType(type)) return GetProductName(m_connected.product);
    return m_nDetectedProduct < 0 ? "Unknown" : GetProductName(static_cast<uint8_t>(m_nDetectedProduct));
}

std::string FirmwareUpgrader::ConnectedVersionText() const
{
    const int type = m_pChosen ? m_pChosen->m_nProductType : -1;
    const std::string& text = IsBusProductType(type) ? m_connected.text : m_strDetectedVersion;
    return text.empty() ? "Unknown" : text;
}

// Prepares the port, the three step texts and the summary for the chosen release. It can be called
// again at any time: it closes the port first, since the speed may have changed, and resets the
// identity of the bus unit so that no earlier answer is shown. IspFailed uses it to start over.
void FirmwareUpgrader::FlashSetActive()
{
    m_buttons = kFirmBack;
    if (m_pPort) m_pPort->Close();
    m_connected = DeviceVersion{};
    const int type = m_pChosen ? m_pChosen->m_nProductType : -1;
    bool open = false;
    auto openAt = [&](uint32_t baud) { open = m_pPort && m_pPort->Open(m_nPort, baud); };
    switch (FlowOfProductType(type)) {
    case FirmFlow::BankErase:
        // The texts outlive a visit, so an unused step has to be emptied.
        m_steps[0] = "";
        m_steps[1] = "Step 1:\tMake sure that the device is plugged into the computer";
        m_steps[2] = "Step 2:\tClick 'UPGRADE' -->";
        openAt(57600);
        break;
    case FirmFlow::Bootloader:
        m_steps[0] = "";
        m_steps[1] = "Step 1:\tMake sure that the device is plugged into the computer and is\n\tpowered correctly.";
        m_steps[2] = "Step 2:\tClick 'UPGRADE' -->";
        openAt(57600);
        break;
    case FirmFlow::ThroughController: {
        const char* unit = type == 9 ? "Base" : "Keypad";
        m_steps[0] = Format("Step 1:\tMake sure that the %s is connected to the QRV correctly.", unit);
        m_steps[1] = Format("Step 2:\tMake sure that the QRV, which has the %s connected to it,\n\tis plugged into the "
                            "computer",
                            unit);
        m_steps[2] = "Step 3:\tClick 'UPGRADE' -->";
        openAt(57600);
        // The query needs the open port and has to come before the summary below, which shows its
        // result.
        if (open) QueryBusUnit();
        break;
    }
    // ISP products come here, and so does an unknown type, which Upgrade then turns down.
    default:
        for (int i = 0; i < 3; ++i) m_steps[i] = kSwitchSteps[i];
        openAt(9600);
        break;
    }
    // Only the open port decides this; a bus unit that did not answer does not disable the
    // upgrade.
    m_bUpgradeEnabled = open;
    m_strSummary = Format(
        "Connected Product:\t%s\nConnected Version:\t%s\n\nFirmware Product:\t%s\nFirmware Version:\t%s\nFirmware "
        "Filename:\t'%s'",
        ConnectedProductName().c_str(), ConnectedVersionText().c_str(),
        m_pChosen ? GetProductName(m_pChosen->m_nProductType).c_str() : "",
        m_pChosen ? m_pChosen->m_strVersion.c_str() : "", m_pChosen ? m_pChosen->m_strFileName.c_str() : "");
}

// Mirrors ManualNext, so that Back returns to the page the user came from.
int FirmwareUpgrader::FlashBack()
{
    return m_pChosen && IsBusProductType(m_pChosen->m_nProductType) ? kFirmPageLocation : kFirmPageManual;
}

// Each upgrade method answers the done page on success and kFirmPageStay on failure, after telling
// the user why.
int FirmwareUpgrader::Upgrade()
{
    if (!m_pChosen) {
        FlashSetActive();
        return kFirmPageStay;
    }
    switch (FlowOfProductType(m_pChosen->m_nProductType)) {
    case FirmFlow::BankErase: return UpgradeByBankErase();
    case FirmFlow::Isp: return UpgradeByIsp();
    case FirmFlow::Bootloader: return UpgradeByBootloader();
    case FirmFlow::ThroughController: return UpgradeThroughController();
    case FirmFlow::Unknown: break;
    }
    AfxMessageBox("Unknown product. Cannot continue!");
    return kFirmPageStay;
}

// Call it only after the transfer's protocol object is gone, because FlashSetActive closes and
// reopens the port under it. Both callers get this by running the transfer in a lambda that has
// returned by then.
void FirmwareUpgrader::IspFailed(const char* text)
{
    if (g_bBeeps) MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // The user starts again at Step 1: the port reopened, the steps shown anew.
    FlashSetActive();
}

int FirmwareUpgrader::UpgradeByBankErase()
{
    m_pChosen->Reblock(240);
    // The lambda answers the failure's text, or null on success. Its return ends the progress
    // display and the protocol before any message box appears; the other upgrade methods are built
    // the same way.
    const char* failure = [&]() -> const char* {
        CProgressScope progress(3, "Upgrade Firmware", "Upgrading...");
        progress.Step();
        CISPProtocol isp(m_pPort);
        if (!isp.EraseBanks(m_pChosen)) return kIspErase;
        progress.Step();
        if (!isp.ProgramFlashFramed(m_pChosen)) return kIspProgram;
        progress.Done(kSuccess);
        return nullptr;
    }();
    if (failure) {
        IspFailed(failure);
        return kFirmPageStay;
    }
    return kFirmPageDone;
}

// The steps depend on each other: connect, erase, program, then clear the status byte. The first
// that fails ends the run with its own text, and the user begins again at Step 1.
int FirmwareUpgrader::UpgradeByIsp()
{
    const char* failure = [&]() -> const char* {
        CProgressScope progress(3, "Upgrade Firmware", "Upgrading...");
        CISPProtocol isp(m_pPort);
        if (!isp.Connect()) return kIspInit;
        progress.Step();
        if (!isp.EraseFlash(m_pChosen)) return kIspErase;
        progress.Step();
        if (!isp.ProgramFlash(m_pChosen)) return kIspProgram;
        progress.Step();
        // The second call runs only when the first failed, so the step is given up after two
        // failures.
        if (!isp.ClearStatusByte() && !isp.ClearStatusByte()) return kIspStatus;
        progress.Done(kSuccess);
        return nullptr;
    }();
    if (failure) {
        IspFailed(failure);
        return kFirmPageStay;
    }
    AfxMessageBox(Format("Firmware Upgrade Successful!\n\nDevice:\t%s\nVersion:\t%s",
                         GetProductName(m_pChosen->m_nProductType).c_str(), m_pChosen->m_strVersion.c_str()),
                  MB_OK | MB_ICONINFORMATION);
    return kFirmPageDone;
}

// Works on a device connected directly to the port: jump, erase, write, validate. Unlike the ISP
// methods, a failure leaves the port open and the page as it is, so that Upgrade can be run again
// at once.
int FirmwareUpgrader::UpgradeByBootloader()
{
    const char* failure = [&]() -> const char* {
        CProgressScope progress(4, "Upgrade Firmware", "Upgrading...");
        // This loader never sends XON: no packet may wait for one.
        m_pPort->m_bIdleInput = false;
        CJyProtocol protocol(m_pPort);
        progress.SetText("Jumping To Bootloader...");
        if (!Retry([&] { return protocol.JumpToBootloader(); })) return kJumpFailed;
        progress.Step();
        // Leaves the device 1.5 seconds between the jump and the first command to its boot loader.
        m_pPort->GetClock().Sleep(1500);
        progress.SetText("Erasing Flash...");
        if (!Retry([&] { return protocol.BootloaderErase(); })) return kEraseFailed;
        progress.Step();
        progress.SetText("Programming Flash...");
        // The text is passed on as it comes, since it may report a failed block or the user's Esc.
        if (const char* written = WriteRecords(*m_pChosen, CJyProtocol::kMaxDirectData, [&](uint32_t at, const Bytes& data) {
                return protocol.BootloaderWrite(at, data);
            }))
            return written;
        progress.Step();
        progress.SetText("Validating...");
        {
            // The block closes this inner progress display before the outer one reports success.
            // Validation is tried once, without Retry.
            CProgressScope validate(1, "Validate Code", "Validating...");
            if (!protocol.BootloaderValidate()) return kValidateFailed;
        }
        progress.Done(kSuccess);
        return nullptr;
    }();
    if (failure) {
        AfxMessageBox(failure, MB_OK);
        return kFirmPageStay;
    }
    AfxMessageBox(Format("Firmware Upgrade Successful!\n\nDevice:\t%s\nVersion:\t%s",
                         GetProductName(m_pChosen->m_nProductType).c_str(), m_pChosen->m_strVersion.c_str()),
                  MB_OK | MB_ICONINFORMATION);
    return kFirmPageDone;
}

std::string FirmwareUpgrader::PortName() const
{
    return m_nControllerPort == 0 ? std::string("Expansion") : Format("Zone %d", m_nControllerPort);
}

// Upgrades a unit behind the controller: find it, jump, erase, write, validate. The test for newer
// LCD modules stands before the jump, so a refused unit still has its firmware: a keypad at
// version 0x0203 is refused a release 0x0105 but accepts 0x0200.
int FirmwareUpgrader::UpgradeThroughController()
{
    const char* failure = [&]() -> const char* {
        CProgressScope progress(4, "Upgrade Firmware", "Upgrading...");
        if (m_nBusAddress < 0 || m_nControllerPort < 0) return kNoContactRetry;
        CJyProtocol protocol(m_pPort);
        const auto port = static_cast<uint8_t>(m_nControllerPort);
        const auto address = static_cast<uint8_t>(m_nBusAddress);
        // Set once the unit has answered from its boot loader; it then also selects the short
        // frame for later queries and for the first jump request.
        bool shortFrame = false;

        progress.SetText("Getting Version...");
        DeviceVersion unit;
        bool found = Retry([&] {
            if (protocol.RemoteQueryDevice(port, address, unit, shortFrame)) return true;
            if (!protocol.RemoteQueryBootloader(port, address, unit, true)) return false;
            shortFrame = true;   // it listens in its boot loader already
            return true;
        });
        if (!found) return kNoContactRetry;
        progress.Step();

        // Keypads from version 2 on may carry an LCD module older releases cannot drive.
        if ((unit.product == 40 || unit.product == 8) && unit.version >= 0x0200 && m_pChosen->m_wVersion < 0x0200)
            return kLcdGuard;

        progress.SetText("Jumping To Bootloader...");
        // Each try asks at the unit's own address first and, if that fails, at the boot loader's
        // address with the short frame.
        if (!Retry([&] {
                return protocol.RemoteJumpToBootloader(port, address, shortFrame) ||
                       protocol.RemoteJumpToBootloader(port, kBootloaderAddress, true);
            }))
            return kJumpFailed;
        progress.Step();
        m_pPort->GetClock().Sleep(1000);
        progress.SetText("Erasing Flash...");
        if (!Retry([&] { return protocol.RemoteBootloaderErase(port, kBootloaderAddress); })) return kEraseFailed;
        progress.Step();
        progress.SetText("Programming Flash...");
        // Routed writes have a size limit of their own, so the same release may be cut into other
        // pieces here than in UpgradeByBootloader.
        if (const char* written = WriteRecords(*m_pChosen, CJyProtocol::kMaxRoutedData, [&](uint32_t at, const Bytes& data) {
                return protocol.RemoteBootloaderWrite(port, kBootloaderAddress, at, data);
            }))
            return written;
        progress.Step();
        progress.SetText("Validating...");
        {
            CProgressScope validate(1, "Validate Code", "Validating...");
            if (!protocol.RemoteBootloaderValidate(port, kBootloaderAddress)) return kValidateFailed;
        }
        progress.Done(kSuccess);
        return nullptr;
    }();
    if (failure) {
        AfxMessageBox(failure, MB_OK);
        return kFirmPageStay;
    }
    // The mask shows the address as the user chose it: 0x35 appears as 5 and 0x0A as A.
    AfxMessageBox(Format("Firmware Upgrade Successful!\n\nDevice:\t%s\nVersion:\t%s\nAddress:\t%X\nPort:\t%s",
                         GetProductName(m_pChosen->m_nProductType).c_str(), m_pChosen->m_strVersion.c_str(),
                         static_cast<unsigned>(m_nBusAddress & 0x0F), PortName().c_str()),
                  MB_OK | MB_ICONINFORMATION);
    return kFirmPageDone;
}

// --- Done ---------------------------------------------------------------

void FirmwareUpgrader::DoneSetActive()
{
    m_buttons = kFirmBack | kFirmFinish;
    if (m_pPort) m_pPort->Close();
    const int type = m_pChosen ? m_pChosen->m_nProductType : -1;
    m_strReminder = IsBusProductType(type) ? std::string() : "Set the 'Programming' switch back to 'DIS' or 'OFF'";
}

int FirmwareUpgrader::DoneBack() { return kFirmPageFlash; }
