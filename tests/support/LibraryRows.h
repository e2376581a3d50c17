#pragma once
// Rows written into a command library's tables as they are, with none of the
// add operations' rules, for the tests that seed a library.
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"

#include <cstdint>
#include <string>

// Adds a [BCMTable] row to a set already open (many rows through one set);
// answers its BCMID.
int32_t AddRow(CBCMSet& set, uint8_t recordType, const std::string& brand, const std::string& component,
               const std::string& model, uint8_t componentType = 0, const std::string& comments = "",
               uint16_t flags = 0);
// Adds a [CmdTable] row to a set already open; answers its CmdID.
int32_t AddRow(CCmdSet& set, int32_t bcmid, const std::string& name, uint8_t type, uint8_t flags, const Bytes& data,
               uint8_t keyCode = 0);
// The same through a set of its own on the database.
int32_t AddBcmRow(CDatabase& db, uint8_t recordType, const std::string& brand, const std::string& component,
                  const std::string& model, uint8_t componentType = 0);
int32_t AddCmdRow(CDatabase& db, int32_t bcmid, const std::string& name, uint8_t type, uint8_t flags,
                  const Bytes& data);
