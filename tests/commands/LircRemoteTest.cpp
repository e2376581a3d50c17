// LIRC remote definitions: what is read, what is refused, and the pulses and
// spaces of every button against LIRC's own transmitter (irsimsend).
#include "commands/LircRemote.h"
#include "model/AppGlobals.h"
#include "support/Irsimsend.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class AutoProto {
public:
    explicit AutoProto(bool on) : m_saved(g_bAutoProto) { g_bAutoProto = on; }
    ~AutoProto() { g_bAutoProto = m_saved; }

private:
    bool m_saved;
};

// What a press and one repeat send: the once part, then the repeat part.
IrTimes PressAndRepeat(const LircButton& b)
{
    IrTimes t = b.once.empty() ? b.repeat : b.once;
    t.insert(t.end(), b.repeat.begin(), b.repeat.end());
    return t;
}

// Two runs of irsimsend over every button, each button pressed and repeated
// once. A new press flips the toggle bits: the second run starts with
// another button, so each button is sent in both toggle states. A button
// whose name an earlier one holds is left out: LIRC sends the first.
struct LircRuns {
    std::vector<std::pair<std::string, IrTimes>> codes;   // the buttons sent, in order
    IrTimes first, second;
    bool secondShifted = false;   // the second run starts with codes[1]
};

LircRuns LircSends(const std::string& conf, const std::vector<std::pair<std::string, IrTimes>>& codes,
                   const std::string& what, int count = 2)
{
    LircRuns runs;
    std::set<std::string> seen;
    std::vector<std::string> keys;
    for (const auto& c : codes) {
        if (!seen.insert(c.first).second) continue;
        runs.codes.push_back(c);
        keys.push_back(c.first);
    }
    TempDir dir;
    const std::string file = dir.File("remote.conf");
    std::ofstream(file) << conf;
    std::string why;
    EXPECT_TRUE(Irsimsend::Send(file, keys, count, dir.Path(), runs.first, why)) << what << ": " << why;
    if (keys.size() > 1) {
        keys.insert(keys.begin(), keys[1]);
        runs.secondShifted = true;
        EXPECT_TRUE(Irsimsend::Send(file, keys, count, dir.Path(), runs.second, why)) << what << ": " << why;
    }
    return runs;
}

// Spaces this long close a frame: the protocol recognition writes its own.
constexpr uint32_t kFrameGap = 20000;

std::string Compare(const IrTimes& times, const IrTimes& sent, size_t at, uint32_t eps, uint32_t aeps, bool looseGaps)
{
    if (at + times.size() > sent.size()) return "irsimsend sent less";
    for (size_t i = 0; i < times.size(); ++i) {
        const uint32_t want = sent[at + i];
        if (looseGaps && i % 2 == 1 && times[i] >= kFrameGap && want >= kFrameGap) continue;
        if (!Lirc::WithinTolerance(times[i], want, eps, aeps))
            return "value " + std::to_string(i) + ": " + std::to_string(times[i]) + " against " + std::to_string(want);
    }
    return {};
}

// Spaces this long close a frame in every remote here.
constexpr uint32_t kFrameEnd = 8000;

size_t Frames(const IrTimes& t)
{
    size_t n = 0;
    for (size_t i = 1; i < t.size(); i += 2) n += t[i] >= kFrameEnd;
    return n;
}

// A run cut into presses, each as many frames as the press it should be.
std::vector<IrTimes> Presses(const IrTimes& run, const std::vector<size_t>& framesPerPress)
{
    std::vector<IrTimes> presses;
    size_t at = 0;
    for (size_t frames : framesPerPress) {
        IrTimes p;
        while (at < run.size() && frames > 0) {
            p.push_back(run[at]);
            if (at % 2 == 1 && run[at] >= kFrameEnd) --frames;
            ++at;
        }
        presses.push_back(std::move(p));
    }
    return presses;
}

