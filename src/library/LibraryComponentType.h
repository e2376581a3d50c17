#pragma once
// The component types a touch-panel source is made for (the ComponentType
// column of component and model rows): the new-source wizard's fourteen,
// named as their source templates are.
#include <cstdint>
#include <string>

inline constexpr int kComponentTypeCount = 14;
// The type's name; empty outside 0 .. 13.
std::string ComponentTypeName(uint8_t type);
// The type a component's name suggests: its first word that names one
// ("DVD PLAYER": DVD); ACC, the accessory, when none does.
uint8_t ProposeComponentType(const std::string& component);
