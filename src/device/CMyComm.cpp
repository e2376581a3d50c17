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
const char kRepeat[] = "Connect it again, then repeat what you were doing.";

std::string ConsoleText(const std::string& path)
{
    return path + " is the system console: the system writes its messages there and a login may wait on it, so "
                  "Jy Tools sends nothing to it unless you choose it in Tools > Settings.";
}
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
    m_bOpenFailureShown = true;
    AfxMessageBox(Format(format, port), MB_OK);
    Close();
    return false;
}

bool CMyComm::Open(int port, uint32_t baud)
{
    if (OpenLine(port, baud)) {
        m_nLostPort = -1;
        m_nRefusedPort = -1;
        return true;
    }
    // The port the program asks for while its device is away is the one to
    // take again when the device is back; so is a port that vanished, while
    // the tries of other ports fail. Only a name that keeps its device can
    // be remembered.
    std::string path = SerialPortPath(port);
    // An unbound number names nothing while its device is away.
    if (path.empty() && port == m_nPathPort) path = m_strPath;
    if (!path.empty() && !SerialDeviceExists(path) && (SerialPortBound(port) || IsStableSerialPath(path))) {
        m_nLostPort = port;
        m_nPathPort = port;
        m_strPath = path;
        m_nBaud = baud;
    }
    return false;
}

bool CMyComm::ConsoleWithheld(int port) { return !SerialPortBound(port) && IsSystemConsole(SerialPortPath(port)); }

std::string CMyComm::DeviceName() const
{
    if (m_strPath.empty()) return {};
    return m_strPath + (IsSystemConsole(m_strPath) ? ", the system console" : "");
}

bool CMyComm::OpenLine(int port, uint32_t baud)
{
    m_bOpenFailureShown = false;
    if (LineOpen()) Close();
    if (!PortExists(port)) return false;
    const std::string path = SerialPortPath(port);
    if (ConsoleWithheld(port)) {
        m_nRefusedPort = port;
        m_strRefusedPath = path;
        AfxMessageBox(Format("Failed to open COM Port #%d", port) + "\n\n" + ConsoleText(path), MB_OK);
        return false;
    }
    switch (m_line->Open(path, baud)) {
    case SerialOpenStep::Done: break;
    case SerialOpenStep::Open:
        m_nRefusedPort = port;
        m_strRefusedPath = path;
        m_bOpenFailureShown = true;
        AfxMessageBox(Format("Failed to open COM Port #%d", port) + "\n\n" +
                          SerialAccessProblem(path, m_line->LastOpenFailure()),
                      MB_OK);
        return false;
    case SerialOpenStep::FlushInput: return Fail("Failed to FlushInput #%d", port);
    case SerialOpenStep::GetState: return Fail("Failed to GetCommState for COM Port #%d", port);
    case SerialOpenStep::SetState: return Fail("Failed to SetCommState for COM Port #%d", port);
    case SerialOpenStep::SetTimeouts: return Fail("Failed to SetCommTimeouts for COM Port #%d", port);
    }
    m_nPort = port;
    m_nBaud = baud;
    m_strPath = path;
    m_nPathPort = port;
    m_line->PurgeInput();
    m_nTimerId = Services::Timers().SetTimer(kIdleTickMs, [] {
        if (s_pInstance) s_pInstance->OnIdleTimer();
    });
    return true;
}

bool CMyComm::PortExists(int port) { return SerialDeviceExists(SerialPortPath(port)); }

bool CMyComm::PortUsable(int port) { return !ConsoleWithheld(port) && ProbeSerialDevice(SerialPortPath(port)); }

bool CMyComm::IsOpen()
{
    // A line that hung up while nobody used it (the device was replugged)
    // is replaced as soon as the device is back; while it is away the
    // operation's own reads and writes find and report it.
    if (LineOpen() && m_line->WaitReadable(0) == SerialWait::Gone && SerialDeviceExists(m_strPath)) {
        const int port = m_nPort;
        Close();
        m_nLostPort = port;
    }
    if (!LineOpen() && m_nLostPort > 0) ReopenLostPort();
    return LineOpen();
}

bool CMyComm::ReopenLostPort()
{
    const int port = m_nLostPort;
    // Only a name that stays with its device: the number's binding, or the
    // device's stable name, and only while the number still names it.
    if (!SerialPortBound(port) && !IsStableSerialPath(m_strPath)) return false;
    if (SerialPortPath(port) != m_strPath) return false;   // the open probes the device itself
    return Open(port, m_nBaud);
}

