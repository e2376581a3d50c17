/*
 * Keeps the library's table of brands, components and models, and two single-row settings in the
 * same table, told apart by RecordType. Each search rebuilds the shared filter, requeries and
 * leaves the set on the first match, so the member fields hold that row until the next query.
 * Adding a model first makes sure of its brand and component. Database errors are shown to the
 * user here and reach callers only as a result value.
 */
#include "library/CBCMSet.h"

#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <cstdlib>
#include <new>

void ReportDbError(const CDbException& e) { AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION); }

bool OpenLibrarySet(CRecordset& set)
{
    try {
        set.Open();
        return true;
    } catch (const CDbException& e) {
        ReportDbError(e);
        return false;
    }
}

// Returns 0 for no match, -1 for a failure, and otherwise the record count, or just 1 if the
// caller does not want the count.
int QueryLibrarySet(CRecordset& set, bool wantCount)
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
    // After a failure the filter is dropped and the set opened again, so that the next query does
    // not start from the condition that failed. The result stays -1 even if reopening works.
    set.m_filter.Clear();
    OpenLibrarySet(set);
    return -1;
}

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

int CBCMSet::Query(bool wantCount) { return QueryLibrarySet(*this, wantCount); }
bool CBCMSet::OpenSet() { return OpenLibrarySet(*this); }

// A null pointer leaves its column out of the search, while an empty string is compared like any
// other value.
int CBCMSet::Select(uint8_t type, const std::string* brand, const std::string* component, const std::string* model)
{
    m_filter.Clear();
    m_filter.Eq("RecordType", type);
    if (brand) m_filter.Eq("Brand", *brand);
    if (component) m_filter.Eq("Component", *component);
    if (model) m_filter.Eq("Model", *model);
    return Query(false);
}

int CBCMSet::FindOrAdd(uint8_t type, const std::string& brand, const std::string* component,
                       const std::string* model)
{
    const int n = Select(type, &brand, component, model);
    // 1 means the row exists and the set stands on it; -1 means the search failed, and adding then
    // could create a duplicate.
    if (n != 0) return n;
    try {
        AddNew();
        m_RecordType = type;
        m_Brand = brand;
        if (component) m_Component = *component;
        if (model) m_Model = *model;
        Update();   // the set stands on the new row
        return 1;
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
        return -1;
    }
}

bool CBCMSet::AddBrand(const std::string& brandName)
{
    return FindOrAdd(BCM_BRAND, ToUpper(brandName), nullptr, nullptr) > 0;
}

bool CBCMSet::AddComponent(const std::string& brandName, const std::string& componentName)
{
    // Names are stored and searched in capitals, so "Tuner" and "TUNER" lead to the same row.
    const std::string brand = ToUpper(brandName), component = ToUpper(componentName);
    if (!AddBrand(brand)) return false;
    return FindOrAdd(BCM_COMPONENT, brand, &component, nullptr) > 0;
}

int CBCMSet::AddModel(const std::string& brandName, const std::string& componentName, const std::string& modelName)
{
    const std::string brand = ToUpper(brandName), component = ToUpper(componentName), model = ToUpper(modelName);
    if (!AddComponent(brand, component)) return -1;
    // On success the set stands on the model's row, found or new, so m_BCMID is that row's key.
    return FindOrAdd(BCM_MODEL, brand, &component, &model) > 0 ? m_BCMID : -1;
}

bool CBCMSet::FindByBCMID(int32_t bcmid)
{
    m_filter.Clear();
    m_filter.Eq("BCMID", bcmid);
    return Query(false) > 0;
}

bool CBCMSet::FindByID(int32_t bcmid, std::string& brand, std::string& component, std::string& model)
{
    // The three output strings are left untouched when no row is found.
    if (!FindByBCMID(bcmid)) return false;
    brand = m_Brand;
    component = m_Component;
    model = m_Model;
    return true;
}

void CBCMSet::ReplaceSettingRow(uint8_t type, const std::string& brand, const std::string* comments)
{
    m_filter.Clear();
    m_filter.Eq("RecordType", type);
    try {
        if (!IsOpen()) Open();
        // The filter set above limits this to rows of the one type; the new row then becomes the
        // only one of its kind.
        DeleteAll();
        AddNew();
        m_RecordType = type;
        m_Brand = brand;
        if (comments) m_Comments = *comments;
        Update();
    } catch (const CDbException& e) {
        CancelUpdate();
        ReportDbError(e);
    }
}

void CBCMSet::SetLastBrand(const std::string& brand) { ReplaceSettingRow(BCM_LAST_BRAND, brand, nullptr); }

int CBCMSet::GetLibraryDate()
{
    m_filter.Clear();
    m_filter.Eq("RecordType", BCM_LIBRARY_DATE);
    // A missing row and a failed query both give 0.
    if (Query(false) <= 0) return 0;
    // Leading blanks and a sign, then digits up to the first other character.
    long long v = std::strtoll(m_Comments.c_str(), nullptr, 10);
    // Clamped before the cast: "42abc" gives 42, and "3000000000" gives 2147483647 instead of a
    // wrapped negative number.
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return static_cast<int>(v);
}

void CBCMSet::SetLibraryDate(int date)
{
    // The number is kept as text in Comments, where GetLibraryDate reads it; the Brand column only
    // holds a label.
    const std::string text = Format("%d", date);
    ReplaceSettingRow(BCM_LIBRARY_DATE, "Library Date", &text);
}
