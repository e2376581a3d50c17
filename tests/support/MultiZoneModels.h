#pragma once
// The File New name of each multi-zone model's template.
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"

#include <type_traits>

template <class Doc>
constexpr const char* MultiZoneFileNewName()
{
    return std::is_same_v<Doc, CQRV64Doc>   ? "QRV-64 Project"
           : std::is_same_v<Doc, CQRV88Doc> ? "QRV-88 Project"
                                            : "QRV-66 Project";
}
