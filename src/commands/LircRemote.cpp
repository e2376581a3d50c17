/*
 * Reads LIRC remote definitions into remotes whose buttons are lists of alternating pulse and
 * space durations, turns such buttons into IR commands, and writes buttons back out as raw-code
 * text. The text goes line by line through a state machine that fills one Definition; at its end
 * the Definition is checked, encoded frame by frame, and stored or handed to the caller's
 * callback. A fault that spoils a remote becomes its refusal text, while a smaller one becomes a
 * warning and reading goes on. Budget and stop requests are checked on the way, and what no longer
 * fits is still read so that it can be counted.
 */
#include "commands/LircRemote.h"

#include "commands/IrCodeList.h"
#include "model/AppGlobals.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Bits collected by Reader::Flags and tested by Encoder and Convert. With neither bi-phase flag
// (kRc5, kRc6) set, bits go out pulse first, which is plain space encoding.
enum Flag : uint32_t {
    kRawCodes = 1 << 0,
    kRc5 = 1 << 1,
    kRc6 = 1 << 2,
    kSpaceEnc = 1 << 3,
    kReverse = 1 << 4,
    kNoHeadRep = 1 << 5,
    kNoFootRep = 1 << 6,
    kConstLength = 1 << 7,
    kRepeatHeader = 1 << 8,
};

// Flags that change the encoding into one the timings form cannot replay.
const std::array<const char*, 7> kForeignEncodings = {"RCMM", "XMP", "GRUNDIG", "BO", "SERIAL", "GOLDSTAR",
                                                     "SPACE_FIRST"};

// Durations beyond this are no IR signal: ten seconds.
constexpr uint64_t kMaxDuration = 10000000;

// A pulse and space pair in microseconds. Both halves zero stands for "not given", so a pair with
// a single non-zero half still counts as set.
struct Duo {
    uint32_t pulse = 0, space = 0;
    bool Set() const { return pulse != 0 || space != 0; }
};

// Everything gathered between "begin remote" and "end remote". Parameters may come in any order,
// so nothing is encoded until the remote is closed; the initial values apply to parameters that
// never appear.
struct Definition {
    std::string name;
    int line = 0;
    uint32_t flags = 0;
    uint32_t bits = 0, preBits = 0, postBits = 0;
    uint64_t pre = 0, post = 0;
    Duo header, one, zero, foot, repeat, prePair, postPair;
    uint32_t plead = 0, ptrail = 0, gap = 0, repeatGap = 0;
    // toggleMask and rc6Mask are laid over the whole code (pre data, code, post data) with bit 0
    // the last of it, while toggleBit counts from 1 at the most significant end.
    uint64_t toggleMask = 0, rc6Mask = 0;
    uint32_t toggleBit = 0;
    int32_t frequency = 38000;
    uint32_t eps = 30, aeps = 100;
    bool noTimings = false;   // a receiver's key codes (a lirccode driver)
    std::vector<std::pair<std::string, uint64_t>> codes;
    std::vector<std::pair<std::string, IrTimes>> raw;
    std::string refusal;
};

// Takes decimal or 0x-prefixed hex, and the whole token must be a number: "12ab", a sign or a
// value beyond 64 bits fails. A leading zero does not mean octal, so "010" is ten. A bare "0x"
// fails because the x is left over. out can be written even when the result is false.
bool ParseNumber(std::string_view t, uint64_t& out)
{
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        t.remove_prefix(2);
        base = 16;
    }
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out, base);
    return ec == std::errc() && p == t.data() + t.size();
}

// The pulses and spaces of one send, merged as a transmitter merges them:
// a space before the first pulse is dropped and equal kinds add up.
class Signal {
public:
    // The parity of m_v tells what came last: an odd size means a pulse, an even one a space.
    // Pulse(500) followed by Pulse(300) therefore leaves the single entry 800.
    void Pulse(uint64_t t)
    {
        if (t == 0) return;
        if (m_v.size() % 2 == 1) Add(t);
        else Push(t);
    }
    void Space(uint64_t t)
    {
        // A zero duration must not be pushed, or it would split two pulses that belong together. A
        // dropped leading space is not counted in m_sum either.
        if (t == 0 || m_v.empty()) return;
        if (m_v.size() % 2 == 0) Add(t);
        else Push(t);
    }
    uint64_t Sum() const { return m_sum; }
    void DropTrailingSpace()
    {
        // The sum shrinks with the list, so a constant-length gap worked out afterwards also
        // covers the half space taken away here.
        if (!m_v.empty() && m_v.size() % 2 == 0) {
            m_sum -= m_v.back();
            m_v.pop_back();
        }
    }
    bool Overflow() const { return m_overflow; }
    IrTimes Take()
    {
        // An odd list ends with a pulse; the zero space completes the last pair. The list is moved
        // out, so Sum and Overflow have to be read before this and the Signal is finished
        // afterwards.
        if (m_v.size() % 2 == 1) m_v.push_back(0);
        return std::move(m_v);
    }

private:
    // Needs a non-empty list, which both callers make sure of. The comparison is done in 64 bits,
    // so it cannot wrap. After an overflow the entry keeps its old value while m_sum counts on, so
    // the result is of no use once Overflow is true.
    void Add(uint64_t t)
    {
        m_sum += t;
        if (m_v.back() + t > kMaxDuration) m_overflow = true;
        else m_v.back() += static_cast<uint32_t>(t);
    }
    void Push(uint64_t t)
    {
        m_sum += t;
        // Limits the number of entries as well as the single duration, so a definition cannot grow
        // a frame without bound.
        if (t > kMaxDuration || m_v.size() >= 4 * Lirc::kMaxRawValues) m_overflow = true;
        else m_v.push_back(static_cast<uint32_t>(t));
    }
    IrTimes m_v;
    uint64_t m_sum = 0;
    bool m_overflow = false;
};

