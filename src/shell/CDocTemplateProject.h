#pragma once
// A document template of the document framework seen as a project type of
// the application, and its open document seen as the open project: File
// Save, the idle hook, and the document's own commands (Save, Save As,
// Close, Undo, Redo) and status panes.
#include "platform/doc/CmdTarget.h"
#include "shell/ProjectTemplate.h"

#include <memory>

class CDocTemplate;
class CDocument;

class CDocProject : public ProjectDocument, public CCmdTarget {
public:
    explicit CDocProject(CDocument* doc);
    std::string GetPathName() const override;
    bool IsModified() const override;
    bool DoFileSave() override;
    void OnAppIdle() override;
    std::string HelpFile() const override;
    CCmdTarget* CommandTarget() override { return this; }
    // A document that is a command target itself is asked first.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    CDocument* Document() const { return m_doc; }

private:
    CDocument* m_doc;
};

class CDocTemplateProject : public ProjectTemplate {
public:
    explicit CDocTemplateProject(CDocTemplate* tmpl) : m_tmpl(tmpl) {}
    std::string GetFileNewName() const override;
    ProjectDocument* OpenDocumentFile(const std::string& path) override;
    ProjectDocument* NewDocument() override;
    bool SaveAllModified() override;
    void CloseAllDocuments() override;
    // Closes every document but the one opened last, without asking.
    void CloseOlderDocuments();
    ProjectDocument* GetOpenDocument() override;
    CDocTemplate* Template() const { return m_tmpl; }

private:
    ProjectDocument* Wrap(CDocument* doc);
    CDocTemplate* m_tmpl;
    std::unique_ptr<CDocProject> m_open;
};
