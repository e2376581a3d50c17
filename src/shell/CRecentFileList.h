#pragma once
// The most-recently-used project files, newest first, kept in the profile.
#include <string>
#include <vector>

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 5, std::string section = "Recent File List");
    void ReadList();
    void WriteList() const;
    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return m_nSize; }
    // The entry's full path, empty beyond the list.
    std::string operator[](int index) const;
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    int m_nSize;
    std::string m_section;
    std::vector<std::string> m_entries;
};
