#pragma once
// The firmware upgrade wizard without its windows: the releases of the
// firmware folder, what each page shows and accepts, where Next and Back
// lead, and the four upgrade flows. The pages of ui/CJyFirmSheet show what
// this object holds and hand every click to it.
#include "device/DeviceVersion.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CJyFirmware;
class CMyComm;

// Page ids (their dialog templates); -1 means "stay on this page".
enum FirmPage : int {
    kFirmPageStay = -1,
    kFirmPageMode = 27,
    kFirmPageDone = 28,
    kFirmPageFlash = 29,
    kFirmPageLocation = 30,
    kFirmPageManual = 31,
};

// The wizard buttons a page shows.
enum : unsigned { kFirmBack = 1, kFirmNext = 2, kFirmFinish = 4 };

// How a product type is upgraded.
enum class FirmFlow { BankErase, Isp, Bootloader, ThroughController, Unknown };
FirmFlow FlowOfProductType(int productType);
// The baud rate the Flash page opens the port at for that product type.
uint32_t FlashBaudOfProductType(int productType);
// The confirmation Next on the Manual page shows; empty when none.
std::string ConfirmationOfProductType(int productType);
// Product types on a controller's bus (asked where they are connected).
bool IsBusProductType(int productType);

class FirmwareUpgrader {
public:
    struct ProductEntry {
        std::string name;
        int productType;
    };

    // Closes the port, takes the last used port number and loads every
    // release of the firmware folder (a folder of "" loads nothing).
    FirmwareUpgrader(CMyComm* port, const std::string& firmwareFolder);
    ~FirmwareUpgrader();
    FirmwareUpgrader(const FirmwareUpgrader&) = delete;
    FirmwareUpgrader& operator=(const FirmwareUpgrader&) = delete;

    // Identifies the device on the port number at 57600; the port is closed after.
    void DetectDevice();

    // Mode page.
    void ModeInit();                 // the port list
    void ModeSetActive();
    void ModeSelectPort(int index);  // -1: none
    int ModeNext();

    // Manual page.
    void ManualSetActive();
    void ManualSelectProduct(int index);
    void ManualSelectVersion(int index);
    int ManualBack();
    int ManualNext();

    // Location page.
    void LocationSetActive();
    void LocationSelectAddress(int index);
    void LocationSelectPort(int index);
    int LocationBack();
    int LocationNext();

    // Flash page.
    void FlashSetActive();
    int FlashBack();
    int Upgrade();                   // Done after a successful upgrade, else stay

    // Done page.
    void DoneSetActive();
    int DoneBack();

    // What the sheet holds.
    std::vector<std::unique_ptr<CJyFirmware>> m_releases;
    CJyFirmware* m_pChosen = nullptr;
    CMyComm* m_pPort = nullptr;
    int m_nPort = -1;
    int m_nDetectedProduct = -1;
    std::string m_strDetectedVersion;
    int m_nBusAddress = -1;
    int m_nControllerPort = -1;

    // What the pages show.
    unsigned m_buttons = 0;
    std::vector<int> m_ports;                   // Mode: port numbers
    int m_nPortSel = -1;
    std::vector<ProductEntry> m_products;       // Manual
    int m_nProductSel = -1;
    std::vector<CJyFirmware*> m_versions;
    int m_nVersionSel = -1;
    std::string m_strNotes;
    std::string m_strNoFirmware;                // where firmware files go, while none were found
    int m_nAddressSel = -1;                     // Location: 0-15 or -1
    int m_nLocationPortSel = -1;                // 0 expansion, 1-8 zones, -1
    std::string m_steps[3];                     // Flash
    std::string m_strSummary;
    bool m_bUpgradeEnabled = false;
    DeviceVersion m_connected;                  // what the bus unit answered on the Flash page
    std::string m_strReminder;                  // Done

    static constexpr int kRetries = 3;

private:
    void ManualUpdateButtons();
    void LocationUpdateButtons();
    void QueryBusUnit();
    std::string ConnectedProductName() const;
    std::string ConnectedVersionText() const;
    void IspFailed(const char* text);
    int UpgradeByBankErase();
    int UpgradeByIsp();
    int UpgradeByBootloader();
    int UpgradeThroughController();
    std::string PortName() const;

    std::string m_strFirmwareFolder;
};
