#pragma once
// The command rows of a library database ([CmdTable]).
#include "commands/CCmdRecordView.h"
#include "platform/db/CRecordset.h"

enum : uint8_t {
    CMD_COMPLETE = 0x01,      // holds a code or data: can be placed on a key
    CMD_DISTRIBUTED = 0x80,   // the data distributed with the library, unchanged by the user
};

// What a command row holds apart from its own id and its model: the values
// that move with a command from one library into another.
struct CmdRow {
    std::string name;
    uint8_t type = 0;
    uint8_t keyCode = 0;
    uint8_t flags = 0;
    Bytes data;
};

class CCmdSet : public CRecordset, public CCmdRecordView {
public:
    explicit CCmdSet(CDatabase* db) : CRecordset(db) {}
    const char* GetDefaultTable() const override { return "CmdTable"; }
    void DoFieldExchange(CFieldExchange& fx) override;

    int Query(bool wantCount = false);   // as CBCMSet::Query
    bool OpenSet();
    bool FindByCmdID(int32_t cmdId);
    // The command a library file's command stands for: the one of the model
    // with its type and name (names compare without case). Answers as Query.
    int QueryMatch(int32_t bcmid, uint8_t type, const std::string& name);

    CmdRow Row() const { return {m_CmdName, m_CmdType, m_KeyCode, m_CmdFlags, m_Data}; }
    // Every field but the id, for AddNew or Edit.
    void SetRow(int32_t bcmid, const CmdRow& row);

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
