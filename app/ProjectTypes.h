#pragma once
// The six project types in the order their templates are registered.
#include "shell/ProjectTemplate.h"

#include <memory>

class CJyToolsApp;

struct ProjectTypeInfo {
    unsigned resourceId;
    const char* fileNewName;   // also the type string of its files
    const char* modelName;
};
extern const ProjectTypeInfo kProjectTypes[6];

// A type whose document class is not in this build: it is known by its type
// string, but opening or creating one is refused.
class UnavailableTemplate : public ProjectTemplate {
public:
    explicit UnavailableTemplate(std::string fileNewName) : m_name(std::move(fileNewName)) {}
    std::string GetFileNewName() const override { return m_name; }
    bool IsAvailable() const override { return false; }
    ProjectDocument* OpenDocumentFile(const std::string&) override { return nullptr; }
    ProjectDocument* NewDocument() override { return nullptr; }
    bool SaveAllModified() override { return true; }
    void CloseAllDocuments() override {}
    ProjectDocument* GetOpenDocument() override { return nullptr; }

private:
    std::string m_name;
};

// Registers every project type, in order; those of the document classes
// in this build are real templates, the others placeholders.
void RegisterProjectTemplates(CJyToolsApp& app);
