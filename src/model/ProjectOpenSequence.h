#pragma once
// File › New and File › Open of a device document, one order for every
// family: a progress level; the base's part (the name asked and the project
// it replaces closed, or the file read); the family's part of the project;
// its windows; the first undo step; base setup; the views told of the whole
// project. A family adds its work through the document's hooks (CJyDocument:
// MakeNewProject, ProjectRead, CreateViews, BeforeFirstUndoStep, SetEditMode,
// ShowWholeProject) and says where its progress steps fall. Nothing after
// the first undo step changes what the project holds, so an undo back to it
// gives the project exactly as it was made or opened.
#include <string>

class CJyDocument;

enum class ProjectStart { New, Open };

// How many progress steps follow each stage; the level has their sum.
struct ProjectOpenSteps {
    int afterBase = 0;
    int afterFamilyPart = 0;   // MakeNewProject or ProjectRead
    int afterViews = 0;
    int afterFirstUndoStep = 0;
    int afterEditMode = 0;
    int afterShow = 0;
    int Total() const
    {
        return afterBase + afterFamilyPart + afterViews + afterFirstUndoStep + afterEditMode + afterShow;
    }
};

namespace ProjectOpenSequence {
// A device document's OnNewDocument: false when the base's part refuses
// (no name, the file cannot be made), and then nothing of the family runs.
bool New(CJyDocument& doc, const ProjectOpenSteps& steps);
// Its OnOpenDocument: false when the file does not read, before any window
// of the project is made.
bool Open(CJyDocument& doc, const std::string& path, const ProjectOpenSteps& steps);
} // namespace ProjectOpenSequence
