#pragma once
// What one node of the library browser's tree stands for: a copy of its
// brand/component/model row and, for a command node, of its command row.
#include "platform/core/Types.h"
#include "platform/doc/TreeBuilder.h"

#include <cstdint>
#include <string>

enum : int { LIB_NODE_COMPONENT = 1, LIB_NODE_MODEL = 2, LIB_NODE_COMMAND = 3 };

struct LibraryTreeItem {
    std::string brand;
    std::string component;
    std::string model;
    int32_t BCMID = -1;
    uint16_t BCMFlags = 0;
    uint8_t RecordType = 0;
    int32_t CmdID = -1;
    uint8_t CmdFlags = 0;
    uint8_t KeyCode = 0;
    uint8_t CmdType = 0;
    std::string cmdName;
    Bytes Data;
    int kind = 0;
    HTREEITEM item = nullptr;

    bool IsCommand() const { return kind == LIB_NODE_COMMAND; }
};
