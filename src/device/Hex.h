#pragma once
// Hexadecimal text of the in-system programming records, in place.
#include "platform/core/Types.h"

// Replaces each pair of upper-case hexadecimal characters by the byte it
// spells, high nibble first. False, and the data unchanged, on any other
// character or an odd count.
bool HexToBytes(Bytes& data);

// Replaces each byte by two upper-case hexadecimal characters, high nibble first.
void BytesToHex(Bytes& data);