// Every button's durations equal what LIRC sent in one of its toggle states.
void ExpectAsLircSends(const LircRuns& runs, const std::vector<std::pair<std::string, IrTimes>>& codes,
                       uint32_t eps, uint32_t aeps, bool looseGaps, const std::string& what)
{
    std::map<std::string, const IrTimes*> byName;
    for (const auto& c : codes) byName.emplace(c.first, &c.second);
    std::vector<size_t> frames, shifted;
    for (const auto& c : runs.codes) frames.push_back(Frames(*byName.at(c.first)));
    if (runs.secondShifted) shifted.push_back(frames[1]);
    shifted.insert(shifted.end(), frames.begin(), frames.end());
    const std::vector<IrTimes> first = Presses(runs.first, frames), second = Presses(runs.second, shifted);
    for (size_t k = 0; k < runs.codes.size(); ++k) {
        const IrTimes& times = *byName.at(runs.codes[k].first);
        std::string d = times.size() == first[k].size() ? Compare(times, first[k], 0, eps, aeps, looseGaps)
                                                         : "irsimsend sent " + std::to_string(first[k].size()) +
                                                               " values, the code holds " + std::to_string(times.size());
        if (!d.empty() && k + 1 < second.size() && second[k + 1].size() == times.size()) {
            const std::string other = Compare(times, second[k + 1], 0, eps, aeps, looseGaps);
            if (other.empty()) d.clear();
            else d += " / other press: " + other;
        }
        EXPECT_EQ(d, "") << what << ", button " << runs.codes[k].first;
        if (!d.empty()) return;
    }
}

void ExpectButtonsAsLircSends(const std::string& conf, const std::string& what)
{
    const LircFile f = Lirc::Read(conf);
    ASSERT_EQ(f.remotes.size(), 1u) << what;
    const LircRemote& r = f.remotes[0];
    ASSERT_EQ(r.refusal, "") << what;
    std::vector<std::pair<std::string, IrTimes>> codes;
    for (const LircButton& b : r.buttons) codes.emplace_back(b.name, PressAndRepeat(b));
    // Exactly as LIRC sends them (its own output is in whole microseconds).
    ExpectAsLircSends(LircSends(conf, codes, what), codes, 0, 0, false, what);
}

#define NEED_IRSIMSEND()                                                                                  \
    if (Irsimsend::Path().empty()) GTEST_SKIP() << "irsimsend is not installed (Debian package lirc)"

// Remotes written for one feature each.
const char* const kFeatureRemotes[][2] = {
    {"header, plead, pre and post pairs, foot, ptrail, gap",
     "begin remote\n name F\n bits 4\n flags SPACE_ENC\n header 9000 4500\n plead 300\n one 500 1500\n"
     " zero 500 500\n pre_data_bits 2\n pre_data 0x2\n pre 700 800\n post 1100 1200\n post_data_bits 3\n"
     " post_data 0x5\n ptrail 600\n foot 2100 2200\n gap 40000\n begin codes\n  A 0x9\n  B 0x6\n end codes\n"
     "end remote\n"},
    {"NO_HEAD_REP and NO_FOOT_REP",
     "begin remote\n name F\n bits 4\n flags SPACE_ENC|NO_HEAD_REP|NO_FOOT_REP\n header 9000 4500\n one 500 1500\n"
     " zero 500 500\n ptrail 600\n foot 2100 2200\n gap 40000\n begin codes\n  A 0x9\n end codes\nend remote\n"},
    {"a repeat code with its repeat gap",
     "begin remote\n name F\n bits 8\n flags SPACE_ENC|CONST_LENGTH\n header 9000 4500\n plead 300\n"
     " one 560 1690\n zero 560 560\n ptrail 560\n repeat 9000 2250\n gap 108000\n repeat_gap 30000\n"
     " begin codes\n  A 0x1\n  B 0xA5\n end codes\nend remote\n"},
    {"REPEAT_HEADER and REVERSE",
     "begin remote\n name F\n bits 6\n flags SPACE_ENC|REPEAT_HEADER|REVERSE\n header 4000 2000\n one 500 1500\n"
     " zero 500 500\n pre_data_bits 3\n pre_data 0x6\n ptrail 500\n repeat 3300 3400\n gap 40000\n"
     " begin codes\n  A 0x31\n end codes\nend remote\n"},
    {"RC5 with its toggle bit",
     "begin remote\n name F\n bits 6\n flags RC5|CONST_LENGTH\n one 889 889\n zero 889 889\n plead 889\n"
     " pre_data_bits 7\n pre_data 0x4A\n toggle_bit_mask 0x800\n gap 114000\n begin codes\n  A 0x0C\n"
     "  B 0x3F\n end codes\nend remote\n"},
    {"RC6 with its double-width trailer bit",
     "begin remote\n name F\n bits 16\n flags RC6|CONST_LENGTH\n header 2664 888\n one 444 444\n zero 444 444\n"
     " pre_data_bits 5\n pre_data 0x1F\n rc6_mask 0x10000\n gap 107000\n begin codes\n  A 0x0C0D\n end codes\n"
     "end remote\n"},
    {"raw codes of a constant length",
     "begin remote\n name F\n flags RAW_CODES|CONST_LENGTH\n gap 50000\n frequency 36000\n begin raw_codes\n"
     "  name A\n   1000 2000 3000\n  name B\n   500 600 700 800\n   900\n end raw_codes\nend remote\n"},
};

