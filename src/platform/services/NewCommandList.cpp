/*
 * Edits an ordered list of names, normalising a typed name before comparing it without regard to
 * case.
 */
#include "platform/services/NewCommandList.h"

#include "platform/text/Text.h"

NewCommandList::AddOutcome NewCommandList::Add(const std::string& typed)
{
    AddOutcome r;
    std::string name = Trim(typed);
    if (name.empty()) return r;
    // Cutting before the comparison makes two names that differ only after character 30 count as
    // duplicates.
    if (name.size() > kMaxCommandName) name.resize(kMaxCommandName);
    for (const std::string& n : m_names)
        if (EqualsNoCase(n, name)) {
            if (m_bRefuseDuplicates) {
                r.message = kDuplicateRefused;
                return r;
            }
            // The name is still added here; the message is only a notice.
            r.message = kDuplicateFound;
            break;
        }
    m_names.push_back(name);
    r.added = true;
    return r;
}

std::string NewCommandList::Remove(int index)
{
    if (index < 0 || index >= static_cast<int>(m_names.size())) return {};
    // Copied first because erase destroys the element.
    std::string name = m_names[static_cast<size_t>(index)];
    m_names.erase(m_names.begin() + index);
    return name;
}
