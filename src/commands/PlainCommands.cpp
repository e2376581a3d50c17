/*
 * Gives the plain commands what their shared field lists do not: display names, tests of their
 * own, and archive or byte-string code where the layout needs it. In the archive code the base
 * class part comes first, and loading has to read the fields in the order in which storing wrote
 * them. Older versions are converted while loading, so the rest of the code sees one form.
 */
#include "commands/PlainCommands.h"

#include "model/AppGlobals.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd51, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd52, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd54, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd59, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd62, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd63, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd66, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmd90, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmdA1, CJyCommand, 1)
IMPLEMENT_SERIAL(CJyCmdA3, CJyCommand, 1)

// 'Q'
int CJyCmd51::Test(CJyProtocol&)
{
    // The relay acts only inside a running macro; there is nothing to send.
    Sleep(200);
    // 1 counts as success, so a macro run does not beep for this command.
    return 1;
}
void CJyCmd51::SetMute(int scope, int action)
{
    static const char* const kScopes[] = {"Keypad", "Zone", "Global"};
    static const char* const kActions[] = {"Off", "On", "Toggle"};
    static const char* const kSuffixes[] = {" (De-Energized)", " (Energized)", ""};
    const bool scopeOk = scope >= 0 && scope <= 2;
    m_nMode = kNotSet;
    // Zone (1) with Toggle (2) gives 1 | 0x08 = 0x09; Off sets no bit beyond the scope.
    if (scopeOk) {
        m_nMode = static_cast<uint8_t>(scope);
        if (action == 1) m_nMode |= 0x04;
        else if (action == 2) m_nMode |= 0x08;
    }
    const bool actionOk = action >= 0 && action <= 2;
    m_strName = Format("%s - Mute %s%s", scopeOk ? kScopes[scope] : "", actionOk ? kActions[action] : "",
                       actionOk ? kSuffixes[action] : "");
}

// 'T'
int CJyCmd54::Test(CJyProtocol& p) { return TestWithReply(p, (m_p1 & 15u) * 108u + 1000u); }

// 'b': version 1 of the archive part had no zone.
void CJyCmd62::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) {
        // The archive keeps the preset before the zone, while the byte string has the zone first;
        // neither order can change without breaking its own readers.
        ar << uint8_t(2) << m_nTuner << m_nPreset << m_nZone;
        return;
    }
    const uint8_t version = ar.ReadByte();
    if (version != 2) g_bOldFormatLoaded = true;
    if (version == 1) {
        ar >> m_nTuner >> m_nPreset;
        m_nZone = 0;
    } else if (version == 2) {
        ar >> m_nTuner >> m_nPreset >> m_nZone;
    } else {
        ar.ThrowFormat("tuner preset version");
    }
}
void CJyCmd62::UpdateName()
{
    m_strName = Format("Zone %d Tuner %d Preset %d", m_nZone + 1, m_nTuner + 1, m_nPreset + 1);
}

// 'c'
void CJyCmd63::UpdateName()
{
    static const char* const kActions[] = {"AM",        "FM",        "AM/FM",  "Next Preset",
                                           "Prev Preset", "Seek Up", "Seek Down", "Mono",
                                           "Stereo",    "Mono/Stereo", "Tune Up", "Tune Down"};
    m_strName = Format("Tuner %d ", m_nTuner + 1);
    // Actions count from 1 and the table from 0: action 4 takes index 3, "Next Preset". The
    // default 0 adds nothing after the tuner number.
    if (m_nAction >= 1 && m_nAction <= 12) m_strName += kActions[m_nAction - 1];
}

// 'f': version 1 of the archive part kept the parameter as the data's first byte.
void CJyCmd66::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(2) << m_nParam;
        ar.WriteByteArray(m_data);
        return;
    }
    const uint8_t version = ar.ReadByte();
    if (version == 1) {
        m_data = ar.ReadByteArray();
        // Version 1 data of 5, 7, 9 becomes parameter 5 and data 7, 9. Empty data gives parameter
        // 0 and skips the erase, which would be undefined on an empty vector.
        m_nParam = m_data.empty() ? 0 : m_data.front();
        if (!m_data.empty()) m_data.erase(m_data.begin());
    } else if (version == 2) {
        ar >> m_nParam;
        m_data = ar.ReadByteArray();
    } else {
        ar.ThrowFormat("expansion packet version");
    }
}
bool CJyCmd66::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nParam};
    out.insert(out.end(), m_data.begin(), m_data.end());
    return true;
}
bool CJyCmd66::Decode(const Bytes& in)
{
    if (!HasLayout(in, 2, false)) return false;
    m_nParam = in[1];
    // Encode writes just two bytes for a packet without data, which leaves m_data empty here.
    m_data.assign(in.begin() + 2, in.end());
    return true;
}

// 0x90: byte 3 is always 0 and is not read back.
void CJyCmd90::Serialize(CArchive& ar)
{
    CJyCommand::Serialize(ar);
    SerializeBytes(ar, 1, {&m_p1, &m_p2, &m_p3, &m_p4});
}
bool CJyCmd90::Encode(Bytes& out)
{
    out = {m_nOpcode, m_nSubAddress, m_p1, 0, m_p2, m_p3, m_p4};
    return true;
}
bool CJyCmd90::Decode(const Bytes& in)
{
    if (!HasLayout(in, 7, false)) return false;
    // The indexes mirror Encode: m_p1 is at 2, and m_p2 to m_p4 follow the fixed zero at 4 to 6.
    m_nSubAddress = in[1];
    m_p1 = in[2];
    m_p2 = in[4];
    m_p3 = in[5];
    m_p4 = in[6];
    return true;
}

// 0xA1
void CJyCmdA1::UpdateName()
{
    // The value for all zones is tested first; counted from one it would read "Zone 256 Off".
    m_strName = m_nZone == kAllZones ? std::string("All Zones Off") : Format("Zone %d Off", m_nZone + 1);
}

// 0xA3
void CJyCmdA3::UpdateName() { m_strName = Format("Zone %d Select Source %d", m_nZone + 1, m_nSource + 1); }