TEST(LircRemote, FeaturesSendAsLircSendsThem)
{
    NEED_IRSIMSEND();
    for (const auto& [what, conf] : kFeatureRemotes) ExpectButtonsAsLircSends(conf, what);
}

TEST(LircRemote, FrameWrittenByHand)
{
    // header, 2 pre bits 10, 4 bits 1001, ptrail, a constant length of 40 ms.
    const LircFile f = Lirc::Read("begin remote\n name  HAND   # a comment\n bits 4\n flags SPACE_ENC|CONST_LENGTH\n"
                                  " header 9000 4500\n one 500 1500\n zero 500 500\n pre_data_bits 2\n"
                                  " pre_data 0x2\n ptrail 600\n repeat 9000 2250\n gap 40000\n frequency 36000\n"
                                  "# a comment line\n begin codes\n  POWER 0x9\n end codes\nend remote\n");
    ASSERT_EQ(f.remotes.size(), 1u);
    const LircRemote& r = f.remotes[0];
    EXPECT_EQ(r.name, "HAND");
    EXPECT_EQ(r.frequency, 36000);
    ASSERT_EQ(r.buttons.size(), 1u);
    const uint32_t frame = 9000 + 4500 + 2000 + 1000 + 2000 + 1000 + 1000 + 2000 + 600;
    EXPECT_EQ(r.buttons[0].once, (IrTimes{9000, 4500, 500, 1500, 500, 500, 500, 1500, 500, 500, 500, 500, 500, 1500,
                                          600, 40000 - frame}));
    EXPECT_EQ(r.buttons[0].repeat, (IrTimes{9000, 2250, 600, 40000 - 11850}));

    AutoProto off(false);
    CJyCmd46 c;
    std::string why;
    ASSERT_TRUE(Lirc::ToCommand(r, r.buttons[0], c, why)) << why;
    EXPECT_EQ(c.GetCarrierFrequency(), 8000000 / 222);
    IrTimes once, repeat;
    ASSERT_TRUE(c.DecodeIrTimings(once, repeat));
    EXPECT_EQ(once, r.buttons[0].once);
    EXPECT_EQ(repeat, r.buttons[0].repeat);
}