// Turns one code into the pulses and spaces of a frame. It keeps a reference to the Definition,
// which must outlive it. For coded remotes Convert has already checked that the three bit counts
// add up to 64 at most, so the whole code fits one integer.
class Encoder {
public:
    explicit Encoder(const Definition& d) : m_d(d), m_total(d.preBits + d.bits + d.postBits)
    {
        m_toggle = d.toggleMask;
        // Turns the position counted from the top into a mask: in a code of 14 bits, toggle bit 3
        // is 1 << 11. Zero means none, and a position past the end is ignored.
        if (d.toggleBit > 0 && d.toggleBit <= m_total) m_toggle |= uint64_t(1) << (m_total - d.toggleBit);
    }

    // The code with its toggle bits clear: LIRC flips them at every new
    // press, the devices replay one press.
    uint64_t Whole(uint64_t code) const
    {
        // Pre data sits on top, then the button's code, then post data, each cut to its width so
        // surplus bits cannot spill into a neighbour. With 8 pre bits of 0x20, 16 code bits of
        // 0x10EF and no post data the result is 0x2010EF.
        uint64_t v = Shifted(Masked(m_d.pre, m_d.preBits), m_d.bits + m_d.postBits) | Shifted(Masked(code, m_d.bits), m_d.postBits) |
                     Masked(m_d.post, m_d.postBits);
        return v & ~m_toggle;
    }

    // Builds one frame in sending order: header, lead pulse, data, trail pulse, foot, gap. When
    // the remote defines a repeat pair, a repeat frame carries that pair in place of all data
    // bits.
    IrTimes Frame(uint64_t whole, bool isRepeat, bool& overflow) const
    {
        const bool repeatCode = m_d.repeat.Set();
        Signal s;
        // The first frame has the header whenever one is defined. A repeat frame loses it under
        // kNoHeadRep, and also when a repeat pair is sent, unless kRepeatHeader asks for it.
        const bool header = m_d.header.Set() && !(isRepeat && ((m_d.flags & kNoHeadRep) ||
                                                               (repeatCode && !(m_d.flags & kRepeatHeader))));
        if (header) {
            s.Pulse(m_d.header.pulse);
            s.Space(m_d.header.space);
        }
        s.Pulse(m_d.plead);
        if (isRepeat && repeatCode) {
            s.Pulse(m_d.repeat.pulse);
            s.Space(m_d.repeat.space);
        } else {
            // The second argument is the lowest bit of a field in the whole code, so pre data
            // starts above the code and post data, and the code above the post data.
            Bits(s, whole, m_d.bits + m_d.postBits, m_d.preBits);
            Pair(s, m_d.prePair);
            Bits(s, whole, m_d.postBits, m_d.bits);
            Pair(s, m_d.postPair);
            Bits(s, whole, 0, m_d.postBits);
        }
        s.Pulse(m_d.ptrail);
        // The foot goes out space first, then pulse, so the frame ends in a pulse and the gap
        // stands as a space of its own.
        if (m_d.foot.Set() && !(isRepeat && ((m_d.flags & kNoFootRep) || repeatCode))) {
            s.Space(m_d.foot.space);
            s.Pulse(m_d.foot.pulse);
        }
        // A bi-phase frame's last half space is taken by the gap.
        if (m_d.flags & (kRc5 | kRc6)) s.DropTrailingSpace();
        // With kConstLength, gap is the length of the whole frame and the closing space is what
        // remains: a gap of 108000 after 67500 of signal gives 40500. A frame already that long
        // gets no space, since the unsigned difference would wrap. Without the flag, gap is the
        // closing space itself.
        if (isRepeat && repeatCode && m_d.repeatGap) s.Space(m_d.repeatGap);   // never adjusted to a length
        else if (m_d.flags & kConstLength) s.Space(m_d.gap > s.Sum() ? m_d.gap - s.Sum() : 0);
        else s.Space(m_d.gap);
        overflow = s.Overflow();
        return s.Take();
    }

private:
    // Shifting a 64-bit value by 64 or more is undefined in C++, and full-width fields are
    // allowed, so both helpers handle that width apart.
    static uint64_t Shifted(uint64_t v, uint32_t n) { return n >= 64 ? 0 : v << n; }
    static uint64_t Masked(uint64_t v, uint32_t n) { return n >= 64 ? v : v & ((uint64_t(1) << n) - 1); }

