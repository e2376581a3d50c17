/*
 * Adapts the document framework to the shell's project interfaces. The template side opens,
 * creates and closes documents through the framework's template and hands out one cached wrapper,
 * which answers commands and status panes for its document. The cache is matched by document
 * pointer, so it is dropped or rebuilt when the document changes. Both classes hold raw pointers
 * they do not own.
 */
#include "shell/CDocTemplateProject.h"

#include "model/CJyDocument.h"
#include "model/CUpdateHint.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CommandIds.h"
#include "platform/doc/DocHost.h"

CDocProject::CDocProject(CDocument* doc) : m_doc(doc)
{
    OnCommand(ID_FILE_SAVE, [this] { m_doc->DoFileSave(); });
    OnCommand(ID_FILE_SAVE_AS, [this] { m_doc->DoSave(std::string(), true); });
    OnCommand(ID_FILE_CLOSE, [this] {
        // A false SaveModified ends the close before anything is torn down.
        if (!m_doc->SaveModified() || !m_doc->GetDocTemplate()) return;
        m_doc->GetDocTemplate()->CloseDocument(m_doc);   // this object goes with it
        // Goes through DocHost and touches no member, because both the document and this object
        // are gone by now.
        DocHost::Shell().ProjectClosed();
    });
    OnUpdate(ID_INDICATOR_MODIFIED, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(m_doc->IsModified() ? "Project Modified" : "Project Unmodified");
    });
    // Undo, redo and the two status panes are registered just for a CJyDocument; with another kind
    // of document this map has no entry for them.
    if (auto* jy = dynamic_cast<CJyDocument*>(doc)) {
        OnCommand(ID_EDIT_UNDO, [jy] { jy->OnEditUndo(); });
        OnUpdate(ID_EDIT_UNDO, [jy](CCmdUI& ui) { ui.Enable(jy->IsUndoEnabled()); });
        OnCommand(ID_EDIT_REDO, [jy] { jy->OnEditRedo(); });
        OnUpdate(ID_EDIT_REDO, [jy](CCmdUI& ui) { ui.Enable(jy->IsRedoEnabled()); });
        OnUpdate(ID_INDICATOR_STATUS1, [jy](CCmdUI& ui) { ui.Enable(true); ui.SetText(jy->m_strStatusText1); });
        OnUpdate(ID_INDICATOR_STATUS2, [jy](CCmdUI& ui) { ui.Enable(true); ui.SetText(jy->m_strStatusText2); });
    }
}

bool CDocProject::OnCmdMsg(unsigned id, CCmdUI* ui)
{
    if (auto* own = dynamic_cast<CCmdTarget*>(m_doc); own && own->OnCmdMsg(id, ui)) return true;
    return CCmdTarget::OnCmdMsg(id, ui);
}

std::string CDocProject::GetPathName() const { return m_doc->GetPathName(); }
bool CDocProject::IsModified() const { return m_doc->IsModified(); }
std::string CDocProject::HelpFile() const { return m_doc->GetHelpFile(); }
// The document's own save writes through a temporary file renamed over the
// project, so an automatic save that fails leaves the last good file.
bool CDocProject::DoFileSave() { return m_doc->DoFileSave(); }

void CDocProject::OnAppIdle()
{
    if (auto* jy = dynamic_cast<CJyDocument*>(m_doc)) jy->OnAppIdle();
}

std::string CDocTemplateProject::GetFileNewName() const { return m_tmpl->GetFileNewName(); }

ProjectDocument* CDocTemplateProject::Wrap(CDocument* doc)
{
    if (!doc) {
        m_open.reset();
        return nullptr;
    }
    // The same document keeps its wrapper, so pointers handed out earlier stay valid; a different
    // document destroys the old wrapper.
    if (!m_open || m_open->Document() != doc) m_open = std::make_unique<CDocProject>(doc);
    return m_open.get();
}

ProjectDocument* CDocTemplateProject::OpenDocumentFile(const std::string& path)
{
    CDocument* doc = m_tmpl->OpenDocumentFile(path);
    if (!doc) return nullptr;
    CUpdateHint hint(0xFFFFFFFFu);
    doc->UpdateAllViews(nullptr, 0, &hint);
    return Wrap(doc);
}

ProjectDocument* CDocTemplateProject::NewDocument()
{
    CDocument* doc = m_tmpl->OpenDocumentFile(std::string());
    if (!doc) return nullptr;
    CUpdateHint hint(3);
    doc->UpdateAllViews(nullptr, 0, &hint);
    // A new project always has its file.
    doc->DoFileSave();
    return Wrap(doc);
}

bool CDocTemplateProject::SaveAllModified() { return m_tmpl->SaveAllModified(); }

void CDocTemplateProject::CloseAllDocuments()
{
    // The wrapper goes first, as it points at a document the next line closes.
    m_open.reset();
    m_tmpl->CloseAllDocuments();
}

void CDocTemplateProject::CloseOlderDocuments()
{
    while (m_tmpl->GetDocuments().size() > 1) m_tmpl->CloseDocument(m_tmpl->GetDocuments().front().get());
}

ProjectDocument* CDocTemplateProject::GetOpenDocument()
{
    const auto& docs = m_tmpl->GetDocuments();
    // While two documents are open this is the older one, the front of the list, which
    // CloseOlderDocuments closes first.
    return Wrap(docs.empty() ? nullptr : docs.front().get());
}
