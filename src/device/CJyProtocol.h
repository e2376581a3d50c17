#pragma once
// The framed device protocol over the global serial port. Made on the stack
// for one operation; while it exists the port counts it as a user, which keeps
// the idle timer away from the replies.
//
// A request is 01, payload length + 3, the payload (command byte first) and
// the CRC-16 of all that, high byte first. A reply is a single acknowledge
// 01 or a record whose first byte is its own length. Operations answer false
// without a message of their own (the device check excepted); callers build
// their error texts.
#include "device/DeviceVersion.h"
#include "platform/archive/CObject.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

class CMyComm;

class CJyProtocol : public CObject {
    DECLARE_DYNAMIC(CJyProtocol)
public:
    static constexpr size_t kMaxPayload = 252;       // the length byte holds payload + 3
    static constexpr size_t kMaxRoutedData = 237;    // firmware bytes in one routed write
    static constexpr size_t kMaxDirectData = 247;    // firmware bytes in one direct boot-loader write

    // Without a port: every exchange fails (for fakes that override the two
    // virtual entry points).
    CJyProtocol();
    explicit CJyProtocol(CMyComm* port);
    ~CJyProtocol() override;
    CJyProtocol(const CJyProtocol&) = delete;
    CJyProtocol& operator=(const CJyProtocol&) = delete;

    // Frames the payload and writes the packet; false when the port is not
    // open or the payload does not fit the length byte.
    virtual bool SendPacket(const Bytes& payload);
    // Reads one length-prefixed record; with a caption a progress level shows while it waits.
    virtual bool ReadResponse(Bytes& reply, uint32_t timeoutMs, const char* caption = nullptr,
                              const char* text = nullptr);

    static void AppendCrc(Bytes& data);
    // The packet SendPacket writes for a payload; empty when it does not fit.
    static Bytes BuildPacket(const Bytes& payload);

    void WaitReady(uint32_t timeoutMs);
    bool WaitAck(uint32_t timeoutMs);

    bool QueryDevice(uint8_t& product, uint16_t& version, std::string& text);
    bool Identify();
    bool CheckDevice(bool checkProduct, bool showMessages, uint8_t expectedProduct);
    int AutoDetectPort();
    bool Ping();
    bool GetStorageInfo(uint32_t& start, uint32_t& size);
    bool GetStorageInfo(uint32_t* start, uint32_t* size)
    {
        uint32_t s = 0, n = 0;
        if (!start || !size || !GetStorageInfo(s, n)) return false;
        *start = s;
        *size = n;
        return true;
    }
    bool EraseMemory(uint32_t start, uint32_t end, uint32_t timeoutMs);
    bool ReadMemory(Bytes& data, uint32_t start, uint32_t end);
    bool ProgramMemory(const Bytes& image, uint32_t start);
    bool ProgramMemoryCancelable(const Bytes& image, uint32_t start, int blockSize);
    // The bytes from the start of the image that the device acknowledged in
    // the last ProgramMemory or ProgramMemoryCancelable.
    size_t ProgrammedBytes() const { return m_nProgrammed; }
    bool WriteBlock(const Bytes& data, uint32_t address);
    bool RequestCapture();
    bool CaptureIR(Bytes& code);

    // Unit frames of the bus and routed packets to them.
    static void WrapShortFrame(Bytes& message);
    static void WrapLongFrame(Bytes& message);
    static void AddRoute(uint8_t first, uint8_t port, uint8_t parameter, Bytes& message);
    static DeviceVersion ParseRemoteReply(const uint8_t* bytes, uint8_t count);

    bool RemoteQueryDevice(uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame);
    bool RemoteQueryBootloader(uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame);
    bool RemoteJumpToBootloader(uint8_t port, uint8_t address, bool shortFrame);
    bool RemoteBootloaderErase(uint8_t port, uint8_t address);
    bool RemoteBootloaderValidate(uint8_t port, uint8_t address);
    bool RemoteBootloaderWrite(uint8_t port, uint8_t address, uint32_t flashAddress, const Bytes& data);

    // The boot loader of a unit on the serial port itself.
    bool JumpToBootloader();
    bool BootloaderErase();
    bool BootloaderValidate();
    bool BootloaderWrite(uint32_t flashAddress, const Bytes& data);

    DeviceVersion Identity() const { return {m_product, m_version, m_versionText}; }
    CMyComm* Port() const { return m_pPort; }

    // The identity of the device found by the last identify.
    uint8_t m_product = 0xFF;
    uint16_t m_version = 0xFFFF;
    std::string m_versionText;
    bool m_bSupported = false;

private:
    bool PortOpen() const;
    bool SendAndAck(const Bytes& payload, uint32_t timeoutMs, int attempts);
    bool ProgramBlock(uint32_t address, const uint8_t* data, size_t n);
    bool Routed(uint8_t port, uint8_t address, uint8_t parameter, Bytes message, bool shortFrame,
                uint32_t timeoutMs, Bytes& reply);
    bool RemoteQuery(uint8_t command, uint8_t port, uint8_t address, DeviceVersion& version, bool shortFrame);

    CMyComm* m_pPort = nullptr;
    size_t m_nProgrammed = 0;
};
