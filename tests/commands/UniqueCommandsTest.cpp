/*
 * Checks how CompileUniqueCommandTable turns the commands on a set of keys into a table of byte
 * strings plus a map from command to table index. The fixture builds keys whose commands have
 * scripted bytes, then runs the pass with sharing on or off and a callback that words the error
 * text. One test follows the indices into a table that already has an entry; the other walks the
 * size limits and the failure messages.
 */
#include "commands/UniqueCommands.h"

#include "commands/Commands.h"
#include "model/CButtonData.h"
#include "support/FakeServices.h"
#include "support/KeyMacros.h"

#include <gtest/gtest.h>

namespace {

// A command whose byte string is whatever the test gives it.
class FixedCommand : public CJyCmd42 {
public:
    FixedCommand(Bytes bytes, bool encodes = true) : m_bytes(std::move(bytes)), m_encodes(encodes) {}
    bool Encode(Bytes& out) override
    {
        // The bytes are appended even when the encode is refused, so that case fails through the
        // return value and not through an empty string.
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
        return m_encodes;
    }
    std::string GetName() const override { return "Fixed"; }

private:
    Bytes m_bytes;
    bool m_encodes;
};

std::string Named(const CButtonData& key, const std::string& name)
{
    return "key " + std::to_string(key.m_nKey) + ": " + name;
}

struct UniqueCommandPass : ::testing::Test {
    FakeServices services;
    // Holding the keys through unique_ptr keeps their addresses fixed while the vector grows, so
    // the raw pointers in keys and the references from Key() stay valid.
    std::vector<std::unique_ptr<CButtonData>> owned;
    std::vector<const CButtonData*> keys;

    CButtonData& Key(int number)
    {
        owned.push_back(std::make_unique<CButtonData>());
        owned.back()->m_nKey = static_cast<uint8_t>(number);
        keys.push_back(owned.back().get());
        return *owned.back();
    }
    static void Put(CButtonData& key, Bytes bytes, bool encodes = true)
    {
        key.m_macro.Add(std::make_unique<FixedCommand>(std::move(bytes), encodes));
    }
    int Run(UniqueCommandTable& table, UniqueCommandMap& map, bool share)
    {
        return CompileUniqueCommandTable(keys, table, map, share, Named);
    }
};

} // namespace

TEST_F(UniqueCommandPass, SharingMapsEqualStringsToTheFirstEntryAndAddsToWhatIsThere)
{
    CButtonData& a = Key(1);
    Put(a, {0x42, 0x01});
    Put(a, {0x42, 0x02});
    CButtonData& b = Key(2);
    Put(b, {0x42, 0x01});
    Put(b, {0x45, 0x00, 0x01});

    for (bool share : {true, false}) {
        SCOPED_TRACE(share);
        UniqueCommandTable table{{0x45, 0x00, 0x01}};   // left by an earlier pass
        UniqueCommandMap map;
        const int n = Run(table, map, share);
        // New entries are numbered on from the seeded one. With sharing, b's second command
        // resolves to that seeded entry at index 0. The returned count is the full table size, 3
        // shared or 5 unshared, not the number added.
        const UniqueCommandTable expected =
            share ? UniqueCommandTable{{0x45, 0x00, 0x01}, {0x42, 0x01}, {0x42, 0x02}}
                  : UniqueCommandTable{{0x45, 0x00, 0x01}, {0x42, 0x01}, {0x42, 0x02}, {0x42, 0x01}, {0x45, 0x00, 0x01}};
        EXPECT_EQ(table, expected);
        EXPECT_EQ(n, static_cast<int>(expected.size()));
        const auto& ca = a.m_macro.Commands();
        const auto& cb = b.m_macro.Commands();
        EXPECT_EQ(map.at(ca[0].get()), 1u);
        EXPECT_EQ(map.at(ca[1].get()), 2u);
        EXPECT_EQ(map.at(cb[0].get()), share ? 1u : 3u);
        EXPECT_EQ(map.at(cb[1].get()), share ? 0u : 4u);
    }
    EXPECT_TRUE(services.messages.shown.empty());
}

TEST_F(UniqueCommandPass, RefusedKeysAndCommandsStopWithOneMessage)
{
    struct Case {
        const char* what;
        int commands;
        Bytes bytes;
        bool encodes;
        std::string message;
    } cases[] = {
        {"64 commands", 64, {0x42, 0x01}, true, ""},
        {"65 commands", 65, {0x42, 0x01}, true, "(ERROR!) Too many commands underneath a key.\t"},
        {"254 bytes", 1, Bytes(254, 0x66), true, ""},
        {"255 bytes", 1, Bytes(255, 0x66), true, "key 7: Fixed"},
        {"nothing encoded", 1, {}, true, "key 7: Fixed"},
        {"a refused encode", 1, {0x42}, false, "key 7: Fixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // keys has to be emptied along with owned, or it would still point at the destroyed key of
        // the previous case.
        owned.clear();
        keys.clear();
        services.messages.shown.clear();
        CButtonData& key = Key(7);
        for (int i = 0; i < c.commands; ++i) Put(key, c.bytes, c.encodes);
        UniqueCommandTable table;
        UniqueCommandMap map;
        const int n = Run(table, map, true);
        if (c.message.empty()) {
            // The 64 equal commands share one entry, so the count is 1 just as for the single
            // 254-byte command.
            EXPECT_EQ(n, 1);
            EXPECT_TRUE(services.messages.shown.empty());
        } else {
            EXPECT_EQ(n, -1);
            ASSERT_EQ(services.messages.shown.size(), 1u);
            EXPECT_EQ(services.messages.shown[0].text, c.message);
            EXPECT_EQ(services.messages.shown[0].type & MB_ICONMASK, unsigned(MB_ICONSTOP));
        }
    }
}
