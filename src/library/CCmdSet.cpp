#include "library/CCmdSet.h"

#include "library/CBCMSet.h"
#include "platform/services/Services.h"

#include <new>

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

int CCmdSet::Query(bool wantCount)
{
    try {
        Requery();
        if (IsEOF()) return 0;
        return wantCount ? static_cast<int>(GetRecordCount()) : 1;
    } catch (const CDbException& e) {
        ReportDbError(e);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    m_filter.Clear();
    OpenSet();
    return -1;
}

bool CCmdSet::OpenSet()
{
    try {
        Open();
        return true;
    } catch (const CDbException& e) {
        ReportDbError(e);
        return false;
    }
}

bool CCmdSet::FindByCmdID(int32_t cmdId)
{
    m_filter.Clear();
    m_filter.Eq("CmdID", cmdId);
    return Query(false) > 0;
}
