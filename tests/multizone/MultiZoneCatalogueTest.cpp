// The built-in command catalogues of the three models and the names of
// built-in commands.
#include "MultiZoneProject.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"

#include <map>

namespace {

// Builds each model's command catalogue into an in-memory tree and a command list, then compares
// group titles, counts, order and names. The list owns the commands, and the tree items carry
// their addresses as item data, so the two belong together and the tree's data is good only while
// the list is kept. BuildCommandCatalogue empties both before it fills them, which lets one pair
// serve several models in turn. Groups and Names read the tree; the last test names single
// commands without a catalogue.
class Catalogue : public MultiZoneProject {
protected:
    // Root texts in order, each with the number of commands below it (its
    // own children and, for a group of groups, theirs).
    static std::vector<std::pair<std::string, int>> Groups(const MemoryTree& tree)
    {
        std::vector<std::pair<std::string, int>> out;
        for (HTREEITEM g = tree.GetChildItem(TVI_ROOT); g; g = tree.GetNextSiblingItem(g)) {
            int n = 0;
            for (HTREEITEM c = tree.GetChildItem(g); c; c = tree.GetNextSiblingItem(c)) {
                // A subgroup such as "Tuner Presets" carries no data and is not counted itself;
                // only the commands below it are.
                if (tree.GetItemData(c)) ++n;
                for (HTREEITEM cc = tree.GetChildItem(c); cc; cc = tree.GetNextSiblingItem(cc)) ++n;
            }
            out.push_back({tree.GetItemText(g), n});
        }
        return out;
    }
    // Direct children only, so a group of groups gives the titles of its subgroups.
    static std::vector<std::string> Names(const HTREEITEM group, const MemoryTree& tree)
    {
        std::vector<std::string> out;
        for (HTREEITEM c = tree.GetChildItem(group); c; c = tree.GetNextSiblingItem(c)) out.push_back(tree.GetItemText(c));
        return out;
    }
};

TEST_F(Catalogue, GroupsAndCountsOfEachModel)
{
    using G = std::vector<std::pair<std::string, int>>;
    MemoryTree tree;
    CQRV66Doc::CommandList commands;

    auto qrv64 = New<CQRV64Doc>();
    qrv64->BuildCommandCatalogue(&tree, commands);
    // Four zones: 1 + 4 x 7 control commands, 4 x 67 levels, 4 x 6 tone and 4 x 8 routing
    // commands, and 4 for the contact closure. Together that is 357.
    EXPECT_EQ(Groups(tree), (G{{"Control Commands (Events will not Trigger)", 29},
                              {"Audio Level Commands", 268},
                              {"Tone Commands", 24},
                              {"Audio Routing Commands", 32},
                              {"Contact Closure Commands", 4}}));
    EXPECT_EQ(commands.size(), 357u);

    auto qrv66 = New<CQRV66Doc>();
    qrv66->BuildCommandCatalogue(&tree, commands);
    // With six zones the same scheme gives 1 + 6 x 7 = 43, 6 x 67 = 402, 6 x 6 = 36 and 6 x 8 =
    // 48; video routing adds a group of its own.
    EXPECT_EQ(Groups(tree), (G{{"Control Commands (Events will not Trigger)", 43},
                              {"Audio Level Commands", 402},
                              {"Tone Commands", 36},
                              {"Audio Routing Commands", 48},
                              {"Video Routing Commands", 48},
                              {"Contact Closure Commands", 4}}));
    EXPECT_EQ(commands.size(), 581u);   // the QRV-64's set went first

    auto qrv88 = New<CQRV88Doc>();
    qrv88->BuildCommandCatalogue(&tree, commands);
    // Eight zones, and more sources for each: 1 + 8 x 9 = 73 control and 8 x 10 = 80 audio routing
    // commands. The 176 tuner commands are 160 presets and 16 controls from two subgroups.
    EXPECT_EQ(Groups(tree), (G{{"Control Commands (Events will not Trigger)", 73},
                              {"Audio Level Commands", 536},
                              {"Tone Commands", 48},
                              {"Audio Routing Commands", 80},
                              {"Video Routing Commands", 64},
                              {"Contact Closure Commands", 8},
                              {"Built-In Tuner Commands", 176}}));
    HTREEITEM tuners = tree.Find("Built-In Tuner Commands");
    EXPECT_EQ(Names(tuners, tree), (std::vector<std::string>{"Tuner Presets", "Tuner Control"}));
    EXPECT_EQ(Names(tree.Find("Tuner Control"), tree).size(), 16u);
    // The subgroup titles are tree items only; the list holds just the commands, 985 in all.
    EXPECT_EQ(commands.size(), 73u + 536 + 48 + 80 + 64 + 8 + 160 + 16);
}

TEST_F(Catalogue, EntriesCarryTheModelAndTheirNames)
{
    MemoryTree tree;
    CQRV66Doc::CommandList commands;
    auto doc = New<CQRV64Doc>();
    doc->BuildCommandCatalogue(&tree, commands);

    // Every item's data is a command of the list, named as its item.
    std::map<uintptr_t, std::string> items;
    // Two levels are enough here, as the QRV-64 has no nested groups.
    for (HTREEITEM g = tree.GetChildItem(TVI_ROOT); g; g = tree.GetNextSiblingItem(g))
        for (HTREEITEM c = tree.GetChildItem(g); c; c = tree.GetNextSiblingItem(c))
            items[tree.GetItemData(c)] = tree.GetItemText(c);
    // Equal sizes, together with the lookup of each command below, make the match one to one: no
    // item is without a command and no command is listed twice.
    ASSERT_EQ(items.size(), commands.size());
    for (const auto& cmd : commands) {
        ASSERT_EQ(items.count(reinterpret_cast<uintptr_t>(cmd.get())), 1u);
        EXPECT_EQ(items[reinterpret_cast<uintptr_t>(cmd.get())], cmd->GetName());
        EXPECT_EQ(cmd->GetSourceDescription(), "QRV-64 [Corvalen - Audio Ctlr]");
        EXPECT_EQ(cmd->m_nTargetAddress, 12);
    }
    // The list holds the groups in naming order: control, routing, level, tone, closures.
    EXPECT_EQ(commands.front()->GetName(), "All Zones Off");
    EXPECT_EQ(commands[1]->GetName(), "Zone 1 Off");
    EXPECT_EQ(commands[2]->GetName(), "Zone 1 Select Source 1");
    // The 29 control commands take indexes 0 to 28, so audio routing starts here, with six
    // sources, page and clear for each zone.
    EXPECT_EQ(commands[29]->GetName(), "Zone 1 Audio 1");
    EXPECT_EQ(commands[35]->GetName(), "Zone 1 Audio Page");
    EXPECT_EQ(commands[36]->GetName(), "Zone 1 Audio Clear");
    EXPECT_EQ(commands.back()->GetName(), "Contact Closure #1 - Momentary");

    std::vector<std::string> level = Names(tree.Find("Audio Level Commands"), tree);
    const std::vector<std::string> head{"Zone 1 Mute Toggle", "Zone 1 Mute On", "Zone 1 Mute Off", "Zone 1 Volume Up",
                                        "Zone 1 Volume Down", "Zone 1 Preset +13dB"};
    EXPECT_EQ(std::vector<std::string>(level.begin(), level.begin() + 6), head);
    // Five mute and volume commands come first, so +13dB is at index 5 and each further index is 1
    // dB lower: 13 steps down is 0dB, 44 steps is -31dB.
    EXPECT_EQ(level[5 + 13], "Zone 1 Preset 0dB");
    EXPECT_EQ(level[5 + 44], "Zone 1 Preset -31dB");
    EXPECT_EQ(level[5 + 45], "Zone 1 Preset -33dB");   // odd attenuations only below -31 dB
    // From -31dB at index 49 the steps are 2 dB: 17 more reach -65dB at index 66, which makes 67
    // entries for a zone.
    EXPECT_EQ(level[66], "Zone 1 Preset -65dB");
    EXPECT_EQ(level[67], "Zone 2 Mute Toggle");
    EXPECT_EQ(Names(tree.Find("Tone Commands"), tree)[0], "Zone 1 Bass Up");

    // Rebuilding leaves one set.
    doc->BuildCommandCatalogue(&tree, commands);
    EXPECT_EQ(commands.size(), 357u);
}

TEST_F(Catalogue, Qrv88TunerAndVideoEntries)
{
    MemoryTree tree;
    CQRV66Doc::CommandList commands;
    auto doc = New<CQRV88Doc>();
    doc->BuildCommandCatalogue(&tree, commands);
    std::vector<std::string> video = Names(tree.Find("Video Routing Commands"), tree);
    // Six inputs, numbered 3 to 8, then page and clear: eight entries for a zone and 64 for the
    // eight zones.
    EXPECT_EQ(std::vector<std::string>(video.begin(), video.begin() + 8),
              (std::vector<std::string>{"Zone 1 Video 3", "Zone 1 Video 4", "Zone 1 Video 5", "Zone 1 Video 6",
                                        "Zone 1 Video 7", "Zone 1 Video 8", "Zone 1 Video Page",
                                        "Zone 1 Video Clear"}));
    EXPECT_EQ(Names(tree.Find("Tuner Control"), tree),
              (std::vector<std::string>{"Tuner 1 AM/FM", "Tuner 1 Next Preset", "Tuner 1 Prev Preset",
                                        "Tuner 1 Seek Up", "Tuner 1 Seek Down", "Tuner 1 Mono/Stereo",
                                        "Tuner 1 Tune Up", "Tuner 1 Tune Down", "Tuner 2 AM/FM",
                                        "Tuner 2 Next Preset", "Tuner 2 Prev Preset", "Tuner 2 Seek Up",
                                        "Tuner 2 Seek Down", "Tuner 2 Mono/Stereo", "Tuner 2 Tune Up",
                                        "Tuner 2 Tune Down"}));
    std::vector<std::string> presets = Names(tree.Find("Tuner Presets"), tree);
    ASSERT_EQ(presets.size(), 160u);
    // Presets run fastest, then tuners, then zones. Index 19 is therefore zone 1, tuner 2, preset
    // 10, and index 159 = 7 x 20 + 10 + 9 is the same preset of zone 8.
    EXPECT_EQ(presets[0], "Zone 1 Tuner 1 Preset 1");
    EXPECT_EQ(presets[19], "Zone 1 Tuner 2 Preset 10");
    EXPECT_EQ(presets[159], "Zone 8 Tuner 2 Preset 10");
    // Each closure has four commands, so index 4 is the first one of the second closure.
    EXPECT_EQ(Names(tree.Find("Contact Closure Commands"), tree)[4], "Contact Closure #2 - Open");
    // Tuner presets are the last of the list; the commands carry the QRV-88's code.
    EXPECT_EQ(commands.back()->GetName(), "Zone 8 Tuner 2 Preset 10");
    EXPECT_EQ(commands.back()->m_nTargetAddress, 6);
    EXPECT_EQ(commands.back()->EncodedBytes(), Hex("62 01 07 09"));
}

TEST_F(Catalogue, LevelNames)
{
    auto doc = New<CQRV66Doc>();
    // Zones count from 0, so 5 is named "Zone 6", while 128 and 255 both give "Global". For action
    // 5 the value is the number of 1 dB steps below +13dB: 78 gives 13 - 78 = -65. Action 9 has no
    // text, and the name stops after the zone and its space.
    struct Case {
        int zone, action, value;
        const char* name;
    };
    const Case cases[] = {
        {0, 5, 0, "Zone 1 Preset +13dB"}, {0, 5, 13, "Zone 1 Preset 0dB"},   {0, 5, 78, "Zone 1 Preset -65dB"},
        {0, 2, 1, "Zone 1 Mute Toggle"},  {255, 1, 1, "Global Volume Up"},    {128, 4, 0, "Global Mute On"},
        {5, 3, 0, "Zone 6 Mute Off"},     {2, 9, 0, "Zone 3 "},
    };
    for (const Case& c : cases) {
        auto cmd = Level(*doc, c.zone, c.action, c.value);
        doc->NameBuiltInCommand(cmd.get());
        EXPECT_EQ(cmd->GetName(), c.name);
    }
    // Commands that are not built in keep their names.
    auto packet = std::make_unique<CJyCmd66>();
    // Set by hand, so that a renaming would show.
    packet->m_strName = "Screen down";
    doc->NameBuiltInCommand(packet.get());
    EXPECT_EQ(packet->GetName(), "Screen down");
}

} // namespace
