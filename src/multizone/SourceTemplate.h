#pragma once
// Source template files (".tem", tag "JyP-EXPORTSOURCE"): one source bank
// of a zone with its key records. Version 2 is written; versions 1 and 2
// are read. Shared by every document family that exports source banks.
#include "model/CButtonBag.h"
#include "model/CJyPSource.h"
#include "model/CJyPZone.h"

#include <memory>
#include <string>

struct SourceTemplate {
    int version = 0;
    int sourceId = -1;                    // version 2
    std::unique_ptr<CJyPZone> zone;       // version 2
    CButtonBag keys;                      // version 2
    std::unique_ptr<CJyPSource> bank;     // version 1
};

inline constexpr const char* kSourceTemplateTag = "JyP-EXPORTSOURCE";
inline constexpr const char* kSourceTemplateFilter = "Template Files (*.tem)|*.tem||";

// The file bytes of version 2: tag, 2, the source id, the zone, the keys.
Bytes WriteSourceTemplate(int sourceId, const CJyPZone& zone, const CButtonBag& keys);
// Reads a whole file; false with the reason on a wrong tag, an unknown
// version, a source id outside 0-23 or a damaged or truncated body.
bool ReadSourceTemplate(const Bytes& file, const std::string& path, SourceTemplate& out, std::string& error);
