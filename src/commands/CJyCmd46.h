#pragma once
// 'F': an IR code in the compact form the devices replay (format word,
// carrier byte, code bytes), and the engine that works on that form:
// durations, carrier, protocol generators and recognisers, Pronto hex and
// palette records. The engine never touches the minimum output time, the
// name or the addresses.
#include "commands/CJyCommand.h"

#include <cstdint>
#include <string>
#include <vector>

// Alternating burst and space durations in microseconds, burst first.
using IrTimes = std::vector<uint32_t>;

// |a - b| / b; the tolerance measure of every timing comparison.
double IrRelativeDeviation(double a, double b);

class CJyCmd46 : public CJyCommand {
    DECLARE_SERIAL(CJyCmd46)
public:
    static constexpr uint16_t kFormatTimings = 0;
    static constexpr uint16_t kFormatRc6 = 88;
    static constexpr uint16_t kFormatRc5 = 232;
    static constexpr uint16_t kFormatNecCompact = 273;   // recognised, never produced
    static constexpr uint8_t kCarrierTimings = 16;
    static constexpr uint8_t kCarrierRc = 136;
    // Distinct burst/space pairs a timings code can hold: indices are nibbles.
    static constexpr size_t kMaxPairs = 16;

    CJyCmd46();

    void Serialize(CArchive& ar) override;
    bool Encode(Bytes& out) override;
    bool Decode(const Bytes& in) override;
    int Test(CJyProtocol& protocol) override;
    bool Edit(bool show) override;

    // The reply wait of a test in milliseconds.
    uint32_t TestWaitMs() const;

    // Durations.
    bool DecodeIrTimings(IrTimes& once, IrTimes& repeat) const;
    // The once part (or the repeat part when there is none), with the repeat
    // part appended when asked.
    bool GetIrTimings(IrTimes& out, bool appendRepeat) const;
    bool SetIrTimings(const IrTimes& once, const IrTimes& repeat, int32_t carrierHz, bool onceRepeats);
    // Hz; 0 without carrier; -1 when the code has no carrier to tell.
    int32_t GetCarrierFrequency() const;
    // Timings form only; -1 only checks that the code is a valid timings form.
    bool SetCarrierFrequency(int32_t hz);
    bool PrefixBurstSpacePair(uint32_t burstUs, uint32_t spaceUs);

    // Generators.
    bool GenerateNecCode(uint8_t custom1, uint8_t custom2, uint8_t data1, uint8_t data2, bool repeatingData);
    bool GenerateSonyCode(uint32_t device, uint32_t button);     // SIRCS-12
    bool GenerateSony15Code(uint32_t device, uint32_t button);
    bool GenerateSony20Code(uint32_t device, uint32_t button);
    bool GenerateSharpCode(uint32_t system, uint32_t data, uint32_t extension);
    bool GenerateSharpWideCode(uint32_t system, uint32_t data, uint32_t extension);
    bool GenerateRc5Code(uint32_t system, uint32_t command);     // false: system > 31 or command > 127
    bool GenerateRc6Code(uint8_t system, uint8_t command);

    // Recognisers.
    bool RecognizeNecCode(uint32_t& custom1, uint32_t& custom2, uint32_t& data1, uint32_t& data2,
                          bool& repeatingData) const;
    bool RecognizeSony12Code(uint32_t& device, uint32_t& button) const;
    bool RecognizeSony15Code(uint32_t& device, uint32_t& button) const;
    bool RecognizeSony20Code(uint32_t& device, uint32_t& button) const;
    bool RecognizeSharpCode(uint32_t& system, uint32_t& data, uint32_t& extension) const;
    bool RecognizeSharpWideCode(uint32_t& system, uint32_t& data, uint32_t& extension) const;
    bool RecognizeRc5Code(uint32_t& system, uint32_t& command) const;
    bool RecognizeRc6Code(uint32_t& system, uint32_t& command) const;
    // NEC, RC5, RC6, Sharp/Denon: the first that matches regenerates the code.
    bool RecognizeIrProtocol();

    // Pronto hex text and palette-file records.
    bool ImportProntoHex(const std::string& text);
    // The empty text when the code cannot be converted.
    std::string ExportProntoHex() const;
    bool ImportPaletteCode(const Bytes& record);

    // Repairs of a captured code.
    bool GetBurstRange(uint32_t& smallest, uint32_t& largest) const;
    // A timings form with a pair table of its own (not a predefined one).
    bool HasOwnPairTable() const;
    bool OptimizeForReceiver();
    bool MakeLastFrameRepeater();
    bool RemoveFirstPair();
    bool RemoveLastPair();

    static uint8_t ReverseBits(uint8_t b);

    uint8_t m_nMinOutputTime = 0;   // tenths of a second
    uint16_t m_nFormat = kFormatTimings;
    uint8_t m_nCarrier = 0;         // bit 7: no minimum output time
    Bytes m_code;

private:
    void ApplyNoMinimumBit();
    void ReplaceCode(uint16_t format, uint8_t carrier, Bytes code);
    bool ValidTimingsHeader() const;
    // Where the sequences of a valid timings form start, and its pair count
    // (0 for a predefined table).
    bool TimingsLayout(size_t& sequences, size_t& pairs) const;
    bool LastSequence(size_t& start) const;
    bool GenerateSony(uint32_t device, uint32_t button, int deviceBits);
    bool GenerateSharp(uint32_t system, uint32_t data, uint32_t extension, uint32_t burst, uint32_t one,
                       uint32_t zero);
    bool RecognizeSony(int bits, uint32_t minGap, uint32_t& device, uint32_t& button) const;
    bool RecognizeSharp(bool wide, uint32_t& system, uint32_t& data, uint32_t& extension) const;
};
