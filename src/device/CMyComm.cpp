#include "device/CMyComm.h"

#include "platform/serial/SerialPorts.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

IMPLEMENT_DYNAMIC(CMyComm, CObject)

CMyComm* CMyComm::s_pInstance = nullptr;
CMyComm g_comm;

namespace {
const char kNotOpen[] = "Serial Port is not Open!\n\nAction Terminated.";
const char kReadFailed[] = "Failed COM ReadFile()";
const char kWriteFailed[] = "Failed COM WriteFile()";
constexpr uint32_t kIdleTickMs = 1000;
} // namespace

CMyComm::CMyComm() : m_line(MakeTermiosLine()) { s_pInstance = this; }

CMyComm::~CMyComm()
{
    // At program exit the timer service may already be gone; the timer dies
    // with the program anyway, so only the device is released here.
    if (m_line) m_line->Close();
    if (s_pInstance == this) s_pInstance = nullptr;
}

Clock& CMyComm::GetClock() const { return m_pClock ? *m_pClock : Services::Time(); }

bool CMyComm::Fail(const char* format, int port)
{
    AfxMessageBox(Format(format, port), MB_OK);
    Close();
    return false;
}

bool CMyComm::Open(int port, uint32_t baud)
{
    if (IsOpen()) Close();
    if (!PortExists(port)) return false;
    switch (m_line->Open(SerialPortPath(port), baud)) {
    case SerialOpenStep::Done: break;
    case SerialOpenStep::Open:
        AfxMessageBox(Format("Failed to open COM Port #%d", port), MB_OK);
        return false;
    case SerialOpenStep::FlushInput: return Fail("Failed to FlushInput #%d", port);
    case SerialOpenStep::GetState: return Fail("Failed to GetCommState for COM Port #%d", port);
    case SerialOpenStep::SetState: return Fail("Failed to SetCommState for COM Port #%d", port);
    case SerialOpenStep::SetTimeouts: return Fail("Failed to SetCommTimeouts for COM Port #%d", port);
    }
    m_nPort = port;
    m_line->PurgeInput();
    m_nTimerId = Services::Timers().SetTimer(kIdleTickMs, [] {
        if (s_pInstance) s_pInstance->OnIdleTimer();
    });
    return true;
}

bool CMyComm::PortExists(int port) { return ProbeSerialDevice(SerialPortPath(port)); }

bool CMyComm::IsOpen() const { return m_line && m_line->IsOpen(); }

bool CMyComm::Close()
{
    if (m_nTimerId != 0) {
        Services::Timers().KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    if (IsOpen()) {
        m_line->PurgeInput();
        m_line->PurgeOutput();
        m_line->Drain(100);
        m_line->Close();
    }
    m_nPort = -1;
    return true;
}

int CMyComm::BytesAvailable()
{
    if (!IsOpen()) {
        AfxMessageBox(kNotOpen, MB_OK);
        return 0;
    }
    int n = m_line->BytesWaiting();
    return n > 0 ? n : 0;
}

void CMyComm::LineVanished(const char* text)
{
    AfxMessageBox(text, MB_OK);
    Close();
}

int CMyComm::Read(Bytes& data)
{
    data.clear();
    if (!IsOpen()) {
        AfxMessageBox(kNotOpen, MB_OK);
        return 0;
    }
    int n = m_line->ReadAvailable(data);
    if (n < 0) {
        data.clear();
        // Only a device that has gone away fails a read; nothing more will come.
        LineVanished(kReadFailed);
        return 0;
    }
    return n;
}

int CMyComm::ReadAppend(Bytes& data)
{
    Bytes more;
    Read(more);
    data.insert(data.end(), more.begin(), more.end());
    return static_cast<int>(data.size());
}

bool CMyComm::Write(const Bytes& data)
{
    if (!IsOpen()) {
        AfxMessageBox(kNotOpen, MB_OK);
        return false;
    }
    const uint32_t timeout = 2 * static_cast<uint32_t>(data.size()) + 1000;
    if (m_line->Write(data.data(), data.size(), timeout)) return true;
    if (m_line->WaitReadable(0) == SerialWait::Gone) {
        LineVanished(kWriteFailed);
    } else {
        AfxMessageBox(kWriteFailed, MB_OK);
    }
    return false;
}

bool CMyComm::PurgeInput()
{
    if (!IsOpen()) {
        AfxMessageBox(kNotOpen, MB_OK);
        return false;
    }
    return m_line->PurgeInput();
}

CommWait CMyComm::WaitForInput(uint32_t timeoutMs)
{
    if (!IsOpen()) return CommWait::Closed;
    Clock& clock = GetClock();
    const uint32_t start = clock.GetTickCount();
    switch (m_line->WaitReadable(timeoutMs)) {
    case SerialWait::Ready: return CommWait::Input;
    case SerialWait::Gone: LineVanished(kReadFailed); return CommWait::Closed;
    case SerialWait::Timeout: break;
    }
    // The wait took its whole time on the descriptor; a clock that did not see
    // it pass (a clock of tests) is moved on by the same amount, so deadlines
    // measured with it still end.
    uint32_t seen = clock.GetTickCount() - start;
    if (seen < timeoutMs) clock.Sleep(timeoutMs - seen);
    return CommWait::Timeout;
}

void CMyComm::EnumeratePorts(Bytes& ports)
{
    ports.clear();
    const int wasOpen = IsOpen() ? m_nPort : -1;
    Close();
    for (int n = 1; n <= 50; ++n)
        if (PortExists(n)) ports.push_back(static_cast<uint8_t>(n));
    if (wasOpen > 0) Open(wasOpen, 57600);
}

void CMyComm::OnIdleTimer()
{
    if (m_nUseCount != 0 || !IsOpen()) return;
    m_bIdleInput = m_line->BytesWaiting() > 0;
    m_line->PurgeInput();
}