bool CMyComm::Close()
{
    if (m_nTimerId != 0) {
        Services::Timers().KillTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    if (LineOpen()) {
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
        ShowNotOpen();
        return 0;
    }
    int n = m_line->BytesWaiting();
    return n > 0 ? n : 0;
}

std::string CMyComm::NotOpenText()
{
    std::string text = kNotOpen;
    const bool refused = m_nRefusedPort > 0 && !m_strRefusedPath.empty();
    const int port = refused ? m_nRefusedPort : m_nLostPort;
    const std::string path = refused ? m_strRefusedPath : (m_nLostPort == m_nPathPort ? m_strPath : std::string());
    if (port <= 0 || path.empty()) return text;
    if (refused && ConsoleWithheld(port) && SerialPortPath(port) == path)
        return text + "\n\n" + Format("Port %d could not be opened: ", port) + ConsoleText(path);
    // As the device is now, not as it was when it was refused.
    const SerialAccessReport now = ProbeSerialAccess(path);
    switch (now.access) {
    case SerialAccess::NoAccess:
    case SerialAccess::Busy:
        text += "\n\n" + Format("Port %d could not be opened: ", port) + SerialAccessProblem(path, now);
        break;
    case SerialAccess::Absent:
        text += "\n\n" + Format("The device of Port %d is not connected. Connect it, or choose its port in "
                                 "Tools > Settings.",
                                 port);
        break;
    case SerialAccess::Ready:
    case SerialAccess::Failed: break;
    }
    return text;
}

std::string CMyComm::LostText(int port) const
{
    return Format("The connection to the device on Port %d was lost: the device was unplugged or switched off.", port);
}

void CMyComm::ShowNotOpen()
{
    if (!LossHeld()) AfxMessageBox(NotOpenText(), MB_OK);
}

void CMyComm::Tell(const std::string& text)
{
    if (m_pHeld) m_pHeld->push_back(text);
    else AfxMessageBox(text + "\n\n" + kRepeat, MB_OK);
}

CommLossCollector::CommLossCollector(CMyComm& port) : m_port(port), m_pOuter(port.m_pHeld)
{
    m_port.m_pHeld = &m_texts;
}

CommLossCollector::~CommLossCollector()
{
    m_port.m_pHeld = m_pOuter;
    if (const std::string rest = Take(); !rest.empty()) m_port.Tell(rest);
}

std::string CommLossCollector::Take()
{
    std::string text;
    for (const std::string& t : m_texts) text += (text.empty() ? "" : "\n\n") + t;
    m_texts.clear();
    return text;
}

void CMyComm::LineVanished(const std::string& text)
{
    const int port = m_nPort;
    Tell(text);
    Close();
    m_nLostPort = port;
}

int CMyComm::Read(Bytes& data)
{
    data.clear();
    if (!IsOpen()) {
        ShowNotOpen();
        return 0;
    }
    int n = m_line->ReadAvailable(data);
    if (n < 0) {
        data.clear();
        // Only a device that has gone away fails a read; nothing more will come.
        LineVanished(std::string(kReadFailed) + "\n\n" + LostText(m_nPort));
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
        ShowNotOpen();
        return false;
    }
    const uint32_t timeout = 2 * static_cast<uint32_t>(data.size()) + 1000;
    if (m_line->Write(data.data(), data.size(), timeout)) return true;
    if (m_line->WaitReadable(0) == SerialWait::Gone) {
        LineVanished(LostText(m_nPort));
    } else {
        AfxMessageBox(Format("The data could not be sent to the device on Port %d in time.\n\nCheck that it is "
                             "connected and switched on, then try again.",
                             m_nPort),
                      MB_OK);
    }
    return false;
}

bool CMyComm::PurgeInput()
{
    if (!IsOpen()) {
        ShowNotOpen();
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
    case SerialWait::Gone: LineVanished(std::string(kReadFailed) + "\n\n" + LostText(m_nPort)); return CommWait::Closed;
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
    const int wasOpen = LineOpen() ? m_nPort : -1;
    Close();
    for (int n = 1; n <= 50; ++n)
        if (PortUsable(n)) ports.push_back(static_cast<uint8_t>(n));
    if (wasOpen > 0) Open(wasOpen, 57600);
}

void CMyComm::OnIdleTimer()
{
    if (m_nUseCount != 0 || !LineOpen()) return;
    m_bIdleInput = m_line->BytesWaiting() > 0;
    m_line->PurgeInput();
}
