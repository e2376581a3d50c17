#pragma once
// The name list of the dialogs that ask for new names (commands, source menu
// items): one rule for every window that shows such a list.
#include <string>
#include <vector>

inline constexpr int kMaxCommandName = 30;
inline constexpr const char* kDuplicateRefused = "Duplicate commands are not allowed. Rename the command.";
inline constexpr const char* kDuplicateFound = "FYI: Duplicate command name was found.";

class NewCommandList {
public:
    explicit NewCommandList(bool refuseDuplicates = false) : m_bRefuseDuplicates(refuseDuplicates) {}
    struct AddOutcome {
        bool added = false;
        std::string message;   // shown to the user, empty for none
    };
    // ">>": the trimmed name goes to the end of the list.
    AddOutcome Add(const std::string& name);
    // "<<": takes the entry out of the list; empty when the index is none.
    std::string Remove(int index);
    const std::vector<std::string>& Names() const { return m_names; }
    void SetNames(std::vector<std::string> names) { m_names = std::move(names); }
    bool RefusesDuplicates() const { return m_bRefuseDuplicates; }

private:
    bool m_bRefuseDuplicates;
    std::vector<std::string> m_names;
};
