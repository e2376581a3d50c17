#pragma once
// Page Down and Page Up on a Jy-Pad keypad: the families agree on the walk
// and differ only in which keys a source holds, so that rule is theirs.
#include <functional>

class CJyPad;

// The first key from `from` (-1: none) on, one step of `step` (+1 or -1) at
// a time through the 64 key numbers (after 63 comes 0; before 0, and before
// no key, 63), at most one round: a key the pad has, that `selectable` lets
// through and that is not the infrared key while the pad's infrared window
// is on. -1 when no key is one.
int StepJyPadKey(const CJyPad& pad, int from, int step, const std::function<bool(int key)>& selectable);