TEST(LircRemote, RefusedRemotesAndPassedOverLines)
{
    struct Case {
        const char* text;
        const char* refusal;   // of the one remote; "" when taken
        const char* warning;   // a warning of the file, or ""
    } cases[] = {
        {"begin remote\n name U\n bits 16\n one 0 0\n zero 0 0\n begin codes\n A 0x1\n end codes\nend remote\n",
         "no IR timings", ""},
        {"begin remote\n name X\n bits 16\n flags XMP\n one 1 1\n zero 1 1\n begin codes\n A 0x1\n end codes\n"
         "end remote\n",
         "XMP encoding", ""},
        {"begin remote\n name R\n bits 16\n flags RCMM\n one 1 1\n zero 1 1\n two 1 2\n three 1 3\n begin codes\n"
         " A 0x1\n end codes\nend remote\n",
         "RCMM encoding", ""},
        {"begin remote\n name T\n bits 8\n one 500 1500\n zero 500 500\n begin codes\n A 0x1\n",
         "ends inside the remote", ""},
        {"begin remote\n name W\n bits 8\n flags SPACE_ENC|WOBBLE\n one 5 1\n zero 5 5\n begin codes\n A 0x1\n"
         " end codes\nend remote\n",
         "unknown flag", ""},
        {"begin remote\n name L\n bits 8\n one 500 1500\n zero 500 500\n gap 200000\n begin codes\n A 0x1\n"
         " end codes\nend remote\n",
         "", ""},
        {"begin remote\n name K\n bits 8\n colour blue\n one 500 1500\n zero 500 500\n gap 40000\n begin codes\n"
         " A 0x1\n B zz\n end codes\nend remote\n",
         "", "unknown parameter \"colour\""},
        {"begin remote\n name E\n bits 8\n one 500 1500\n zero 500 500\n begin codes\n end codes\nend remote\n",
         "no buttons", ""},
        {"begin remote\n name N\n bits 8\n one 500 1500\n zero 500 x\n begin codes\n A 1\n end codes\nend remote\n",
         "not a value", ""},
    };
    for (const Case& c : cases) {
        const LircFile f = Lirc::Read(c.text);
        ASSERT_EQ(f.remotes.size(), 1u) << c.text;
        if (*c.refusal) {
            EXPECT_NE(f.remotes[0].refusal.find(c.refusal), std::string::npos)
                << c.text << "\n-> " << f.remotes[0].refusal;
        } else {
            EXPECT_EQ(f.remotes[0].refusal, "") << c.text;
        }
        if (*c.warning) {
            bool found = false;
            for (const std::string& w : f.warnings) found |= w.find(c.warning) != std::string::npos;
            EXPECT_TRUE(found) << c.text;
        }
    }
    // A gap over what a code holds refuses the remote when it is made a code.
    const LircFile f = Lirc::Read(cases[5].text);
    CJyCmd46 cmd;
    std::string why;
    EXPECT_FALSE(Lirc::ToCommand(f.remotes[0], f.remotes[0].buttons[0], cmd, why));
    EXPECT_NE(why.find("131,070"), std::string::npos) << why;
}

