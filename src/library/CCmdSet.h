#pragma once
// The command rows of a library database ([CmdTable]).
#include "commands/CCmdRecordView.h"
#include "platform/db/CRecordset.h"

enum : uint8_t {
    CMD_COMPLETE = 0x01,      // holds a code or data: can be placed on a key
    CMD_DISTRIBUTED = 0x80,   // the data distributed with the library, unchanged by the user
};

class CCmdSet : public CRecordset, public CCmdRecordView {
public:
    explicit CCmdSet(CDatabase* db) : CRecordset(db) {}
    const char* GetDefaultTable() const override { return "CmdTable"; }
    void DoFieldExchange(CFieldExchange& fx) override;

    int Query(bool wantCount = false);   // as CBCMSet::Query
    bool OpenSet();
    bool FindByCmdID(int32_t cmdId);

    Bytes Data() const override { return m_Data; }
    std::string CmdName() const override { return m_CmdName; }

    int32_t m_CmdID = 0;
    int32_t m_BCMID = 0;
    uint8_t m_CmdFlags = 0;
    std::string m_CmdName;
    uint8_t m_CmdType = 0;
    uint8_t m_KeyCode = 0;
    Bytes m_Data;
};
