#pragma once
// One IR code captured through the adapter, for every window that captures.
#include "platform/core/Types.h"

class CProgressScope;

// Under `progress` (two steps, "Capturing..."): checks the device, then
// captures. False when the device does not answer or the capture fails (the
// failure shown and held a second longer). True with the first step taken
// and the text at "Processing...".
bool CaptureIrCode(CProgressScope& progress, Bytes& code);
