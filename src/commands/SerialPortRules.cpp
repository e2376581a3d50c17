#include "commands/SerialPortRules.h"

std::string CheckSerialSettings(const SerialSettings& s)
{
    // Every group needs a choice: the caller would otherwise store a setting
    // that no line can take.
    if (s.baud < 0 || s.baud > 7 || s.dataBits < 0 || s.dataBits > 1 || s.stopBits < 0 || s.stopBits > 1 ||
        s.parity < 0 || s.parity > 2)
        return "Select the baud rate, the data bits, the stop bits and the parity.";
    if (s.dataBits == 0 && s.parity == 0 && s.stopBits == 0)
        return "This setting (7 data bits, No Parity, 1 Stop Bit) is not supported.";
    if (s.dataBits == 1 && s.parity != 0 && s.stopBits == 1)
        return "This setting (8 data bits, Even/Odd Parity, 2 Stop Bits) is not supported.";
    return {};
}