    static void Pair(Signal& s, const Duo& d)
    {
        s.Pulse(d.pulse);
        s.Space(d.space);
    }

    // `count` bits of the whole code from bit `low` up, most significant
    // first (least significant first when reversed).
    void Bits(Signal& s, uint64_t whole, uint32_t low, uint32_t count) const
    {
        const bool biphase = m_d.flags & (kRc5 | kRc6);
        for (uint32_t i = 0; i < count; ++i) {
            // For low 8 and count 4 this visits bits 11, 10, 9, 8, or 8, 9, 10, 11 when reversed.
            // Only the order inside a field turns round; the fields keep their places.
            const uint32_t bit = m_d.flags & kReverse ? low + i : low + count - 1 - i;
            const bool one = (whole >> bit) & 1;
            // A bit marked in rc6Mask is sent with both halves at double length.
            const uint32_t m = (m_d.flags & kRc6) && ((m_d.rc6Mask >> bit) & 1) ? 2 : 1;
            const Duo& d = one ? m_d.one : m_d.zero;
            // In bi-phase codes the order of the halves carries the value: a one is space then
            // pulse, a zero pulse then space. Signal joins equal neighbours, so a zero followed by
            // a one with halves of 889 becomes 889, 1778, 889.
            if (biphase && one) {
                s.Space(uint64_t(d.space) * m);
                s.Pulse(uint64_t(d.pulse) * m);
            } else {
                s.Pulse(uint64_t(d.pulse) * m);
                s.Space(uint64_t(d.space) * m);
            }
        }
    }

    const Definition& m_d;
    uint32_t m_total;
    uint64_t m_toggle = 0;
};

// Parses one text. The result is moved out at the end of Run, so an instance serves for a single
// call.
class Reader {
public:
    explicit Reader(const LircReadBudget& budget) : m_budget(budget), m_left(budget.buttons) {}

    LircFile Run(std::string_view text)
    {
        if (text.find('\0') != std::string_view::npos) {
            Warn(0, "the file holds binary data and is no remote definition");
            return std::move(m_out);
        }
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            ++m_line;
            Line(text.substr(at, end - at));
            // For a last line without a newline this steps past the end of the text, which ends
            // the loop.
            at = end + 1;
            if (m_line % 1024 == 0) AskStop();
            if (m_stop) break;
        }
        // The unfinished remote goes through Finish so that it appears with its reason or is
        // counted as left out. After a stop it is dropped without a word.
        if (m_state != State::outside && !m_stop) {
            m_def.refusal = Format("the file ends inside the remote (no \"end remote\")");
            Finish();
        }
        return std::move(m_out);
    }

