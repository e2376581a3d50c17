#pragma once
// Reads the tables of a Jet database file (the format of the libraries that
// earlier installations left behind) row by row, so that they are converted
// once into the program's own database. Reading only: Jet files are never
// written.
#include "platform/db/CRecordset.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One row of an outside table: its values by column name. Numbers come as
// integers (other numbers as their text), texts as Windows-1252 bytes,
// binary columns as bytes.
class CImportRow {
public:
    void Clear() { m_values.clear(); }
    void Set(const std::string& column, DbValue value);
    const DbValue* Get(const std::string& column) const;   // case-insensitive; null when absent
    int64_t GetInt(const std::string& column, int64_t otherwise = 0) const;
    std::string GetText(const std::string& column) const;
    Bytes GetBytes(const std::string& column) const;
    size_t Size() const { return m_values.size(); }
    const std::pair<std::string, DbValue>& At(size_t i) const { return m_values[i]; }

private:
    std::vector<std::pair<std::string, DbValue>> m_values;
};

// What a converter reads: tables of rows.
class CImportSource {
public:
    virtual ~CImportSource() = default;
    virtual bool HasTable(const std::string& name) = 0;
    // Positions before the first row; throws CDbException when the table cannot be read.
    virtual void OpenTable(const std::string& name) = 0;
    virtual bool NextRow(CImportRow& row) = 0;
};

// True when the file begins as a Jet (or ACE) database does.
bool IsJetDatabaseFile(const std::string& path);

class CJetReader : public CImportSource {
public:
    CJetReader();
    ~CJetReader() override;
    // Throws CDbException (notDatabase) when libmdb cannot read the file.
    void Open(const std::string& path);
    void Close();

    bool HasTable(const std::string& name) override;
    void OpenTable(const std::string& name) override;
    bool NextRow(CImportRow& row) override;

    // Longer binary values are refused (the row is read without them).
    static constexpr size_t kMaxBinary = 1 << 20;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
