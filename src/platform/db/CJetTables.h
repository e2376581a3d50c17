#pragma once
// Jet files are read by libmdb, which trusts them: a damaged file can crash
// it or make it loop while it eats memory. The reading therefore runs in a
// child process with limits on time and memory; the parent gets the rows
// over a pipe and keeps them here. A child that crashes, is killed or passes
// a limit becomes a clear error naming the file; the file is never touched.
#include "platform/db/CJetReader.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct JetReadLimits {
    unsigned seconds = 60;                 // the whole read, wall clock
    size_t memoryBytes = size_t(512) << 20;   // what the child may allocate
    size_t outputBytes = size_t(256) << 20;   // the rows it may hand back
};

// The limits every read of the program uses (tests tighten them).
JetReadLimits& DefaultJetReadLimits();

class CJetTables : public CImportSource {
public:
    bool HasTable(const std::string& name) override;
    void OpenTable(const std::string& name) override;
    bool NextRow(CImportRow& row) override;

    struct Table {
        std::string name;
        std::vector<CImportRow> rows;
    };
    std::vector<Table> m_tables;

private:
    const Table* m_current = nullptr;
    size_t m_next = 0;
};

// Reads those of `tables` that the Jet file at `path` holds. Throws
// CDbException: notDatabase when the file is no Jet file, damaged ("'path'
// could not be read: the file is damaged.") when the reading failed.
// `whileWaiting` runs between short waits (to keep the windows painted).
CJetTables ReadJetFile(const std::string& path, const std::vector<std::string>& tables,
                       const JetReadLimits& limits = DefaultJetReadLimits(),
                       const std::function<void()>& whileWaiting = {});
