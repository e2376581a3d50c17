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

// The image of a node: component 0, model 1, commands by type.
int LibraryNodeImage(const LibraryTreeItem& item);
// A component or model label with its comment.
std::string LibraryNodeLabel(const std::string& name, const std::string& comments);

constexpr uint32_t kLibDefaultColour = 0xFFFFFFFF;
// The text colour of a node (COLORREF), or kLibDefaultColour.
uint32_t LibraryNodeColour(const LibraryTreeItem& item);
