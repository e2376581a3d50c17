#pragma once
// What a built-in command pane offers the document that fills it: a tree to
// build and the list that owns the command objects the tree items point at.
// Documents reach the pane only through this interface.
#include "commands/CJyCommand.h"

#include <memory>
#include <vector>

class TreeBuilder;

class CatalogueHost {
public:
    virtual ~CatalogueHost() = default;
    // Empties the tree and the list before a (re)fill.
    virtual void ClearCatalogue() = 0;
    virtual TreeBuilder* GetCatalogueTree() = 0;
    virtual std::vector<std::unique_ptr<CJyCommand>>& GetCatalogueCommands() = 0;
};
