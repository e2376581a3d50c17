#include "commands/UniqueCommands.h"

#include "commands/CJyCommand.h"
#include "model/CButtonData.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"

#include <string_view>

namespace {

const char* const kTooManyText = "(ERROR!) Too many commands underneath a key.\t";

struct BytesHash {
    size_t operator()(const Bytes& b) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
};

} // namespace

int CompileUniqueCommandTable(const std::vector<const CButtonData*>& keys, UniqueCommandTable& table,
                              UniqueCommandMap& map, bool shareIdentical, const InvalidCommandText& invalid)
{
    CProgressScope progress(50, "Compile Commands", "Compiling Commands...");
    if (keys.empty()) return static_cast<int>(table.size());

    // Sharing finds the first equal string of the table; an index keeps that
    // from being a search of the whole table for every command.
    std::unordered_map<Bytes, size_t, BytesHash> index;
    if (shareIdentical) {
        index.reserve(table.size() * 2 + 64);
        for (size_t i = 0; i < table.size(); ++i) index.emplace(table[i], i);
    }
    size_t commands = 0;
    for (const CButtonData* key : keys) commands += key->m_macro.Commands().size();
    map.reserve(map.size() + commands);

    Bytes bytes;
    for (size_t k = 0; k < keys.size(); ++k) {
        progress.SetProgress(static_cast<int>(k), static_cast<int>(keys.size()));
        const CButtonData& key = *keys[k];
        if (key.m_macro.GetSize() > kMaxCommandsUnderKey) {
            AfxMessageBox(kTooManyText, MB_OK | MB_ICONSTOP);
            return -1;
        }
        for (const auto& cmd : key.m_macro.Commands()) {
            bytes.clear();
            // An empty string or one whose length byte would wrap is refused
            // like one that does not encode: the device would read another table.
            if (!cmd->Encode(bytes) || bytes.empty() || bytes.size() > kMaxUniqueCommandBytes) {
                AfxMessageBox(invalid(key, cmd->GetName()), MB_OK | MB_ICONSTOP);
                return -1;
            }
            if (shareIdentical) {
                auto [it, added] = index.try_emplace(bytes, table.size());
                if (added) table.push_back(bytes);
                map[cmd.get()] = it->second;
            } else {
                map[cmd.get()] = table.size();
                table.push_back(bytes);
            }
        }
    }
    return static_cast<int>(table.size());
}
