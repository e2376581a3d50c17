/*
 * Tests with a reply wait of 1000 ms plus 108 for each unit in the low four bits of m_p1, so at
 * most 2620.
 */
#include "commands/CJyCmd54.h"

IMPLEMENT_SERIAL(CJyCmd54, CJyCommand, 1)

// 'T'
int CJyCmd54::Test(CJyProtocol& p) { return TestWithReply(p, (m_p1 & 15u) * 108u + 1000u); }
