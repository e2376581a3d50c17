/*
 * Builds the name from closure and action; an action above 3 leaves it ending after the dash.
 */
#include "commands/CJyCmd4C.h"

#include "platform/text/Text.h"

IMPLEMENT_SERIAL(CJyCmd4C, CJyCommand, 1)

// 'L'
void CJyCmd4C::UpdateName()
{
    static const char* const kActions[] = {"Open", "Close", "Toggle", "Momentary"};
    if (m_nClosure > 15) return;
    m_strName = Format("Contact Closure #%d - ", m_nClosure + 1);
    if (m_nAction < 4) m_strName += kActions[m_nAction];
}
