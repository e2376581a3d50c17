// The built-in commands of the multi-zone controllers as the built-in
// commands view offers them, and the names those commands carry.
#include "commands/Commands.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/text/Text.h"

namespace {

// What a model's catalogue holds beyond the common groups.
struct CatalogueShape {
    // The defaults describe the QRV-64, which passes the shape unchanged; the other two models set
    // only what differs.
    bool video = false;
    int firstVideoSource = 0;    // the QRV-88's tuners have no video
    int closures = 1;
    bool tuners = false;
};

// Level presets: +13 dB down to -31 dB in 1 dB steps, then to -65 dB in 2 dB steps.
std::vector<int> PresetValues()
{
    // The stored value counts down from +13 dB, so the level is 13 minus the value: 0 is +13 dB,
    // 44 is -31 dB, 46 is -33 dB and 78 is -65 dB. That makes 45 + 17 = 62 presets.
    std::vector<int> v;
    for (int i = 0; i <= 44; ++i) v.push_back(i);
    for (int i = 46; i <= 78; i += 2) v.push_back(i);
    return v;
}

std::string LevelName(const CJyCmd57& w)
{
    // Zones are stored from 0 and shown from 1, so zone 0 reads "Zone 1"; numbers from 128 up read
    // "Global".
    std::string name = w.m_nZone >= 128 ? std::string("Global ") : Format("Zone %d ", w.m_nZone + 1);
    switch (w.m_nAction) {
    case 0: return name + "Volume Down";
    case 1: return name + "Volume Up";
    case 2: return name + "Mute Toggle";
    case 3: return name + "Mute Off";
    case 4: return name + "Mute On";
    case 5:
        // Value 13 is the zero point: 10 gives "Preset +3dB" and 20 gives "Preset -7dB".
        if (w.m_nValue == 13) return name + "Preset 0dB";
        if (w.m_nValue < 13) return name + Format("Preset +%ddB", 13 - w.m_nValue);
        return name + Format("Preset -%ddB", w.m_nValue - 13);
    default: return name;
    }
}

// Gives null when the object is of another class. FillCatalogue uses the result untested and so
// relies on MakeBuiltInCommand returning the class that belongs to the opcode; the naming methods
// take any command and test it.
template <class Cmd>
Cmd* As(CJyCommand* cmd)
{
    return dynamic_cast<Cmd*>(cmd);
}

// Ends the refill on every way out of the fill.
struct RefillScope {
    // Both ends call through the pointer, so the scope may be made only after the tree has been
    // tested for null.
    explicit RefillScope(TreeBuilder* t) : tree(t) { tree->BeginRefill(); }
    ~RefillScope() { tree->EndRefill(); }
    RefillScope(const RefillScope&) = delete;
    RefillScope& operator=(const RefillScope&) = delete;
    TreeBuilder* tree;
};

void FillCatalogue(CQRV66Doc& doc, TreeBuilder* tree, CQRV66Doc::CommandList& commands, const CatalogueShape& shape)
{
    // The list is emptied even without a tree. It owns the commands the old rows point to, so no
    // row's data may be used between here and DeleteAllItems.
    commands.clear();
    if (!tree) return;
    // A tree that keeps its rows takes again those made at the same place:
    // the next project of the family has nearly all of them.
    RefillScope refill(tree);
    tree->DeleteAllItems();

    const int zones = doc.GetZonesPerUnit();
    const int sources = doc.GetSourceCount();

    // The headings are made before any command, so their order does not depend on the order of
    // filling: "Tuner Presets" stands before "Tuner Control" although it is filled last.
    HTREEITEM control = tree->InsertItem("Control Commands (Events will not Trigger)", 0, 0);
    HTREEITEM level = tree->InsertItem("Audio Level Commands", 0, 0);
    HTREEITEM tone = tree->InsertItem("Tone Commands", 0, 0);
    HTREEITEM audio = tree->InsertItem("Audio Routing Commands", 0, 0);
    HTREEITEM video = shape.video ? tree->InsertItem("Video Routing Commands", 0, 0) : nullptr;
    HTREEITEM closure = tree->InsertItem("Contact Closure Commands", 0, 0);
    HTREEITEM presets = nullptr, tunerControl = nullptr;
    if (shape.tuners) {
        HTREEITEM tuner = tree->InsertItem("Built-In Tuner Commands", 0, 0);
        presets = tree->InsertItem("Tuner Presets", 0, 0, tuner);
        tunerControl = tree->InsertItem("Tuner Control", 0, 0, tuner);
    }

    // The name must be set first, since the row takes its text from it. The row keeps a plain
    // pointer while the list owns the command; the object stays where it is when the list grows,
    // so the pointer holds until the list is cleared.
    auto add = [&](HTREEITEM group, std::unique_ptr<CJyCommand> cmd) {
        doc.NameBuiltInCommand(cmd.get());
        HTREEITEM item = tree->InsertItem(cmd->m_strName, 0, 0, group);
        tree->SetItemData(item, reinterpret_cast<uintptr_t>(cmd.get()));
        commands.push_back(std::move(cmd));
    };
    auto zoneOff = [&](int zone) {
        auto c = doc.MakeBuiltInCommand(0xA1);
        As<CJyCmdA1>(c.get())->m_nZone = static_cast<uint8_t>(zone);
        add(control, std::move(c));
    };
    // CZoneSourceCmd is the common base of the audio and video routing commands, so the opcode
    // alone decides which of the two is made.
    auto routing = [&](HTREEITEM group, uint8_t opcode, int zone, int source) {
        auto c = doc.MakeBuiltInCommand(opcode);
        auto* r = As<CZoneSourceCmd>(c.get());
        r->m_nZone = static_cast<uint8_t>(zone);
        r->m_nSource = static_cast<uint8_t>(source);
        add(group, std::move(c));
    };

    // Control.
    zoneOff(CJyCmdA1::kAllZones);
    // Each zone gets its off command followed by one command per source: 4 zones with 6 sources
    // make 1 + 4 x 7 = 29 rows, counting the one for all zones.
    for (int z = 0; z < zones; ++z) {
        zoneOff(z);
        for (int s = 0; s < sources; ++s) {
            auto c = doc.MakeBuiltInCommand(0xA3);
            As<CJyCmdA3>(c.get())->m_nZone = static_cast<uint8_t>(z);
            As<CJyCmdA3>(c.get())->m_nSource = static_cast<uint8_t>(s);
            add(control, std::move(c));
        }
    }
    // Audio and video routing: every source, then Page and Clear.
    for (int z = 0; z < zones; ++z) {
        for (int s = 0; s < sources; ++s) routing(audio, 'V', z, s);
        routing(audio, 'V', z, CZoneSourceCmd::kPage);
        routing(audio, 'V', z, CZoneSourceCmd::kClear);
    }
    if (shape.video) {
        for (int z = 0; z < zones; ++z) {
            // On the QRV-88 the loop starts at source 2, so its eight sources give 6 routing rows
            // per zone, plus Page and Clear.
            for (int s = shape.firstVideoSource; s < sources; ++s) routing(video, 'I', z, s);
            routing(video, 'I', z, CZoneSourceCmd::kPage);
            routing(video, 'I', z, CZoneSourceCmd::kClear);
        }
    }
    // Levels: mute toggle, on, off, volume up, down, then the presets.
    static const int kLevelActions[][2] = {{2, 1}, {4, 1}, {3, 1}, {1, 1}, {0, 1}};
    const std::vector<int> presetValues = PresetValues();
    for (int z = 0; z < zones; ++z) {
        auto level1 = [&](int action, int value) {
            auto c = doc.MakeBuiltInCommand('W');
            auto* w = As<CJyCmd57>(c.get());
            w->m_nZone = static_cast<uint8_t>(z);
            w->m_nAction = static_cast<uint8_t>(action);
            w->m_nValue = static_cast<uint8_t>(value);
            add(level, std::move(c));
        };
        for (const auto& a : kLevelActions) level1(a[0], a[1]);
        // Action 5 is the preset, the one action whose value LevelName reads. With the five rows
        // above, a zone gets 5 + 62 = 67 level rows.
        for (int v : presetValues) level1(5, v);
    }
    // Tone: bass up, down, flat, treble up, down, flat.
    static const int kToneActions[] = {2, 0, 4, 3, 1, 5};
    for (int z = 0; z < zones; ++z) {
        for (int a : kToneActions) {
            auto c = doc.MakeBuiltInCommand('X');
            As<CJyCmd58>(c.get())->m_nZone = static_cast<uint8_t>(z);
            As<CJyCmd58>(c.get())->m_nAction = static_cast<uint8_t>(a);
            add(tone, std::move(c));
        }
    }
    // Contact closures: open, close, toggle, momentary.
    for (int k = 0; k < shape.closures; ++k) {
        for (int a = 0; a < 4; ++a) {
            auto c = doc.MakeBuiltInCommand('L');
            As<CJyCmd4C>(c.get())->m_nClosure = static_cast<uint8_t>(k);
            As<CJyCmd4C>(c.get())->m_nAction = static_cast<uint8_t>(a);
            add(closure, std::move(c));
        }
    }
    // Models without tuners stop here. Their two tuner headings are null, and rows added under
    // them would have no group.
    if (!shape.tuners) return;
    // AM/FM, next and previous preset, seek up and down, mono/stereo, tune up and down.
    static const int kTunerActions[] = {3, 4, 5, 6, 7, 10, 11, 12};
    // Tuner control commands carry no zone, so there are 2 x 8 = 16 of them however many zones the
    // unit has.
    for (int t = 0; t < 2; ++t) {
        for (int a : kTunerActions) {
            auto c = doc.MakeBuiltInCommand('c');
            As<CJyCmd63>(c.get())->m_nTuner = static_cast<uint8_t>(t);
            As<CJyCmd63>(c.get())->m_nAction = static_cast<uint8_t>(a);
            add(tunerControl, std::move(c));
        }
    }
    // Presets do depend on the zone: 2 tuners with 10 presets each make 20 rows per zone.
    for (int z = 0; z < zones; ++z) {
        for (int t = 0; t < 2; ++t) {
            for (int p = 0; p < 10; ++p) {
                auto c = doc.MakeBuiltInCommand('b');
                auto* b = As<CJyCmd62>(c.get());
                b->m_nZone = static_cast<uint8_t>(z);
                b->m_nTuner = static_cast<uint8_t>(t);
                b->m_nPreset = static_cast<uint8_t>(p);
                add(presets, std::move(c));
            }
        }
    }
}

} // namespace

