/*
 * Keeps a list of paths in memory, newest first and without duplicates, and copies it to and from
 * numbered profile values. Add and Remove change only the copy in memory, so a change is stored
 * once WriteList runs, and ReadList discards whatever was not written.
 */
#include "shell/CRecentFileList.h"

#include "platform/settings/Profile.h"

#include <algorithm>

CRecentFileList::CRecentFileList(int size, std::string section) : m_nSize(size), m_section(std::move(section)) {}

void CRecentFileList::ReadList()
{
    m_entries.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        std::string p = GetProfileString(m_section, "File" + std::to_string(i));
        // Blank and repeated values are skipped and later ones move up: a, blank, b gives the
        // entries a, b.
        if (!p.empty() && std::find(m_entries.begin(), m_entries.end(), p) == m_entries.end())
            m_entries.push_back(p);
    }
}

void CRecentFileList::WriteList() const
{
    // Goes through all slots, not just the entries, so that a shortened list leaves no old path
    // behind.
    for (int i = 1; i <= m_nSize; ++i) {
        size_t k = static_cast<size_t>(i - 1);
        if (k < m_entries.size())
            WriteProfileString(m_section, "File" + std::to_string(i), m_entries[k]);
        else
            DeleteProfileValue(m_section, "File" + std::to_string(i));
    }
}

void CRecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    // Taking the path out first moves a known one to the front instead of listing it twice.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > static_cast<size_t>(m_nSize)) m_entries.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_entries.size()) m_entries.erase(m_entries.begin() + index);
}

std::string CRecentFileList::operator[](int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return {};
    return m_entries[static_cast<size_t>(index)];
}
