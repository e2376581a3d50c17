/*
 * Creates, opens and closes the documents of each type, and keeps one process-wide list of the
 * types. OpenDocumentFile keeps a document only once it has loaded, and CloseDocument takes it out
 * again and destroys it. Closing does not ask about unsaved changes, so SaveAllModified has to
 * run, and return true, before CloseAllDocuments.
 */
#include "platform/doc/CDocTemplate.h"

#include "platform/doc/DocumentFile.h"

#include <algorithm>

CDocTemplate::CDocTemplate(std::string docName, std::string fileNewName, std::string filterName,
                           std::string filterExt, Factory factory)
    : m_docName(std::move(docName)), m_fileNewName(std::move(fileNewName)), m_filterName(std::move(filterName)),
      m_filterExt(std::move(filterExt)), m_factory(std::move(factory))
{
}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

bool CDocTemplate::GetDocString(std::string& out, DocStringIndex index) const
{
    switch (index) {
    case docName: out = m_docName; break;
    case fileNewName: out = m_fileNewName; break;
    case filterName: out = m_filterName; break;
    case filterExt: out = m_filterExt; break;
    }
    return !out.empty();
}

std::unique_ptr<CDocument> CDocTemplate::CreateNewDocument()
{
    if (!m_factory) return nullptr;
    std::unique_ptr<CDocument> doc = m_factory();
    if (doc) doc->SetDocTemplate(this);
    return doc;
}

// A document that fails is destroyed here without OnCloseDocument and never enters m_docs. The
// returned pointer survives later opens, since a growing vector moves only the owning pointers.
CDocument* CDocTemplate::OpenDocumentFile(const std::string& path)
{
    std::unique_ptr<CDocument> doc = CreateNewDocument();
    if (!doc) return nullptr;
    if (path.empty()) {
        doc->SetTitle(m_docName + std::to_string(++m_nUntitled));
        if (!doc->OnNewDocument()) return nullptr;
    } else {
        if (!doc->OnOpenDocument(path)) return nullptr;
        doc->SetPathName(path);
    }
    m_docs.push_back(std::move(doc));
    return m_docs.back().get();
}

void CDocTemplate::CloseDocument(CDocument* doc)
{
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& d) { return d.get() == doc; });
    if (it == m_docs.end()) return;
    // Taken out of the list before OnCloseDocument runs, so a nested close of the same document
    // finds nothing and returns.
    std::unique_ptr<CDocument> owned = std::move(*it);
    m_docs.erase(it);
    owned->OnCloseDocument();
}

bool CDocTemplate::SaveAllModified()
{
    // Stops at the first refusal; documents saved before it stay saved.
    for (const auto& d : m_docs)
        if (!d->SaveModified()) return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_docs.empty()) CloseDocument(m_docs.back().get());
}

bool CDocTemplate::ReadDocumentType(const std::string& path, std::string& type)
{
    try {
        CMemFile file(ReadDocumentFile(path));
        CArchive ar(file, CArchive::load, path);
        type = ar.ReadString();
        return true;
    } catch (const CException&) {
        type.clear();
        return false;
    }
}

namespace {
std::vector<std::unique_ptr<CDocTemplate>>& Registry()
{
    // Built on first use, so templates can be added even during static initialisation elsewhere.
    static std::vector<std::unique_ptr<CDocTemplate>> templates;
    return templates;
}
} // namespace

namespace DocTemplates {
CDocTemplate* Add(std::unique_ptr<CDocTemplate> t)
{
    Registry().push_back(std::move(t));
    return Registry().back().get();
}

const std::vector<std::unique_ptr<CDocTemplate>>& All() { return Registry(); }

CDocTemplate* FindByFileNewName(const std::string& type)
{
    for (const auto& t : Registry())
        if (t->GetFileNewName() == type) return t.get();
    return nullptr;
}

bool SaveAllModified()
{
    for (const auto& t : Registry())
        if (!t->SaveAllModified()) return false;
    return true;
}

void CloseAllDocuments()
{
    for (const auto& t : Registry()) t->CloseAllDocuments();
}

// Pointers handed out by Add and FindByFileNewName dangle after this. Each template closes its
// documents as it is destroyed.
void RemoveAll() { Registry().clear(); }
} // namespace DocTemplates
