/*
 * Binds the columns of a command row to the set's members and finds rows through the inherited
 * filter, which each finder clears and refills before it queries.
 */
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
    // An engine error (-1) counts as not found here, while QueryMatch hands it on.
    return Query(false) > 0;
}

int CCmdSet::QueryMatch(int32_t bcmid, uint8_t type, const std::string& name)
{
    m_filter.Clear();
    m_filter.Eq("BCMID", bcmid).Eq("CmdType", type).Eq("CmdName", name);
    return Query(false);
}

// Takes what Row gives: SetRow(5, other.Row()) puts that command under model 5, with m_CmdID
// untouched.
void CCmdSet::SetRow(int32_t bcmid, const CmdRow& row)
{
    m_BCMID = bcmid;
    m_CmdName = row.name;
    m_CmdType = row.type;
    m_KeyCode = row.keyCode;
    m_CmdFlags = row.flags;
    m_Data = row.data;
}
