#include "platform/doc/CDocument.h"

#include "platform/archive/CMemFile.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/CDocTemplate.h"
#include "platform/doc/CView.h"
#include "platform/doc/DocHost.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <grp.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CDocument, CObject)

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CView* v : m_views) v->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::string& path, bool addToMRU)
{
    m_strPathName = path;
    size_t slash = path.find_last_of('/');
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (addToMRU && !path.empty()) DocHost::Shell().AddToRecentFileList(path);
}

void CDocument::AddView(CView* view)
{
    if (!view || view->m_pDocument == this) return;
    if (view->m_pDocument) view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, intptr_t hint, CObject* pHint)
{
    // A view may close itself (or others) while it updates.
    std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end()) v->OnUpdate(sender, hint, pHint);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    CDocument::SetModifiedFlag(false);
    return true;
}

namespace {
// What every project file begins with: its document-type string, as the
// archive writes a short string (one length byte, then the text).
Bytes TypeHead(const Bytes& file)
{
    if (file.empty() || file[0] == 0 || file[0] == 0xFF || file.size() < size_t(file[0]) + 1u) return {};
    return Bytes(file.begin(), file.begin() + file[0] + 1);
}
} // namespace

bool CDocument::OnOpenDocument(const std::string& path)
{
    m_loadReport = {};
    try {
        NamedFileIdentity identity;
        CMemFile file(ReadDocumentFile(path, kMaxDocumentFileBytes, &identity));
        CArchive ar(file, CArchive::load, path);
        // Also what a refused file showed before it was refused.
        struct Report {
            const CArchive& ar;
            LoadReport& out;
            ~Report() { out = {ar.OldFormatRead(), ar.Upgraded()}; }
        } report{ar, m_loadReport};
        DeleteContents();
        Serialize(ar);
        m_knownFiles.clear();
        m_knownFiles[path] = identity;
        // A save of this file that was killed before its rename left a copy beside it.
        RemoveWriteLeftovers(path, TypeHead(file.Data()));
    } catch (const CException& e) {
        DeleteContents();
        ReportLoadError(path, e.what());
        return false;
    } catch (const std::bad_alloc&) {
        DeleteContents();
        ReportLoadError(path, NoMemoryText(path));
        return false;
    }
    CDocument::SetModifiedFlag(false);
    DocHost::Shell().DocumentRead(*this);
    return true;
}

Bytes CDocument::StoreDocument()
{
    CMemFile file(32768);
    CArchive ar(file, CArchive::store, GetPathName());
    Serialize(ar);
    return file.Detach();
}

namespace {
std::string GroupName(gid_t gid)
{
    struct group g {};
    struct group* found = nullptr;
    char buf[4096];
    if (::getgrgid_r(gid, &g, buf, sizeof buf, &found) == 0 && found && found->gr_name) return found->gr_name;
    return std::to_string(gid);
}
} // namespace

bool CDocument::OnSaveDocument(const std::string& path)
{
    WriteOutcome outcome;
    try {
        Bytes bytes = StoreDocument();
        WriteFileAtomically(path, bytes, ExpectedAt(path), &outcome);
        m_knownFiles[path] = outcome.written;
        m_chosenFolderPath.clear();
        m_chosenFolder = {};
        m_chosenName.clear();
        RemoveWriteLeftovers(path, TypeHead(bytes));
        m_lastSaved = std::move(bytes);
    } catch (const CException& e) {
        ReportSaveError(path, e.what());
        return false;
    }
    CDocument::SetModifiedFlag(false);
    if (!outcome.groupKept)
        AfxMessageBox(Format("%s was saved, but it could not keep its group \"%s\": it now belongs to the group \"%s\".",
                             path.c_str(), GroupName(outcome.oldGroup).c_str(), GroupName(outcome.newGroup).c_str()),
                      MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CDocument::OnCloseDocument()
{
    std::vector<CView*> views = m_views;
    for (CView* v : views) v->OnDocumentClosing();
    for (CView* v : m_views) v->m_pDocument = nullptr;
    m_views.clear();
    DeleteContentsOnClose();
}

std::string CDocument::SaveDialogTitle(unsigned titleId)
{
    return titleId == IDS_SAVEFILECOPY ? "Save Copy As" : "Save As";
}

namespace {
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
} // namespace

void CDocument::RememberChosenFolder(const std::string& path)
{
    m_chosenFolderPath = FolderOf(path);
    m_chosenFolder = FolderIdentity(path);
    // A name the user chose (and agreed to replace) that leads elsewhere now
    // than when it was read or written is taken as it is now: the save
    // replaces the name itself, a link there included, and never writes
    // into the file such a link leads to. One that still leads to its file
    // keeps writing there (through the link it was opened by).
    const auto known = m_knownFiles.find(path);
    const bool elsewhere = known != m_knownFiles.end() && HasChangedOnDisk(path, known->second);
    m_chosenName = elsewhere ? path : std::string();
}

const NamedFileIdentity* CDocument::ExpectedAt(const std::string& path) const
{
    if (!m_chosenName.empty() && path == m_chosenName && m_chosenFolder.folderKnown) return &m_chosenFolder;
    const auto known = m_knownFiles.find(path);
    if (known != m_knownFiles.end()) return &known->second;
    if (m_chosenFolder.folderKnown && FolderOf(path) == m_chosenFolderPath) return &m_chosenFolder;
    return nullptr;
}

bool CDocument::DoSave(const std::string& path, bool replace)
{
    std::string name = path;
    if (name.empty()) {
        FileDialogRequest req;
        req.open = false;
        req.title = SaveDialogTitle(replace ? IDS_SAVEFILE : IDS_SAVEFILECOPY);
        req.fileName = GetPathName().empty() ? GetTitle() : GetPathName();
        req.overwritePrompt = true;
        if (CDocTemplate* t = GetDocTemplate()) {
            req.filter = t->GetFilterName() + "|*" + t->GetFilterExt() + "|";
            if (!t->GetFilterExt().empty()) req.defaultExt = t->GetFilterExt().substr(1);
        }
        if (!Services::FileDialog().Run(req)) return false;
        name = req.fileName;
        RememberChosenFolder(name);
    }
    if (!OnSaveDocument(name)) return false;
    if (replace) SetPathName(name);
    return true;
}

bool CDocument::DoFileSave()
{
    // A document without a file, or whose file cannot be written, asks for
    // a name (Save As); so does one whose name leads to another file now
    // than the one it read or last wrote, which is never written.
    // A name chosen in a Save As that did not save is no choice for this one.
    m_chosenName.clear();
    const std::string path = GetPathName();
    if (path.empty()) return DoSave(std::string(), true);
    const NamedFileIdentity* expected = ExpectedAt(path);
    const std::string changed = expected ? ChangedOnDiskText(path, *expected) : std::string();
    if (!changed.empty()) {
        AfxMessageBox(changed, MB_OK | MB_ICONEXCLAMATION);
        return DoSave(std::string(), true);
    }
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return DoSave(std::string(), true);
    return DoSave(path, true);
}

bool CDocument::SaveModified()
{
    if (!IsModified()) return true;
    std::string name = GetTitle().empty() ? std::string("Untitled") : GetTitle();
    switch (AfxMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return false;
    case IDYES: return DoFileSave();
    default: return true;
    }
}

void CDocument::ReportLoadError(const std::string& path, const std::string& reason)
{
    AfxMessageBox("Failed to open document.\n\n" + reason, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::ReportSaveError(const std::string& path, const std::string& reason)
{
    AfxMessageBox("Failed to save document.\n\n" + reason, MB_OK | MB_ICONEXCLAMATION);
}