private:
    enum class State { outside, header, codes, raw };

    void AskStop()
    {
        // The callback is optional. Once it answers true, m_stop ends the line loop and any
        // conversion under way, and the result is marked as incomplete.
        if (m_budget.stop && m_budget.stop()) {
            m_out.stopped = true;
            m_stop = true;
        }
    }

    void Warn(int line, const std::string& what)
    {
        if (m_out.warnings.size() < Lirc::kMaxWarnings)
            m_out.warnings.push_back(line ? Format("line %d: %s", line, what.c_str()) : what);
        else ++m_out.moreWarnings;
    }

    // "# brand: Sony", as the files of LIRC's own collection name their maker.
    void Comment(std::string_view text)
    {
        // The first brand found stays; an empty one does not block a later comment.
        if (!m_out.brand.empty()) return;
        size_t i = 0;
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (text.size() - i < 6 || ToLower(std::string(text.substr(i, 6))) != "brand:") return;
        std::string brand;
        // At most 80 characters are taken, and control characters become blanks so that the name
        // stays on one line.
        for (char c : text.substr(i + 6, 80)) brand += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
        m_out.brand = Trim(brand);
    }

    // From the remote of this line on, nothing more is taken: the rest is
    // read only to say how much was left out.
    void LeaveOut(int line)
    {
        if (m_leavingOut) return;
        m_leavingOut = true;
        m_out.leftOutFromLine = line;
    }

    // Splits a line at blanks and passes it to the current state. A '#' begins a comment only at
    // the start of a word, so "KEY#1" stays whole, and only a comment with nothing before it is
    // searched for a brand.
    void Line(std::string_view line)
    {
        std::vector<std::string_view> t;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i])) ++i;
            if (i < line.size() && line[i] == '#' && t.empty()) Comment(line.substr(i + 1));
            if (i >= line.size() || line[i] == '#') break;
            size_t j = i;
            while (j < line.size() && !IsBlank(line[j])) ++j;
            t.push_back(line.substr(i, j - i));
            i = j;
        }
        if (t.empty()) return;
        // Keywords are compared in lower case, while t[0] keeps its spelling because it may be a
        // button's name.
        const std::string first = ToLower(std::string(t[0]));
        const std::string second = t.size() > 1 ? ToLower(std::string(t[1])) : std::string();
        switch (m_state) {
        case State::outside:
            if (first == "begin" && second == "remote") {
                // The limit on stored remotes applies only without a take callback, since with one
                // nothing piles up here. Parsing goes on either way to count the rest.
                if (!m_budget.take && m_out.remotes.size() >= Lirc::kMaxRemotes) LeaveOut(m_line);
                // Starting from a fresh Definition keeps parameters and refusals of the previous
                // remote out of this one.
                m_def = Definition();
                m_def.line = m_line;
                m_state = State::header;
            } else if (first == "include") {
                Warn(m_line, "\"include\" is not followed: import the included file itself");
            } else {
                Warn(m_line, Format("\"%s\" outside a remote is passed over", Printable(t[0]).c_str()));
            }
            return;
        case State::header:
            // The end of a button list leads back to the header state, so more parameters or a
            // second list may follow before "end remote".
            if (first == "begin" && second == "codes") m_state = State::codes;
            else if (first == "begin" && second == "raw_codes") {
                m_state = State::raw;
                m_def.flags |= kRawCodes;
            } else if (first == "end" && second == "remote") Finish();
            else Parameter(first, t);
            return;
        case State::codes:
            if (first == "end" && second == "codes") m_state = State::header;
            else if (first == "end" && second == "remote") {
                // "end remote" closes the list and the remote together; taken as a button, it
                // would let the next remote run into this one.
                Warn(m_line, "\"end codes\" is missing");
                Finish();
            } else Code(t);
            return;
        case State::raw:
            if (first == "end" && second == "raw_codes") m_state = State::header;
            else if (first == "end" && second == "remote") {
                Warn(m_line, "\"end raw_codes\" is missing");
                Finish();
            } else Raw(first, t);
            return;
        }
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

    // Makes text from the file fit for a message: at most 40 bytes, with control characters shown
    // as question marks.
    static std::string Printable(std::string_view s)
    {
        std::string out;
        for (char c : s.substr(0, 40)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
        return out;
    }

    void Refuse(const std::string& why)
    {
        // The first reason is kept, as later ones are often its consequences. Parsing continues,
        // so the button count stays usable.
        if (m_def.refusal.empty()) m_def.refusal = why;
    }

    // A bad value refuses the whole remote, not just the line. v may hold the rejected number, so
    // callers use it only on true.
    bool Number(std::string_view tok, uint64_t& v, uint64_t max)
    {
        if (ParseNumber(tok, v) && v <= max) return true;
        Refuse(Format("line %d: \"%s\" is not a value this parameter takes", m_line, Printable(tok).c_str()));
        return false;
    }

    void Parameter(const std::string& key, const std::vector<std::string_view>& t)
    {
        Definition& d = m_def;
        // Stores the second word in a field of any integer type. Each max is chosen to fit the
        // field, which is what keeps the cast from cutting the value. A refused value leaves the
        // field as it was.
        auto one = [&](uint64_t max, auto& field) {
            uint64_t v = 0;
            if (t.size() < 2) Refuse(Format("line %d: \"%s\" has no value", m_line, key.c_str()));
            else if (Number(t[1], v, max)) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
        };
        // Both halves have to be valid before the field is touched, so a pair is never half
        // replaced.
        auto duo = [&](Duo& field) {
            uint64_t p = 0, s = 0;
            if (t.size() < 3) Refuse(Format("line %d: \"%s\" needs a pulse and a space", m_line, key.c_str()));
            else if (Number(t[1], p, kMaxDuration) && Number(t[2], s, kMaxDuration))
                field = {static_cast<uint32_t>(p), static_cast<uint32_t>(s)};
        };
        if (key == "name") {
            if (t.size() > 1) d.name = std::string(t[1]);
        } else if (key == "flags") {
            if (t.size() > 1) Flags(t);
        } else if (key == "bits") one(64, d.bits);
        else if (key == "pre_data_bits") one(64, d.preBits);
        else if (key == "post_data_bits") one(64, d.postBits);
        else if (key == "pre_data") one(UINT64_MAX, d.pre);
        else if (key == "post_data") one(UINT64_MAX, d.post);
        else if (key == "header") duo(d.header);
        else if (key == "one") duo(d.one);
        else if (key == "zero") duo(d.zero);
        else if (key == "foot") duo(d.foot);
        else if (key == "repeat") duo(d.repeat);
        else if (key == "pre") duo(d.prePair);
        else if (key == "post") duo(d.postPair);
        else if (key == "two" || key == "three") {
            Duo unused;   // only the RC-MM encoding sends them, and it is refused
            duo(unused);
        } else if (key == "plead") one(kMaxDuration, d.plead);
        else if (key == "ptrail") one(kMaxDuration, d.ptrail);
        else if (key == "gap") one(kMaxDuration, d.gap);
        else if (key == "repeat_gap") one(kMaxDuration, d.repeatGap);
        else if (key == "toggle_bit_mask") one(UINT64_MAX, d.toggleMask);
        else if (key == "toggle_bit" || key == "repeat_bit") one(64, d.toggleBit);
        else if (key == "rc6_mask") one(UINT64_MAX, d.rc6Mask);
        else if (key == "frequency") one(1000000, d.frequency);
        else if (key == "eps") one(100, d.eps);
        else if (key == "aeps") one(kMaxDuration, d.aeps);
        else if (key == "driver") d.noTimings = true;
        else if (key == "min_repeat" || key == "duty_cycle" || key == "suppress_repeat" || key == "manual_sort" ||
                 key == "ignore_mask" || key == "repeat_mask" || key == "min_code_repeat" || key == "baud" ||
                 key == "serial_mode") {
            // Receiving and driver settings: a press sends the same pulses
            // whatever they say.
        } else {
            Warn(m_line, Format("unknown parameter \"%s\" is passed over", Printable(t[0]).c_str()));
        }
    }

    void Flags(const std::vector<std::string_view>& t)
    {
        std::string all;
        // The words are joined first, so "RC5 | CONST_LENGTH" reads the same as
        // "RC5|CONST_LENGTH".
        for (size_t i = 1; i < t.size(); ++i) all += std::string(t[i]);
        size_t at = 0;
        // at may equal the size, which yields one empty piece and then ends the loop. Empty pieces
        // are skipped, so a stray bar does no harm.
        while (at <= all.size()) {
            size_t end = all.find('|', at);
            if (end == std::string::npos) end = all.size();
            const std::string f = ToUpper(all.substr(at, end - at));
            at = end + 1;
            if (f.empty()) continue;
            static const std::map<std::string, uint32_t> known = {
                {"RAW_CODES", kRawCodes},   {"RC5", kRc5},          {"SHIFT_ENC", kRc5},
                {"RC6", kRc6},              {"SPACE_ENC", kSpaceEnc}, {"REVERSE", kReverse},
                {"NO_HEAD_REP", kNoHeadRep}, {"NO_FOOT_REP", kNoFootRep}, {"CONST_LENGTH", kConstLength},
                {"REPEAT_HEADER", kRepeatHeader}};
            // Flags add up, also over several "flags" lines. An unknown one refuses the remote
            // instead of giving a warning, because it might change the signal.
            if (auto k = known.find(f); k != known.end()) {
                m_def.flags |= k->second;
            } else if (std::find(kForeignEncodings.begin(), kForeignEncodings.end(), f) != kForeignEncodings.end()) {
                Refuse(Format("uses the %s encoding, which the IR codes of the devices cannot replay", f.c_str()));
            } else {
                Refuse(Format("line %d: unknown flag \"%s\"", m_line, Printable(f).c_str()));
            }
        }
    }

    bool RoomForButton()
    {
        // Coded and raw buttons share one limit.
        if (m_def.codes.size() + m_def.raw.size() < Lirc::kMaxButtons) return true;
        Refuse(Format("has more than %s buttons", IrCodes::Grouped(Lirc::kMaxButtons).c_str()));
        return false;
    }

    void Code(const std::vector<std::string_view>& t)
    {
        uint64_t v = 0;
        // A button without a usable code costs only itself; the remote keeps the others. Words
        // after the code are ignored.
        if (t.size() < 2 || !ParseNumber(t[1], v)) {
            Warn(m_line, Format("the button \"%s\" has no code and is passed over", Printable(t[0]).c_str()));
            return;
        }
        if (RoomForButton()) m_def.codes.emplace_back(std::string(t[0]), v);
    }

    // A raw button is a "name" line and the durations after it, which may run over many lines.
    // m_rawOpen says that the last entry of m_def.raw is still being filled; while it is false,
    // durations are skipped until the next name.
    void Raw(const std::string& first, const std::vector<std::string_view>& t)
    {
        size_t i = 0;
        if (first == "name") {
            if (t.size() < 2) {
                Warn(m_line, "a raw button without a name is passed over");
                m_rawOpen = false;
                return;
            }
            if (!RoomForButton()) {
                m_rawOpen = false;
                return;
            }
            m_def.raw.emplace_back(std::string(t[1]), IrTimes());
            m_rawOpen = true;
            // Durations may begin on the name line itself, right after the name.
            i = 2;
        }
        for (; i < t.size(); ++i) {
            uint64_t v = 0;
            if (!m_rawOpen) return;
            IrTimes& times = m_def.raw.back().second;
            if (!ParseNumber(t[i], v) || v > kMaxDuration) {
                Warn(m_line, Format("\"%s\" is no duration: the button \"%s\" is passed over",
                                    Printable(t[i]).c_str(), Printable(m_def.raw.back().first).c_str()));
                // The whole button goes, with the durations already collected, since a list with a
                // hole would swap pulses and spaces from there on.
                m_def.raw.pop_back();
                m_rawOpen = false;
                return;
            }
            if (times.size() >= Lirc::kMaxRawValues) {
                Refuse(Format("the button \"%s\" has more than %s durations",
                              Printable(m_def.raw.back().first).c_str(), IrCodes::Grouped(Lirc::kMaxRawValues).c_str()));
                m_rawOpen = false;
                return;
            }
            times.push_back(static_cast<uint32_t>(v));
        }
    }

    // Closes the current remote: counts it as left out, or converts and delivers it. It is reached
    // from "end remote" and from the end of the text.
    void Finish()
    {
        m_state = State::outside;
        m_rawOpen = false;
        const size_t buttons = m_def.codes.size() + m_def.raw.size();
        // A remote refused as it was read costs nothing more; one made into
        // pulses and spaces must fit the budget whole.
        if (!m_leavingOut && m_def.refusal.empty() && buttons > m_left) LeaveOut(m_def.line);
        // Once leaving out has begun, later remotes are counted here without being converted, even
        // those that would fit.
        if (m_leavingOut) {
            ++m_out.remotesLeftOut;
            m_out.buttonsLeftOut += buttons;
            return;
        }
        size_t made = 0;
        LircRemote r = Convert(m_def, made);
        // made counts the buttons worked on, so a remote refused by the checks at the top of
        // Convert takes nothing from the budget. The min keeps the unsigned count from wrapping.
        m_left -= std::min(m_left, made);
        m_out.made += made;
        // A stop during conversion leaves the remote half made, so it is not delivered.
        if (m_stop) return;
        if (!m_budget.take) {
            m_out.remotes.push_back(std::move(r));
        } else if (!m_budget.take(r)) {
            // A callback that answers false declines this remote, and everything after it is left
            // out as well.
            LeaveOut(r.line);
            ++m_out.remotesLeftOut;
            m_out.buttonsLeftOut += buttons;
        }
    }

    // Checks the finished Definition, then builds the buttons. The checks run in order and the
    // first that fails gives the reason; those on bit timings and code width are skipped for raw
    // remotes. A refused remote is returned without buttons.
    LircRemote Convert(Definition& d, size_t& made)
    {
        LircRemote r;
        r.name = d.name;
        r.line = d.line;
        r.frequency = d.frequency;
        r.eps = d.eps;
        r.aeps = d.aeps;
        r.refusal = d.refusal;
        const bool raw = d.flags & kRawCodes;
        if (r.refusal.empty() && d.name.empty()) r.refusal = "has no name";
        if (r.refusal.empty() && (d.noTimings || (!raw && !d.one.Set() && !d.zero.Set())))
            r.refusal = "has no IR timings (the key codes of a USB or HID receiver)";
        if (r.refusal.empty() && !raw && (!d.one.pulse || !d.one.space || !d.zero.pulse || !d.zero.space))
            r.refusal = "sends bits without a pulse or without a space (a serial encoding)";
        if (r.refusal.empty() && d.codes.empty() && d.raw.empty()) r.refusal = "has no buttons";
        if (r.refusal.empty() && !raw && d.bits + d.preBits + d.postBits > 64)
            r.refusal = "has codes of more than 64 bits";
        if (r.refusal.empty() && (d.flags & kRc5) && (d.flags & kRc6)) r.refusal = "names two encodings";
        if (!r.refusal.empty()) return r;

        Encoder enc(d);
        for (const auto& [name, times] : d.raw) {
            // Every 64th button asks whether to stop. The comma operator runs AskStop first and
            // then reads the flag it may have set.
            if (++made % 64 == 0 && (AskStop(), m_stop)) return r;
            LircButton b;
            b.name = name;
            Signal s;
            // Even positions are pulses and odd ones spaces. Passing them through Signal removes
            // zero entries: 500, 0, 300 becomes one pulse of 800.
            for (size_t i = 0; i < times.size(); ++i) {
                if (i % 2 == 0) s.Pulse(times[i]);
                else s.Space(times[i]);
            }
            // A raw list usually ends with a pulse, so the gap becomes its closing space; if it
            // ends with a space, the two add up.
            if (d.flags & kConstLength) s.Space(d.gap > s.Sum() ? d.gap - s.Sum() : 0);
            else s.Space(d.gap);
            if (s.Overflow()) {
                r.refusal = Format("the button \"%s\" is longer than an IR code can be", Printable(name).c_str());
                r.buttons.clear();
                return r;
            }
            // A raw button has one sequence, stored as the repeat part with once left empty, the
            // same shape as a coded button whose two frames are equal.
            b.repeat = s.Take();
            // A list without any pulse leaves nothing to send, and the button is skipped.
            if (b.repeat.empty()) continue;
            r.buttons.push_back(std::move(b));
        }
        for (const auto& [name, code] : d.codes) {
            if (++made % 64 == 0 && (AskStop(), m_stop)) return r;
            LircButton b;
            b.name = name;
            bool over1 = false, over2 = false;
            const uint64_t whole = enc.Whole(code);
            b.once = enc.Frame(whole, false, over1);
            b.repeat = enc.Frame(whole, true, over2);
            if (over1 || over2) {
                r.refusal = Format("the button \"%s\" is longer than an IR code can be", Printable(name).c_str());
                r.buttons.clear();
                return r;
            }
            // Equal frames are held once, as the repeat part. Readers of a button must therefore
            // take an empty once to mean that the first frame looks like the repeats.
            if (b.once == b.repeat) b.once.clear();
            r.buttons.push_back(std::move(b));
        }
        return r;
    }

    // Held by reference, so the budget and its callbacks must outlive the Reader.
    const LircReadBudget& m_budget;
    size_t m_left;
    LircFile m_out;
    Definition m_def;
    State m_state = State::outside;
    int m_line = 0;
    bool m_rawOpen = false;
    bool m_stop = false;
    bool m_leavingOut = false;
};

} // namespace

