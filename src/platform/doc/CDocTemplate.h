#pragma once
// A document type: its file-new name (also the type string at the start of
// its files), file-dialog filter and extension, and the factory of its
// documents. Templates keep the documents they opened; the registry lets the
// shell pick a template by the type string of a file.
#include "platform/doc/CDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDocTemplate {
public:
    using Factory = std::function<std::unique_ptr<CDocument>()>;
    enum DocStringIndex { docName, fileNewName, filterName, filterExt };

    // docName: the stem of default titles ("QRV-66" gives "QRV-661");
    // fileNewName: "QRV-66 Project"; filterExt with its dot (".jtp").
    CDocTemplate(std::string docName, std::string fileNewName, std::string filterName, std::string filterExt,
                 Factory factory);
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;
    ~CDocTemplate();

    bool GetDocString(std::string& out, DocStringIndex index) const;
    const std::string& GetDocName() const { return m_docName; }
    const std::string& GetFileNewName() const { return m_fileNewName; }
    const std::string& GetFilterName() const { return m_filterName; }
    const std::string& GetFilterExt() const { return m_filterExt; }

    // A new document of this type attached to the template (not kept).
    std::unique_ptr<CDocument> CreateNewDocument();
    // Empty path: File New (OnNewDocument) under a fresh default title; else
    // File Open of that path. The template keeps the document; null on
    // failure or cancel.
    CDocument* OpenDocumentFile(const std::string& path);
    // OnCloseDocument, then destroys the document.
    void CloseDocument(CDocument* doc);
    // Asks to save each modified document; false when one was cancelled.
    bool SaveAllModified();
    void CloseAllDocuments();
    const std::vector<std::unique_ptr<CDocument>>& GetDocuments() const { return m_docs; }

    // The type string at the start of a project file; false when the file
    // cannot be read or does not begin with a string.
    static bool ReadDocumentType(const std::string& path, std::string& type);

private:
    std::string m_docName;
    std::string m_fileNewName;
    std::string m_filterName;
    std::string m_filterExt;
    Factory m_factory;
    int m_nUntitled = 0;
    std::vector<std::unique_ptr<CDocument>> m_docs;
};

namespace DocTemplates {
CDocTemplate* Add(std::unique_ptr<CDocTemplate> t);
const std::vector<std::unique_ptr<CDocTemplate>>& All();
// The template whose file-new name is exactly `type`, or null.
CDocTemplate* FindByFileNewName(const std::string& type);
bool SaveAllModified();
void CloseAllDocuments();
// Drops every template (and its documents).
void RemoveAll();
} // namespace DocTemplates
