#pragma once
// In-system flash programming through a microcontroller's boot loader: text
// records (":" and upper-case hexadecimal pairs of LL, address, type, data and
// checksum, no line end) that the loader echoes and confirms with "." CR LF.
// Made on the stack for one upgrade run; counts itself as a user of the port.
//
// No operation shows a message: each answers false (0, -1) and the caller
// shows the text of its step.
#include "platform/archive/CObject.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <optional>

class CMyComm;
class CJyFirmware;

class CISPProtocol : public CObject {
    DECLARE_DYNAMIC(CISPProtocol)
public:
    explicit CISPProtocol(CMyComm* port);
    ~CISPProtocol() override;
    CISPProtocol(const CISPProtocol&) = delete;
    CISPProtocol& operator=(const CISPProtocol&) = delete;

    static void AppendChecksum(Bytes& bytes);
    // ":" and the hexadecimal text of the bytes with their checksum appended.
    static Bytes MakeRecord(Bytes bytes);

    // Appends received bytes until the buffer holds count bytes or the time-out passes.
    bool WaitBytes(Bytes& buffer, int count, uint32_t timeoutMs);
    // For a record just written: appends "." CR LF and checks that exactly
    // that came back; on a mismatch the record is replaced by what came.
    bool SendRecord(Bytes& record, uint32_t timeoutMs);
    // Discards pending input, writes the record; true when the answer starts with ".".
    bool SendWaitDot(const Bytes& record, uint32_t timeoutMs);

    // Handshake and ids; false when the loader does not answer or an id cannot be read.
    bool Connect();
    uint8_t ReadManufacturerId();   // 0 on failure
    uint16_t ReadDeviceId();        // first id byte high, second low; 0 on failure

    bool SetOscillator(uint8_t value);
    bool EraseBlock4K(int block);   // blocks 0 to 3
    bool EraseBlock8K(int block);   // blocks 0 to 7
    bool EraseFlash(CJyFirmware* firmware);
    bool EraseBanks(CJyFirmware* firmware);
    bool ProgramFlash(CJyFirmware* firmware);
    bool ProgramFlashFramed(CJyFirmware* firmware);   // "O" packets; Esc cancels
    int ReadStatusByte();           // 0, the value read, or -1
    bool ClearStatusByte();         // Esc cancels its rounds

    bool SendCmd0400();
    bool SendCmd0601FC();
    bool SendCmd060000();
    bool SendCmd0A04(uint8_t value);

    CMyComm* m_pPort = nullptr;
    uint8_t m_nManufacturerId = 0;
    uint16_t m_wDeviceId = 0;

private:
    bool PortOpen() const;
    bool Write(const Bytes& bytes);
    bool Command(Bytes bytes, uint32_t timeoutMs, bool purgeFirst = false);
    std::optional<uint8_t> ReadValue(Bytes bytes);

    // Set while ClearStatusByte runs: its waits end on Esc.
    bool m_bCancelable = false;
    bool m_bCancelled = false;
};