namespace Lirc {

LircFile Read(std::string_view text, const LircReadBudget& budget) { return Reader(budget).Run(text); }

// Either tolerance is enough: aeps in microseconds or eps in percent of the reference. With
// reference 500, eps 30 and aeps 100, a value of 640 passes because 140 is within 30 percent
// (150), while 660 fails both.
bool WithinTolerance(uint32_t value, uint32_t reference, uint32_t eps, uint32_t aeps)
{
    // The smaller is taken from the larger, as the unsigned difference would wrap the other way
    // round.
    const double diff = value > reference ? value - reference : reference - value;
    return diff <= aeps || diff <= reference * (eps / 100.0);
}

// Turns a button into a command; on false, why holds a message for the user.
bool ToCommand(const LircRemote& remote, const LircButton& button, CJyCmd46& out, std::string& why)
{
    // Durations are checked first so that the message can name the exact value instead of the
    // general reason given below.
    for (const IrTimes* part : {&button.once, &button.repeat}) {
        for (uint32_t v : *part) {
            if (v > 131070) {
                why = Format("the button \"%s\" holds a duration of %s us, more than an IR code can hold (131,070)",
                             button.name.c_str(), IrCodes::Grouped(v).c_str());
                return false;
            }
        }
    }
    if (!out.SetIrTimings(button.once, button.repeat, remote.frequency, button.repeat.empty())) {
        why = Format("the button \"%s\" needs more than 16 different pulse and space pairs, or more than 127 in "
                     "a row, or a carrier of %s Hz: more than an IR code can hold",
                     button.name.c_str(), IrCodes::Grouped(uint64_t(std::max(remote.frequency, 0))).c_str());
        return false;
    }
    if (g_bAutoProto) out.RecognizeIrProtocol();
    return true;
}

// Makes a name that Reader takes back as one word: blanks, control characters and '#' become
// underscores, so "Vol +" turns into "Vol_+". An empty name would leave the line without a word,
// hence the substitute.
std::string WordName(const std::string& name)
{
    std::string out;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        out += (u <= 0x20 || u == 0x7F || c == '#') ? '_' : c;
    }
    return out.empty() ? "KEY" : out;
}

