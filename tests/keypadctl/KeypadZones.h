#pragma once
// The keypads the keypad-controller tests put into a project.
#include "commands/Commands.h"
#include "keypadctl/CJyPDoc.h"
#include "support/KeyMacros.h"

#include <memory>

// Zone z with a Jy-Pad of the master plate only (keys 0-11) and that keypad.
inline CJyPZone& PadZone(CJyPDoc& doc, int z, int keypad = 1)
{
    CJyPZone& zone = *doc.FindZone(z);
    auto pad = std::make_unique<CJyPad>();
    pad->SetPlates(0, -1, -1, false);
    zone.SetJyPad(std::move(pad));
    zone.AddKeypad(keypad, keypadModelJyPad);
    return zone;
}

// The smallest project that compiles into an image: zone 0 with its pad,
// source 0 on key 0 and a half-second delay on key 2.
inline void AddOneKeyWithADelay(CJyPDoc& doc)
{
    PadZone(doc, 0).SetSourceKey(0, 0);
    doc.m_buttonBag.FindOrAdd(0, 0, 0, 2)->m_macro.Add(Delay(5));
}
