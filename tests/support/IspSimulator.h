#pragma once
// The boot loader of a microcontroller in programming mode, as a mode of the
// DeviceSimulator: it echoes the "U" handshake, takes text records
// (":" LL AAAA TT data CC in upper-case hexadecimal), answers each with its
// echo and "." CR LF when it accepts it (reads put the value's two digits
// before the dot), erases 4 KB and 8 KB blocks and 64 KB banks (a bank erase
// answers only "."), programs data records into a flash that keeps only the
// bits both the old and the new value have (so a missed erase shows), and
// keeps a status byte that the clear commands put back to 0.
//
//   DeviceSimulator sim;  IspSimulator isp;  sim.SetMode(&isp);
#include "platform/core/Types.h"
#include "support/DeviceSimulator.h"
#include "support/SimState.h"

#include <string>
#include <utility>
#include <vector>

class IspSimulator : public SimMode, private SimState {
public:
    explicit IspSimulator(size_t flashBytes = 0x20000);

    void SetIds(uint8_t manufacturer, uint16_t device);
    void SetStatus(uint8_t status);
    // Flash contents before anything is erased (0x00: every bit programmed).
    void FillFlash(uint8_t value);

    // Faults.
    void SetHandshakeFault(bool on);          // the 20 "U" are answered with "X"
    void SetReadEchoFault(bool on);           // read answers carry a wrong echo
    void RejectDataRecords(int times);        // the next data records are refused
    void SilenceBankErases(int times);        // the next bank erases get no answer
    void RefuseStatusClears(int times);       // the next 06 01 FC commands are refused

    // What happened.
    std::vector<std::string> Records() const;                          // every complete record, in order
    std::vector<std::pair<uint32_t, uint32_t>> Erased() const;         // first and last address of each erase
    Bytes Flash(uint32_t address, size_t n) const;
    uint8_t Status() const;
    int Oscillator() const;                   // -1 until set
    int Cmd0A04() const;                      // -1 until sent
    int HandshakeBytes() const;

    void OnBytes(const uint8_t* data, size_t n, SimLink& link) override;

private:
    void OnRecord(const std::string& text, SimLink& link);
    void Erase(uint32_t first, uint32_t last);

    Bytes m_flash;
    uint8_t m_manufacturer = 0x15;
    uint16_t m_device = 0xC605;
    uint8_t m_status = 0x01;
    bool m_handshakeFault = false;
    bool m_readEchoFault = false;
    int m_rejectData = 0;
    int m_silentBankErases = 0;
    int m_refuseClears = 0;
    int m_oscillator = -1;
    int m_cmd0A04 = -1;
    int m_handshake = 0;
    std::string m_pending;
    bool m_inRecord = false;
    std::vector<std::string> m_records;
    std::vector<std::pair<uint32_t, uint32_t>> m_erased;
};