TEST(LircRemote, DamagedAndHugeInputStaysBounded)
{
    // Binary data, a remote of 10,000 buttons, thousands of remotes, a raw
    // button without end: each read to a clear answer, nothing kept unbounded.
    std::string binary("begin remote\n\0\x01\x02", 16);
    EXPECT_TRUE(Lirc::Read(binary).remotes.empty());
    EXPECT_FALSE(Lirc::Read(binary).warnings.empty());

    std::string many = "begin remote\n name M\n bits 16\n one 500 1500\n zero 500 500\n begin codes\n";
    for (int i = 0; i < 10000; ++i) many += " K" + std::to_string(i) + " 0x" + std::to_string(i) + "\n";
    many += " end codes\nend remote\n";
    LircFile f = Lirc::Read(many);
    ASSERT_EQ(f.remotes.size(), 1u);
    EXPECT_NE(f.remotes[0].refusal.find("more than 2,000 buttons"), std::string::npos);
    EXPECT_TRUE(f.remotes[0].buttons.empty());

    std::string remotes;
    for (int i = 0; i < 1000; ++i) remotes += "begin remote\n name R\n bits 1\n one 1 1\n zero 1 1\nend remote\n";
    f = Lirc::Read(remotes);
    EXPECT_EQ(f.remotes.size(), Lirc::kMaxRemotes);
    EXPECT_LE(f.warnings.size(), Lirc::kMaxWarnings);
    EXPECT_EQ(f.leftOutFromLine, int(6 * Lirc::kMaxRemotes + 1));
    EXPECT_EQ(f.remotesLeftOut, 1000 - Lirc::kMaxRemotes);

    std::string raw = "begin remote\n name R\n flags RAW_CODES\n begin raw_codes\n name A\n";
    for (int i = 0; i < 5000; ++i) raw += " 500";
    f = Lirc::Read(raw + "\n end raw_codes\nend remote\n");
    ASSERT_EQ(f.remotes.size(), 1u);
    EXPECT_NE(f.remotes[0].refusal.find("more than 1,024 durations"), std::string::npos);

    std::string junk;
    for (int i = 0; i < 100000; ++i) junk += "nonsense " + std::to_string(i) + "\n";
    f = Lirc::Read(junk);
    EXPECT_TRUE(f.remotes.empty());
    EXPECT_EQ(f.warnings.size(), Lirc::kMaxWarnings);
}

// Handed over one by one, remotes have no bound of their number: each is
// taken as its block ends, and when one does not fit, it and those after it
// are counted, not taken. The maker a "# brand:" comment names is kept.
TEST(LircRemote, RemotesAreHandedOverAsTheyEnd)
{
    std::string text = "#\n# brand:    Leadtek  \n# model no. of remote control: Y04G0004\n#\n";
    for (int i = 0; i < 1033; ++i)
        text += "begin remote\n name R" + std::to_string(i) +
                "\n bits 8\n one 500 1500\n zero 500 500\n begin codes\n  A 0x1\n  B 0x2\n end codes\nend remote\n";
    struct Case {
        size_t takeUntil;   // the remotes taken before one does not fit
        size_t buttons;     // the budget's
        size_t taken;
        int leftOutFrom;    // remote
    };
    for (const Case& c : {Case{SIZE_MAX, SIZE_MAX, 1033, -1}, Case{10, SIZE_MAX, 10, 10}, Case{SIZE_MAX, 41, 20, 20}}) {
        SCOPED_TRACE(c.taken);
        std::vector<std::string> taken;
        LircReadBudget budget;
        budget.buttons = c.buttons;
        budget.take = [&](LircRemote& r) {
            if (taken.size() == c.takeUntil) return false;
            EXPECT_EQ(r.buttons.size(), 2u);
            taken.push_back(r.name);
            return true;
        };
        const LircFile f = Lirc::Read(text, budget);
        EXPECT_TRUE(f.remotes.empty());
        EXPECT_TRUE(f.warnings.empty());
        EXPECT_EQ(f.brand, "Leadtek");
        ASSERT_EQ(taken.size(), c.taken);
        EXPECT_EQ(taken.back(), "R" + std::to_string(c.taken - 1));
        EXPECT_EQ(f.leftOutFromLine, c.leftOutFrom < 0 ? 0 : 5 + 10 * c.leftOutFrom);
        EXPECT_EQ(f.remotesLeftOut, 1033 - c.taken);
        EXPECT_EQ(f.buttonsLeftOut, 2 * (1033 - c.taken));
    }
}

// A frequency stored as the IR form's divisor is stated as the remote had it.
TEST(LircRemote, StatedFrequencyIsTheRoundOneOfTheStoredCarrier)
{
    for (int32_t hz : {38000, 36000, 40000, 56000, 33000, 30000}) {
        CJyCmd46 c;
        ASSERT_TRUE(c.SetIrTimings({9000, 4500, 560, 40000}, {}, hz, false));
        EXPECT_EQ(Lirc::RemoteFrequency(c.GetCarrierFrequency()), hz) << c.GetCarrierFrequency();
    }
    EXPECT_EQ(Lirc::RemoteFrequency(0), 0);   // no carrier
}

