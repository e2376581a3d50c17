#pragma once
// Command routing without windows: a command id is either run or asked for
// its state (enable, check, text) by the targets of the routing chain. This
// header has no Qt Widgets in it, so documents may be command targets too.
#include <functional>
#include <map>
#include <optional>
#include <string>

class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; m_bHandled = true; }
    void SetCheck(int check = 1) { m_nCheck = check; m_bHandled = true; }
    void SetText(const std::string& text) { m_text = text; m_bHandled = true; }

    unsigned m_nID;
    bool m_bEnabled = true;
    int m_nCheck = 0;
    std::optional<std::string> m_text;
    bool m_bHandled = false;
};

// A target keeps its own table of handlers ("message map"): what runs for an
// id, and what answers its state. An id with a handler and no update handler
// is enabled.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // ui null: run the command; else answer its state. True when handled here.
    virtual bool OnCmdMsg(unsigned id, CCmdUI* ui)
    {
        if (ui) {
            auto u = m_updates.find(id);
            if (u != m_updates.end()) {
                ui->m_bHandled = true;
                u->second(*ui);
                return true;
            }
            if (m_commands.count(id)) {
                ui->Enable(true);
                return true;
            }
            return false;
        }
        auto c = m_commands.find(id);
        if (c == m_commands.end()) return false;
        auto fn = c->second;   // the handler may change the table
        fn();
        return true;
    }

    void OnCommand(unsigned id, std::function<void()> fn) { m_commands[id] = std::move(fn); }
    void OnUpdate(unsigned id, std::function<void(CCmdUI&)> fn) { m_updates[id] = std::move(fn); }
    void OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> fn)
    {
        for (unsigned id = first; id <= last; ++id) m_commands[id] = [fn, id] { fn(id); };
    }
    void OnUpdateRange(unsigned first, unsigned last, std::function<void(unsigned, CCmdUI&)> fn)
    {
        for (unsigned id = first; id <= last; ++id) m_updates[id] = [fn, id](CCmdUI& ui) { fn(id, ui); };
    }

private:
    std::map<unsigned, std::function<void()>> m_commands;
    std::map<unsigned, std::function<void(CCmdUI&)>> m_updates;
};

// The update handler that only enables its command.
inline void OnUpdateAlwaysEnabled(CCmdUI& ui) { ui.Enable(true); }
