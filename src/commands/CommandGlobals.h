#pragma once
// Program-wide flags that command readers and the IR engine consult.

// Set by a reader that meets an older record version; the open command clears
// it before a project is read.
extern bool g_bOldFormatLoaded;
// The "AutoProto" setting: recognise the protocol of a newly captured or
// imported IR code.
extern bool g_bAutoProto;