TEST(LircRemote, RawRemoteWrittenIsReadBackByLircAndByUs)
{
    const std::vector<Lirc::RawButton> same = {
        {"POWER", {9000, 4500, 560, 1690, 560, 560, 560, 90130}},
        {"VOL UP", {9000, 4500, 560, 560, 560, 1690, 560, 90130}},
    };
    const std::vector<Lirc::RawButton> mixed = {
        {"A", {1000, 2000, 3000, 44000}},
        {"A", {500, 600, 700, 40000}},
        {"C", {500, 600, 700, 40000}},
    };
    for (const auto* set : {&same, &mixed}) {
        std::vector<std::string> changed;
        const std::string text = Lirc::WriteRawRemote("MY TV", 40000, *set, &changed);
        EXPECT_EQ(changed, set == &same ? std::vector<std::string>{} : std::vector<std::string>{"A"});
        const LircFile f = Lirc::Read(text);
        ASSERT_EQ(f.remotes.size(), 1u) << text;
        const LircRemote& r = f.remotes[0];
        EXPECT_EQ(r.name, "MY_TV");
        EXPECT_EQ(r.frequency, 40000);
        ASSERT_EQ(r.buttons.size(), set->size());
        std::vector<std::pair<std::string, IrTimes>> codes;
        for (size_t i = 0; i < set->size(); ++i) {
            EXPECT_EQ(r.buttons[i].name, i == 1 && set == &same ? "VOL_UP" : i == 1 ? "A_2" : (*set)[i].name);
            if (set == &same || i != 0) {
                EXPECT_EQ(r.buttons[i].repeat, (*set)[i].times);
            }
            IrTimes twice = r.buttons[i].repeat;
            twice.insert(twice.end(), r.buttons[i].repeat.begin(), r.buttons[i].repeat.end());
            codes.emplace_back(r.buttons[i].name, twice);
        }
        if (!Irsimsend::Path().empty())
            ExpectAsLircSends(LircSends(text, codes, "written remote"), codes, 0, 0, false, "written remote");
    }
}

// The codes written as a raw remote: read back they are the same presses
// (the closing space of a press the remote's one gap cannot keep aside),
// and one press of each sends exactly what it reads back as.
void ExpectExportedAsLircSends(const LircRemote& r, const std::vector<Lirc::RawButton>& raw, const std::string& what)
{
    std::vector<std::string> changed;
    const std::string text = Lirc::WriteRawRemote(r.name, r.frequency, raw, &changed);
    const LircFile back = Lirc::Read(text);
    ASSERT_EQ(back.remotes.size(), 1u) << what;
    ASSERT_EQ(back.remotes[0].refusal, "") << what;
    ASSERT_EQ(back.remotes[0].buttons.size(), raw.size()) << what;
    std::vector<std::pair<std::string, IrTimes>> sent;
    int differ = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const IrTimes& got = back.remotes[0].buttons[i].repeat;
        const IrTimes& want = raw[i].times;
        ASSERT_EQ(got.size(), want.size()) << what << ", button " << raw[i].name;
        EXPECT_TRUE(std::equal(want.begin(), want.end() - 1, got.begin())) << what << ", button " << raw[i].name;
        differ += got.back() != want.back();
        sent.emplace_back(back.remotes[0].buttons[i].name, got);
    }
    EXPECT_EQ(size_t(differ), changed.size()) << what;
    ExpectAsLircSends(LircSends(text, sent, what, 1), sent, 0, 0, false, what);
}

