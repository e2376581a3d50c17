#pragma once
// Template files (".tem"): the file dialog of every kind (source, tab and
// icon-layout templates), and the source template's reader and writer.
#include "model/CButtonBag.h"

#include <memory>
#include <string>

class CJyPSource;
class CJyPZone;

// Asks for a template of `filter` in `folder`: an existing file to open, or
// a name to save under that asks before it replaces a file. False when
// cancelled; else `path` is the file chosen.
bool AskTemplateFile(bool open, const std::string& folder, const std::string& filter, std::string& path);

// Source template files (".tem", tag "JyP-EXPORTSOURCE"): one source bank
// of a zone with its key records, as every document family with zones
// exports them. Version 2 is written; versions 1 and 2 are read.
struct SourceTemplate {
    SourceTemplate();
    ~SourceTemplate();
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
