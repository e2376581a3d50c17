#pragma once
// Checks of the adapter addresses of sources reached through KDA-1.0
// adapters. Each answers whether the source records conflict; the document
// shows the warning. Nothing is changed.
#include "model/SourceRecord.h"

#include <memory>
#include <vector>

using SourceList = std::vector<std::unique_ptr<SourceRecord>>;

bool JukeboxAddressesConflict(const SourceList& sources);
bool TunerAddressesConflict(const SourceList& sources);
bool ArcamAddressesConflict(const SourceList& sources);
bool MusicServerAddressesConflict(const SourceList& sources);

extern const char* const kJukeboxConflictText;
extern const char* const kTunerConflictText;
extern const char* const kArcamConflictText;
extern const char* const kMusicServerConflictText;
