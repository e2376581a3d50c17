#pragma once
// The touch-panel project type as the application sees it: the framework's
// template of the document, whose open project answers the document's own
// commands before the common ones (save, close, undo).
#include "shell/CDocTemplateProject.h"

#include <memory>

class CPV20Doc;

class CPV20ProjectTemplate : public ProjectTemplate {
public:
    explicit CPV20ProjectTemplate(CDocTemplate* tmpl);
    ~CPV20ProjectTemplate() override;
    std::string GetFileNewName() const override { return m_inner.GetFileNewName(); }
    ProjectDocument* OpenDocumentFile(const std::string& path) override { return Wrap(m_inner.OpenDocumentFile(path)); }
    ProjectDocument* NewDocument() override { return Wrap(m_inner.NewDocument()); }
    bool SaveAllModified() override { return m_inner.SaveAllModified(); }
    void CloseAllDocuments() override;
    ProjectDocument* GetOpenDocument() override { return Wrap(m_inner.GetOpenDocument()); }

private:
    class Project;
    ProjectDocument* Wrap(ProjectDocument* inner);

    CDocTemplateProject m_inner;
    std::unique_ptr<Project> m_open;
};
