#pragma once
// The main frame installs the program's style (ProgramStyle) as it is built;
// this older call, made before the frame, does nothing and can go with its
// last caller.
#include "platform/ui/ProgramStyle.h"

namespace TitleBarIconStyle {
inline void Install() {}
} // namespace TitleBarIconStyle