// Every definition LIRC packages: the remotes with IR timings are taken and
// send what LIRC sends, button for button, as durations and as the IR codes
// made of them, and so do those codes exported; the others are refused with
// their reason.
TEST(LircRemote, PackagedRemotesSendAsLircSendsThem)
{
    NEED_IRSIMSEND();
    const std::string folder = Irsimsend::RemotesFolder();
    if (folder.empty()) GTEST_SKIP() << "LIRC's remote definitions are not installed (Debian package lirc-compat-remotes)";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string().rfind("lircd.conf", 0) == 0) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int taken = 0, buttons = 0, refused = 0;
    std::map<std::string, int> reasons;
    for (const fs::path& p : files) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        const std::vector<std::string> blocks = Irsimsend::SplitRemotes(s.str());
        const LircFile f = Lirc::Read(s.str());
        ASSERT_EQ(f.remotes.size(), blocks.size()) << p;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const LircRemote& r = f.remotes[i];
            const std::string what = p.string() + " remote " + r.name;
            if (!r.refusal.empty()) {
                ++refused;
                ++reasons[r.refusal];
                continue;
            }
            std::vector<std::pair<std::string, IrTimes>> plain, coded, pressed, codedPress;
            std::vector<Lirc::RawButton> exported;
            std::string why;
            bool fits = true;
            for (const LircButton& b : r.buttons) {
                plain.emplace_back(b.name, PressAndRepeat(b));
                pressed.emplace_back(b.name, b.once.empty() ? b.repeat : b.once);
                AutoProto on(true);
                CJyCmd46 c;
                if (!Lirc::ToCommand(r, b, c, why)) {
                    fits = false;
                    break;
                }
                IrTimes t;
                ASSERT_TRUE(c.GetIrTimings(t, true));
                coded.emplace_back(b.name, t);
                // What an export writes of it: one press.
                const IrTimes press = Lirc::PressOf(c);
                codedPress.emplace_back(b.name, press);
                exported.push_back({b.name, press});
                // The frequency the export states is the remote's, where the
                // divisor the code holds it as leaves no doubt (a round one);
                // RC5 and RC6 codes are held at their protocol's 36 kHz.
                const int32_t stated = Lirc::RemoteFrequency(c.GetCarrierFrequency());
                if (c.m_nFormat == CJyCmd46::kFormatRc5 || c.m_nFormat == CJyCmd46::kFormatRc6)
                    EXPECT_EQ(stated, 36000) << what;
                else if (r.frequency % 1000 == 0)
                    EXPECT_EQ(stated, r.frequency) << what;
                else
                    EXPECT_NEAR(stated, r.frequency, r.frequency / 200) << what;
            }
            if (!fits) {
                ++refused;
                ++reasons[why.substr(why.find("\" ") + 2)];
                continue;
            }
            const LircRuns ref = LircSends(blocks[i], plain, what);
            ExpectAsLircSends(ref, plain, 0, 0, false, what);
            ExpectAsLircSends(ref, coded, r.eps, r.aeps, true, what + " as IR codes");
            // One press of LIRC's button, of the code and of the exported button
            // send the same.
            const LircRuns once = LircSends(blocks[i], pressed, what + " pressed once", 1);
            ExpectAsLircSends(once, pressed, 0, 0, false, what + " pressed once");
            ExpectAsLircSends(once, codedPress, r.eps, r.aeps, true, what + " pressed once as IR codes");
            ExpectExportedAsLircSends(r, exported, what + " exported");
            ++taken;
            buttons += static_cast<int>(r.buttons.size());
        }
    }
    std::string summary;
    for (const auto& [why, n] : reasons) summary += "\n  " + std::to_string(n) + " x " + why;
    RecordProperty("summary", summary);
    std::cout << files.size() << " files: " << taken << " remotes taken (" << buttons << " buttons), " << refused
              << " refused:" << summary << "\n";
    // What the README states: 44 remotes of 1,489 buttons taken, the others
    // refused as receivers' key codes or serial encodings.
    EXPECT_GE(taken, 44);
    EXPECT_GE(buttons, 1489);
    for (const auto& [why, n] : reasons)
        EXPECT_TRUE(why.find("no IR timings") != std::string::npos || why.find("serial encoding") != std::string::npos)
            << why;
}

} // namespace