// The durations of the first press. An empty once part means that the repeat part is the press;
// the result is empty when the command cannot be decoded to timings.
IrTimes PressOf(const CJyCmd46& ir)
{
    IrTimes once, repeat;
    if (!ir.DecodeIrTimings(once, repeat)) return {};
    return once.empty() ? repeat : once;
}

// Finds a round frequency that leads to the same carrier divisor. For 37915 Hz the divisor is 211,
// and 38000 Hz gives 210.53, which rounds to 211, so 38000 is returned.
int32_t RemoteFrequency(int32_t carrierHz)
{
    if (carrierHz <= 0) return carrierHz;
    const auto d = static_cast<int64_t>(8000000.0 / double(carrierHz) + 0.5);
    if (d <= 1) return carrierHz;
    // A frequency is held as its divisor rounded or cut (the protocol codes
    // cut it): each of those gives d.
    auto holds = [d](int64_t hz) {
        const double q = 8000000.0 / double(hz);
        return q >= double(d) - 0.5 && q < double(d) + 1.0;
    };
    const double exact = 8000000.0 / double(d);
    // Coarse steps come first, so the roundest number that fits wins; within a step it is the one
    // nearest to the exact frequency. If no step fits, the carrier is returned as it came.
    for (int64_t step : {1000, 500, 100, 10}) {
        int64_t best = 0;
        const auto below = static_cast<int64_t>(exact) / step * step;
        for (int64_t f = below - 2 * step; f <= below + 3 * step; f += step)
            if (f > 0 && holds(f) && (best == 0 || std::abs(double(f) - exact) < std::abs(double(best) - exact)))
                best = f;
        if (best) return static_cast<int32_t>(best);
    }
    return carrierHz;
}

