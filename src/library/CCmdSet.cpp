#include "library/CCmdSet.h"

#include "library/CBCMSet.h"

void CCmdSet::DoFieldExchange(CFieldExchange& fx)
{
    fx.Key("CmdID", m_CmdID);
    fx.Field("BCMID", m_BCMID);
    fx.Field("CmdFlags", m_CmdFlags);
    fx.Field("CmdName", m_CmdName);
    fx.Field("CmdType", m_CmdType);
    fx.Field("KeyCode", m_KeyCode);
    fx.Field("Data", m_Data);
}

int CCmdSet::Query(bool wantCount) { return QueryLibrarySet(*this, wantCount); }
bool CCmdSet::OpenSet() { return OpenLibrarySet(*this); }

bool CCmdSet::FindByCmdID(int32_t cmdId)
{
    m_filter.Clear();
    m_filter.Eq("CmdID", cmdId);
    return Query(false) > 0;
}
