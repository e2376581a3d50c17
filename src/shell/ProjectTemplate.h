#pragma once
// What the application needs of a project document type and of the open
// project, whatever the document class behind it. Each document type plugs a
// template of its own into the application.
#include <string>

class CCmdTarget;

class ProjectDocument {
public:
    virtual ~ProjectDocument() = default;
    virtual std::string GetPathName() const = 0;
    virtual bool IsModified() const = 0;
    // File Save: to its file; a document without one asks for a name.
    virtual bool DoFileSave() = 0;
    // The document's idle hook.
    virtual void OnAppIdle() = 0;
    // The help file of the project; empty: the program's.
    virtual std::string HelpFile() const { return {}; }
    // The document's own commands and status panes, or null.
    virtual CCmdTarget* CommandTarget() { return nullptr; }
};

class ProjectTemplate {
public:
    virtual ~ProjectTemplate() = default;
    // The window title and new-file name, also the type string at the start of its files.
    virtual std::string GetFileNewName() const = 0;
    // False while the document class of this type is not part of the program.
    virtual bool IsAvailable() const { return true; }
    // Open a project file as a document of this type (the template clears and
    // loads it, and refreshes every view); null when it fails.
    virtual ProjectDocument* OpenDocumentFile(const std::string& path) = 0;
    // A new project: asks for its file name, prepares it, refreshes the views
    // and saves it at once; null when cancelled or failed.
    virtual ProjectDocument* NewDocument() = 0;
    // Asks to save each modified document; false when the user cancels.
    virtual bool SaveAllModified() = 0;
    virtual void CloseAllDocuments() = 0;
    virtual ProjectDocument* GetOpenDocument() = 0;
};
