#pragma once
// The brand, component and model rows of a library database ([BCMTable]),
// with the operations several windows share. Names are stored in upper case.
#include "platform/db/CRecordset.h"

#include <string>

enum : uint8_t {
    BCM_BRAND = 1,
    BCM_COMPONENT = 2,
    BCM_MODEL = 3,
    BCM_LIBRARY_DATE = 253,
    BCM_LAST_BRAND = 254,
};

class CBCMSet : public CRecordset {
public:
    explicit CBCMSet(CDatabase* db) : CRecordset(db) {}
    const char* GetDefaultTable() const override { return "BCMTable"; }
    void DoFieldExchange(CFieldExchange& fx) override;

    // 0 when nothing matches, else 1 or (wantCount) the number of rows; the
    // set stands on the first. An engine error is shown, the filter cleared,
    // the set reopened and -1 answered.
    int Query(bool wantCount = false);
    bool OpenSet();   // false (after the message) on an engine error

    bool AddBrand(const std::string& brand);
    bool AddComponent(const std::string& brand, const std::string& component);
    // The BCMID of the model row, made with its brand and component rows when
    // missing; -1 when the library could not answer or take it.
    int AddModel(const std::string& brand, const std::string& component, const std::string& model);
    // The set stands on the row of this key; false when it is missing or
    // the library could not answer.
    bool FindByBCMID(int32_t bcmid);
    bool FindByID(int32_t bcmid, std::string& brand, std::string& component, std::string& model);
    void SetLastBrand(const std::string& brand);
    int GetLibraryDate();
    void SetLibraryDate(int date);

    int32_t m_BCMID = 0;
    uint16_t m_BCMFlags = 0;
    std::string m_Brand;
    std::string m_Comments;
    std::string m_Component;
    uint8_t m_ComponentType = 0;
    std::string m_Model;
    uint8_t m_RecordType = 0;

private:
    // Selects the rows of one type and names; answers the Query result.
    int Select(uint8_t type, const std::string* brand, const std::string* component, const std::string* model);
    // Select, adding the row when it is missing: the set stands on it (1),
    // or -1 after the message.
    int FindOrAdd(uint8_t type, const std::string& brand, const std::string* component, const std::string* model);
    // The one row of a setting type, written anew.
    void ReplaceSettingRow(uint8_t type, const std::string& brand, const std::string* comments);
};

// The engine's message in a box (the library's way of reporting its errors).
void ReportDbError(const CDbException& e);
// The library's rule for querying and opening any of its sets, as
// CBCMSet::Query and CBCMSet::OpenSet answer.
int QueryLibrarySet(CRecordset& set, bool wantCount);
bool OpenLibrarySet(CRecordset& set);
