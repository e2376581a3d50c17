/*
 * Puts macros onto the keys of one zone and source and gathers what was turned down into a single
 * message. Place goes through the document's paste rules, Copy writes directly after a zone check,
 * and both note the key they reached. EmptyUnlessReached relies on those notes, so it must run
 * after them, and Report comes last. A refused key still counts as reached and so keeps its
 * commands.
 */
#include "multizone/BankReplacement.h"

#include "commands/Commands.h"
#include "multizone/CQRV66Doc.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {
constexpr int kSelectKeyBase = 0x30;
constexpr int kKeyTiers = 3;
const char kOtherZoneText[] = "Zones are not permitted to control other zones!";

// The rules' messages of one placement, held back for the one message of the
// whole replacement.
class HeldMessages : public MessageService {
public:
    // The previous service is read before this one takes its place. The destructor puts it back,
    // so nested holders must end in reverse order.
    HeldMessages() : m_previous(&Services::Message()) { Services::Install(this); }
    ~HeldMessages() override { Services::Install(m_previous); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    int Show(const std::string& text, unsigned type, const std::string&) override
    {
        texts.emplace_back(text, type);
        return IDOK;
    }
    std::vector<std::pair<std::string, unsigned>> texts;

private:
    MessageService* m_previous;
};

// The zone a routing, level or tone command controls, also inside a power
// condition; -1 for any other command.
int ControlledZone(const CJyCommand& cmd)
{
    const CJyCommand* c = &cmd;
    if (c->GetOpcode() == 0x4B)
        if (const CJyCommand* inner = static_cast<const CJyCmd4B*>(c)->GetInnermostCommand()) c = inner;
    // The letters match the class numbers: 'V' is 0x56. A condition without an inner command is
    // still 0x4B here and gives -1.
    switch (c->GetOpcode()) {
    case 'V': return static_cast<const CJyCmd56*>(c)->m_nZone;
    case 'W': return static_cast<const CJyCmd57*>(c)->m_nZone;
    case 'X': return static_cast<const CJyCmd58*>(c)->m_nZone;
    default: return -1;
    }
}
} // namespace

BankReplacement::BankReplacement(CQRV66Doc& doc, int zone, int source, std::string action)
    : m_doc(doc), m_nZone(zone), m_nSource(source), m_strAction(std::move(action))
{
}

int BankReplacement::MacroKey(int tier, int key) const
{
    // For source 2, a source key on tiers 0 to 2 becomes its select key 0x32; other keys stay as
    // they are.
    return tier < kKeyTiers && m_doc.IsSourceKey(m_nZone, key) ? kSelectKeyBase + m_nSource : key;
}

bool BankReplacement::Place(int tier, int key, const CMacro& macro)
{
    // An empty macro is not noted as reached, so EmptyUnlessReached will clear its key.
    if (macro.IsEmpty()) return true;
    m_reached.emplace(tier, MacroKey(tier, key));
    std::string refused;
    bool placed;
    std::vector<std::pair<std::string, unsigned>> held;
    {
        HeldMessages messages;
        placed = m_doc.PasteMacroOnKey(m_nZone, m_nSource, tier, key, &macro, &refused);
        held = std::move(messages.texts);
    }
    // Before a refusal come the notes of commands the model leaves out.
    for (size_t i = 0; i < held.size(); ++i) {
        // Only the last message of a failed paste carries the refused command: of three held, the
        // one at index 2. The others get an empty name, so Report lists just their reason.
        const bool refusal = !placed && i + 1 == held.size();
        m_refusals.push_back({held[i].first, refusal ? refused : std::string(), tier, held[i].second});
    }
    return placed;
}

bool BankReplacement::Copy(int tier, int key, const CMacro& macro)
{
    if (macro.IsEmpty()) return true;
    m_reached.emplace(tier, MacroKey(tier, key));
    if (tier < kKeyTiers)
        for (const auto& cmd : macro.Commands()) {
            // One command for another zone turns down the whole macro before anything is copied.
            // Tiers from 3 up skip this check.
            const int zone = ControlledZone(*cmd);
            if (zone != -1 && zone != m_nZone) {
                m_refusals.push_back({kOtherZoneText, cmd->GetName(), tier, MB_OK});
                return false;
            }
        }
    macro.CopyTo(*m_doc.GetKeyMacro(m_nZone, m_nSource, tier, key, true));
    return true;
}

void BankReplacement::EmptyUnlessReached(int tier, int key)
{
    // A source key's own record holds only a copy of its select key's macro.
    if (m_reached.count({tier, key})) return;
    // The key is looked up as given: once source key 0x10 was placed for source 2, only 0x32 is
    // noted, so the record of 0x10 is still emptied.
    if (CButtonData* r = m_doc.m_buttonBag.Find(m_nZone, m_nSource, tier, key)) r->m_macro.RemoveAll();
}

void BankReplacement::Report() const
{
    if (m_refusals.empty()) return;
    // Each reason once, then the commands it kept out.
    std::vector<std::string> reasons;
    for (const Refusal& r : m_refusals)
        if (std::find(reasons.begin(), reasons.end(), r.reason) == reasons.end()) reasons.push_back(r.reason);
    std::string text;
    for (const std::string& reason : reasons) {
        if (!text.empty()) text += "\n\n";
        text += reason;
        std::string names;
        for (const Refusal& r : m_refusals)
            if (r.reason == reason && !r.command.empty())
                names += Format("\n\t\"%s\" (Tier %d)", r.command.c_str(), r.tier + 1);
        if (!names.empty())
            text += Format("\n\nNot %s (its key keeps the commands it had):", m_strAction.c_str()) + names;
    }
    // One box shows all the reasons, so the first refusal's type decides its buttons and icon.
    AfxMessageBox(text, m_refusals.front().type);
}
