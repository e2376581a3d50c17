/*
 * Builds and removes the condition wrappers around a key's commands. Wrap makes each one and takes
 * ownership of the child. The source-power wrapper is recognised by its opcode and condition
 * number, and just on the outermost command, so it has to be put on last.
 */
#include "model/PowerConditions.h"

#include "commands/CJyCmd4B.h"
#include "model/CMacro.h"
#include "platform/text/Text.h"

namespace PowerConditions {

namespace {
constexpr uint8_t kOpCondition = 'K';
constexpr const char* kSourcePowerName = "SrcPwr";
} // namespace

std::unique_ptr<CJyCommand> Wrap(std::unique_ptr<CJyCommand> child, int condition, int state, const std::string& name,
                                 uint8_t product)
{
    auto k = std::make_unique<CJyCmd4B>();
    k->m_nCondition = static_cast<uint8_t>(condition);
    k->m_nState = static_cast<uint8_t>(state);
    k->m_nTargetAddress = product;
    k->m_nSubAddress = 0;
    k->m_strName = name;
    k->SetChild(std::move(child));
    return k;
}

bool IsSourcePowerWrapped(const CJyCommand* cmd)
{
    // The opcode is tested first because the cast is valid only for a CJyCmd4B.
    return cmd && cmd->m_nOpcode == kOpCondition &&
           static_cast<const CJyCmd4B*>(cmd)->m_nCondition == kSourcePower;
}

bool ToggleSourcePower(CMacro& macro, int row, uint8_t product)
{
    CJyCommand* cmd = macro.GetAt(row);
    if (!cmd) return false;
    if (IsSourcePowerWrapped(cmd)) {
        // The child is released first, so that it is owned here when its wrapper leaves the row.
        std::unique_ptr<CJyCommand> child = static_cast<CJyCmd4B*>(cmd)->ReleaseChild();
        if (child) macro.SetAt(row, std::move(child));
        else macro.RemoveAt(row);
    } else {
        // Detach runs before InsertAt is entered, so the wrapper takes the row its child has left.
        macro.InsertAt(row, Wrap(macro.Detach(row), kSourcePower, 1, kSourcePowerName, product));
    }
    return true;
}

std::unique_ptr<CJyCommand> MakePowerManaged(const CJyCommand& plain, int mode, int input, bool sourcePower,
                                             uint8_t product)
{
    std::unique_ptr<CJyCommand> result = plain.Clone();
    if (!result) return nullptr;
    // Mode 1 with input 2 gives condition 2, state 1, named "TogON-3"; any other mode but 0 gives
    // state 0 and "TogOFF-3".
    if (mode != 0)
        result = Wrap(std::move(result), input, mode == 1 ? 1 : 0,
                      Format("%s-%d", mode == 1 ? "TogON" : "TogOFF", input + 1), product);
    if (sourcePower) result = Wrap(std::move(result), kSourcePower, 1, kSourcePowerName, product);
    return result;
}

} // namespace PowerConditions
