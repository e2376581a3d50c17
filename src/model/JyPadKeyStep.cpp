/*
 * Walks round the key numbers from a starting key until one passes the tests.
 */
#include "model/JyPadKeyStep.h"

#include "model/CJyPad.h"

namespace {
constexpr int kKeyNumbers = 64;
}

int StepJyPadKey(const CJyPad& pad, int from, int step, const std::function<bool(int key)>& selectable)
{
    if (step != 1 && step != -1) return -1;
    int key = from;
    // From key 5 the 64th try lands on 5 again, so a lone selectable key is still found.
    for (int tries = 0; tries < kKeyNumbers; ++tries) {
        key += step;
        if (key > kKeyNumbers - 1) key = 0;
        if (key < 0) key = kKeyNumbers - 1;
        if (!pad.FindKey(key) || !selectable(key)) continue;
        if (key == CJyPad::kInfraredKey && pad.HasInfraredWindow()) continue;
        return key;
    }
    return -1;
}
