#pragma once
// New commands for the keys of one source bank of a zone (a template import,
// a source bank paste). Nothing is emptied before what replaces it has passed
// its rules: a key whose new commands are refused keeps the commands it had,
// and one message at the end names every refused command and why. The keys
// the new content does not reach are emptied last, as the bank is overwritten.
#include <set>
#include <string>
#include <utility>
#include <vector>

class CMacro;
class CQRV66Doc;

class BankReplacement {
public:
    // `action` completes the message: "imported", "pasted".
    BankReplacement(CQRV66Doc& doc, int zone, int source, std::string action);

    // The key's commands replaced by clones of `macro`'s through the placement
    // rules, all or nothing. An empty macro reaches no key (the key is then
    // emptied with the others).
    bool Place(int tier, int key, const CMacro& macro);
    // The same without the placement rules, except that a routing, level or
    // tone command of another zone is still refused: a key never controls
    // another zone.
    bool Copy(int tier, int key, const CMacro& macro);
    // Empties the key's record unless new content reached that record.
    void EmptyUnlessReached(int tier, int key);
    // One message for every refusal; nothing when there was none.
    void Report() const;

private:
    struct Refusal {
        std::string reason;
        std::string command;
        int tier;
        unsigned type;
    };
    // The key whose macro a key address edits (a source key: its bank's
    // source-select key).
    int MacroKey(int tier, int key) const;

    CQRV66Doc& m_doc;
    int m_nZone;
    int m_nSource;
    std::string m_strAction;
    std::set<std::pair<int, int>> m_reached;
    std::vector<Refusal> m_refusals;
};
