#pragma once
// Which serial line settings the "Serial Port Settings" dialog of an RS-232
// command refuses, and the texts of its radio groups.
#include <string>

inline const char* const kBaudTexts[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600"};
inline const char* const kDataBitsTexts[] = {"7 Bits", "8 Bits"};
inline const char* const kStopBitsTexts[] = {"1 Bit", "2 Bits"};
inline const char* const kParityTexts[] = {"None", "Odd", "Even"};

struct SerialSettings {
    int baud = -1;       // 0..7
    int dataBits = -1;   // 0: 7 bits, 1: 8 bits
    int stopBits = -1;   // 0: 1 bit, 1: 2 bits
    int parity = -1;     // 0 none, 1 odd, 2 even
};
// The message that refuses the settings, empty when they are accepted.
std::string CheckSerialSettings(const SerialSettings& s);