// Writes the buttons as a raw_codes remote that Read can take back. Closing spaces are not
// written, as one gap stands for all of them; changedGaps, which may be null, receives the names
// of buttons whose own closing space differs from it.
std::string WriteRawRemote(const std::string& name, int32_t frequency, const std::vector<RawButton>& buttons,
                           std::vector<std::string>* changedGaps)
{
    // A raw button ends with a pulse; what closes it is the remote's gap.
    std::map<uint64_t, int> totals, closings;
    for (const RawButton& b : buttons) {
        uint64_t sum = 0;
        for (uint32_t v : b.times) sum += v;
        ++totals[sum];
        ++closings[b.times.size() % 2 == 0 && !b.times.empty() ? b.times.back() : 0];
    }
    // Returns the most frequent key. The map is sorted, so a tie goes to the smallest. It needs a
    // non-empty map, which is why the line for gap tests buttons first.
    auto most = [](const std::map<uint64_t, int>& m) {
        return std::max_element(m.begin(), m.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    };
    // If all buttons last equally long, CONST_LENGTH with that total restores each closing space.
    // For 9000, 4500, 560, 40000 the gap is 54060, and the reader gets 54060 - 14060 = 40000 back.
    const bool constLength = totals.size() <= 1;
    const uint64_t gap = buttons.empty() ? 0 : constLength ? most(totals) : most(closings);
    std::vector<std::string> changed;
    std::string t = "#\n# Written by Jy Tools: the IR commands of one model as raw codes.\n#\n\nbegin remote\n\n";
    t += "  name  " + WordName(name) + "\n";
    t += constLength ? "  flags RAW_CODES|CONST_LENGTH\n" : "  flags RAW_CODES\n";
    t += "  eps            30\n  aeps          100\n\n";
    t += Format("  frequency    %d\n  gap          %llu\n\n", frequency, static_cast<unsigned long long>(gap));
    t += "      begin raw_codes\n";
    std::map<std::string, int> used;
    for (const RawButton& b : buttons) {
        size_t n = b.times.size();
        // An even count ends with a space, which is left to the gap. With a constant length it is
        // restored exactly, so only the other case is reported as changed.
        if (n % 2 == 0 && n > 0) {
            if (!constLength && b.times.back() != gap) changed.push_back(b.name);
            --n;
        }
        if (n == 0) continue;
        std::string word = WordName(b.name);
        // Names can become equal through WordName, so repeats are numbered: OK, OK_2, OK_3.
        if (int k = used[word]++) word += Format("_%d", k + 1);
        t += "\n          name " + word + "\n";
        for (size_t i = 0; i < n; ++i) {
            t += i % 6 == 0 ? "            " : " ";
            t += Format("%7u", b.times[i]);
            if (i % 6 == 5 || i + 1 == n) t += "\n";
        }
    }
    t += "\n      end raw_codes\n\nend remote\n";
    if (changedGaps) *changedGaps = std::move(changed);
    return t;
}

} // namespace Lirc
