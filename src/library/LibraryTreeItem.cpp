#include "library/LibraryTreeItem.h"

#include "library/CCmdSet.h"

int LibraryNodeImage(const LibraryTreeItem& item)
{
    switch (item.kind) {
    case LIB_NODE_COMPONENT: return 0;
    case LIB_NODE_MODEL: return 1;
    default: break;
    }
    switch (item.CmdType) {
    case 'E': return 2;
    case 'F': return 3;
    case 'G': return 5;
    default: return 6;
    }
}

std::string LibraryNodeLabel(const std::string& name, const std::string& comments)
{
    return comments.empty() ? name : name + " (" + comments + ")";
}

uint32_t LibraryNodeColour(const LibraryTreeItem& item)
{
    if (!item.IsCommand() || !(item.CmdFlags & CMD_COMPLETE)) return kLibDefaultColour;
    return (item.CmdFlags & CMD_DISTRIBUTED) ? 0x008000 : 0x0000FF;
}
