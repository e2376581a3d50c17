#pragma once
// The product codes of the family and the firmware each program version supports.
#include <cstdint>
#include <string>

// The model name of a product code; "UNKNOWN" for a code the table lacks.
std::string GetProductName(uint8_t product);

// Whether firmware of that version (high byte major) on that product can be used.
bool IsSupported(uint8_t product, uint16_t version);
