#include "library/CBCMSet.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <new>

void ReportDbError(const CDbException& e) { AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION); }

namespace {
// Runs a query of either set with the library's error rule.
template <class Set>
int RunQuery(Set& set, bool wantCount)
{
    try {
        set.Requery();
        if (set.IsEOF()) return 0;
        return wantCount ? static_cast<int>(set.GetRecordCount()) : 1;
    } catch (const CDbException& e) {
        ReportDbError(e);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    set.m_filter.Clear();
    set.OpenSet();
    return -1;
}

template <class Set>
bool RunOpen(Set& set)
{
    try {
        set.Open();
        return true;
    } catch (const CDbException& e) {
        ReportDbError(e);
        return false;
    }
}
} // namespace

void CBCMSet::DoFieldExchange(CFieldExchange& fx)
{
    fx.Key("BCMID", m_BCMID);
    fx.Field("BCMFlags", m_BCMFlags);
    fx.Field("Brand", m_Brand);
    fx.Field("Comments", m_Comments);
    fx.Field("Component", m_Component);
    fx.Field("ComponentType", m_ComponentType);
    fx.Field("Model", m_Model);
    fx.Field("RecordType", m_RecordType);
}

int CBCMSet::Query(bool wantCount) { return RunQuery(*this, wantCount); }
bool CBCMSet::OpenSet() { return RunOpen(*this); }

int CBCMSet::Select(uint8_t type, const std::string* brand, const std::string* component, const std::string* model)
{
    m_filter.Clear();
    m_filter.Eq("RecordType", type);
    if (brand) m_filter.Eq("Brand", *brand);
    if (component) m_filter.Eq("Component", *component);
    if (model) m_filter.Eq("Model", *model);
    return Query(false);
}

bool CBCMSet::AddBrand(const std::string& brandName)
{
    const std::string brand = ToUpper(brandName);
    int n = Select(BCM_BRAND, &brand, nullptr, nullptr);
    if (n < 0) return false;
    if (n > 0) return true;
    try {
        AddNew();
        m_RecordType = BCM_BRAND;
        m_Brand = brand;
        Update();
        return true;
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
        return false;
    }
}

bool CBCMSet::AddComponent(const std::string& brandName, const std::string& componentName)
{
    const std::string brand = ToUpper(brandName), component = ToUpper(componentName);
    if (!AddBrand(brand)) return false;
    int n = Select(BCM_COMPONENT, &brand, &component, nullptr);
    if (n < 0) return false;
    if (n > 0) return true;
    try {
        AddNew();
        m_RecordType = BCM_COMPONENT;
        m_Brand = brand;
        m_Component = component;
        Update();
        return true;
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
        return false;
    }
}

int CBCMSet::AddModel(const std::string& brandName, const std::string& componentName, const std::string& modelName)
{
    const std::string brand = ToUpper(brandName), component = ToUpper(componentName), model = ToUpper(modelName);
    if (!AddComponent(brand, component)) return -1;
    int n = Select(BCM_MODEL, &brand, &component, &model);
    if (n < 0) return -1;
    if (n > 0) return m_BCMID;
    try {
        AddNew();
        m_RecordType = BCM_MODEL;
        m_Brand = brand;
        m_Component = component;
        m_Model = model;
        Update();   // the set stands on the new row
        return m_BCMID;
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
        return -1;
    }
}

bool CBCMSet::FindByID(int32_t bcmid, std::string& brand, std::string& component, std::string& model)
{
    m_filter.Clear();
    m_filter.Eq("BCMID", bcmid);
    if (Query(false) <= 0) return false;
    brand = m_Brand;
    component = m_Component;
    model = m_Model;
    return true;
}

void CBCMSet::SetLastBrand(const std::string& brand)
{
    m_filter.Clear();
    m_filter.Eq("RecordType", BCM_LAST_BRAND);
    try {
        if (!IsOpen()) Open();
        DeleteAll();
        AddNew();
        m_RecordType = BCM_LAST_BRAND;
        m_Brand = brand;
        Update();
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
    }
}

int CBCMSet::GetLibraryDate()
{
    m_filter.Clear();
    m_filter.Eq("RecordType", BCM_LIBRARY_DATE);
    if (Query(false) <= 0) return 0;
    // Leading blanks and a sign, then digits up to the first other character.
    long long v = std::strtoll(m_Comments.c_str(), nullptr, 10);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<int>(v);
}

void CBCMSet::SetLibraryDate(int date)
{
    m_filter.Clear();
    m_filter.Eq("RecordType", BCM_LIBRARY_DATE);
    try {
        if (!IsOpen()) Open();
        DeleteAll();
        AddNew();
        m_RecordType = BCM_LIBRARY_DATE;
        m_Brand = "Library Date";
        m_Comments = Format("%d", date);
        Update();
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
    }
}