// ---- Catalogues ---------------------------------------------------------------------

void CQRV66Doc::BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands)
{
    // Video starts at source 0 and there is one contact closure, both from the defaults.
    CatalogueShape shape;
    shape.video = true;
    FillCatalogue(*this, tree, commands, shape);
}

void CQRV64Doc::BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands)
{
    FillCatalogue(*this, tree, commands, CatalogueShape{});
}

void CQRV88Doc::BuildCommandCatalogue(TreeBuilder* tree, CommandList& commands)
{
    CatalogueShape shape;
    shape.video = true;
    shape.firstVideoSource = 2;
    shape.closures = 2;
    shape.tuners = true;
    FillCatalogue(*this, tree, commands, shape);
}

// ---- Names ------------------------------------------------------------------------------

void CQRV66Doc::NameBuiltInCommand(CJyCommand* cmd)
{
    if (!cmd) return;
    // The opcode picks the class and the cast confirms it. A command whose class does not match,
    // or whose opcode is not listed, keeps the name it has.
    switch (cmd->GetOpcode()) {
    case 'I':
        if (auto* c = As<CJyCmd49>(cmd)) c->UpdateName();
        break;
    case 'L':
        if (auto* c = As<CJyCmd4C>(cmd)) c->UpdateName();
        break;
    case 'V':
        if (auto* c = As<CJyCmd56>(cmd)) c->UpdateName();
        break;
    case 'W':
        // Level names are built in this file, where the dB value of a preset is worked out,
        // instead of by the command's own UpdateName.
        if (auto* c = As<CJyCmd57>(cmd)) c->m_strName = LevelName(*c);
        break;
    case 'X':
        if (auto* c = As<CJyCmd58>(cmd)) c->UpdateName();
        break;
    case 0xA1:
        if (auto* c = As<CJyCmdA1>(cmd)) c->UpdateName();
        break;
    case 0xA3:
        if (auto* c = As<CJyCmdA3>(cmd)) c->UpdateName();
        break;
    default: break;
    }
}

void CQRV64Doc::NameBuiltInCommand(CJyCommand* cmd)
{
    // The QRV-64 routes no video.
    if (cmd && cmd->GetOpcode() == 'I') return;
    // A null command also passes the test above and is turned away by the base method.
    CQRV66Doc::NameBuiltInCommand(cmd);
}

void CQRV88Doc::NameBuiltInCommand(CJyCommand* cmd)
{
    // The null test cannot be left to the base method, because the opcode is read here first.
    if (!cmd) return;
    if (cmd->GetOpcode() == 'b') {
        if (auto* c = As<CJyCmd62>(cmd)) c->UpdateName();
    } else if (cmd->GetOpcode() == 'c') {
        if (auto* c = As<CJyCmd63>(cmd)) c->UpdateName();
    } else {
        CQRV66Doc::NameBuiltInCommand(cmd);
    }
}
