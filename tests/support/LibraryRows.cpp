/*
 * Seeds library tables through record sets: AddNew starts a row, the fields are assigned, and
 * Update stores it. The AddRow overloads do this on a set the caller has opened, while AddBcmRow
 * and AddCmdRow open their own set and pass the work on.
 */
#include "support/LibraryRows.h"

int32_t AddRow(CBCMSet& set, uint8_t recordType, const std::string& brand, const std::string& component,
               const std::string& model, uint8_t componentType, const std::string& comments, uint16_t flags)
{
    set.AddNew();
    set.m_RecordType = recordType;
    set.m_ComponentType = componentType;
    set.m_Brand = brand;
    set.m_Component = component;
    set.m_Model = model;
    set.m_Comments = comments;
    set.m_BCMFlags = flags;
    set.Update();
    // Read only after Update, as nothing above assigns this id.
    return set.m_BCMID;
}

int32_t AddRow(CCmdSet& set, int32_t bcmid, const std::string& name, uint8_t type, uint8_t flags, const Bytes& data,
               uint8_t keyCode)
{
    set.AddNew();
    // Here the BCMID is the caller's and ties the command to its row in the other table; the row's
    // own id is m_CmdID.
    set.m_BCMID = bcmid;
    set.m_CmdName = name;
    set.m_CmdType = type;
    set.m_CmdFlags = flags;
    set.m_KeyCode = keyCode;
    set.m_Data = data;
    set.Update();
    return set.m_CmdID;
}

int32_t AddBcmRow(CDatabase& db, uint8_t recordType, const std::string& brand, const std::string& component,
                  const std::string& model, uint8_t componentType)
{
    CBCMSet set(&db);
    set.Open();
    // Comments and flags take their defaults, empty and 0.
    return AddRow(set, recordType, brand, component, model, componentType);
}

int32_t AddCmdRow(CDatabase& db, int32_t bcmid, const std::string& name, uint8_t type, uint8_t flags,
                  const Bytes& data)
{
    CCmdSet set(&db);
    set.Open();
    return AddRow(set, bcmid, name, type, flags, data);
}
