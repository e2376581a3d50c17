#pragma once
// The document core under every project: path, title, modified flag, its
// views and template, and opening and saving through the archive. Files are
// read whole into memory and written through a temporary file that is renamed
// over the target, so a failed save leaves the previous file as it was. A
// save writes only the file the name led to when it was opened or last saved:
// a name that leads elsewhere since (a link put in its place) is refused.
#include "platform/archive/CArchive.h"

#include <map>
#include <string>
#include <vector>

class CView;
class CDocTemplate;

class CDocument : public CObject {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::string& GetPathName() const { return m_strPathName; }
    // The title becomes the file name; addToMRU enters the path in the
    // recent-file list.
    virtual void SetPathName(const std::string& path, bool addToMRU = true);
    void ClearPathName() { m_strPathName.clear(); }

    // The help file of a project of this kind; empty: the program's.
    const std::string& GetHelpFile() const { return m_strHelpFile; }
    void SetHelpFile(const std::string& path) { m_strHelpFile = path; }

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* t) { m_pDocTemplate = t; }

    // Views. A view belongs to at most one document.
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Virtual: a document may set window states before its views hear of it.
    virtual void UpdateAllViews(CView* sender, intptr_t hint = 0, CObject* pHint = nullptr);

    // Framework steps.
    virtual void DeleteContents() {}
    // The contents of a closing document, once its views have let go: by
    // default deleted at once; a large document may hand them over to be
    // freed at the next idle pass.
    virtual void DeleteContentsOnClose() { DeleteContents(); }
    virtual bool OnNewDocument();
    // Reads the file through Serialize; errors are reported to the user.
    virtual bool OnOpenDocument(const std::string& path);
    // What the read of the file found, as its archive noted it: a record
    // older than the version it writes, and contents brought up to date on
    // the way in. Set by each OnOpenDocument, also one that fails.
    struct LoadReport {
        bool oldFormat = false;
        bool upgraded = false;
    };
    const LoadReport& GetLoadReport() const { return m_loadReport; }
    // Writes through Serialize; errors are reported to the user.
    virtual bool OnSaveDocument(const std::string& path);
    // Tells the views and empties the document (the owner destroys it).
    virtual void OnCloseDocument();
    // Save (path given) or Save As (no path); replace: the document takes the
    // new name.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // File Save: Save when the document has a path, else Save As; a file
    // that cannot be written or has changed on disk since asks for a name.
    bool DoFileSave();
    // Asks whether to save a modified document; false when the user cancels.
    virtual bool SaveModified();

    // The bytes of the last successful save (what Serialize wrote).
    const Bytes& LastSavedBytes() const { return m_lastSaved; }

    // Title ids of the save dialogs.
    enum : unsigned { IDS_SAVEFILE = 0xF001, IDS_SAVEFILECOPY = 0xF002 };
    static std::string SaveDialogTitle(unsigned titleId);

protected:
    // The name a file dialog returned for a save: the write lands in the
    // folder the dialog returned, or is refused as changed on disk; a name
    // known to lead elsewhere now is replaced as it stands at this moment.
    void RememberChosenFolder(const std::string& path);
    virtual void ReportLoadError(const std::string& path, const std::string& reason);
    virtual void ReportSaveError(const std::string& path, const std::string& reason);
    // Serialize into memory as a file would hold the document.
    Bytes StoreDocument();

    Bytes m_lastSaved;

private:
    // What each name the document read or wrote led to then, by name.
    std::map<std::string, NamedFileIdentity> m_knownFiles;
    // What a save to a name it has not read or written checks: the folder
    // last chosen in a file dialog (by its path), when the name lies in it.
    const NamedFileIdentity* ExpectedAt(const std::string& path) const;
    std::string m_chosenFolderPath;
    NamedFileIdentity m_chosenFolder;
    // The name last chosen in a file dialog when it led elsewhere then than
    // the document knew: its save checks the chosen folder, not the old file.
    std::string m_chosenName;
    LoadReport m_loadReport;
    std::string m_strTitle;
    std::string m_strPathName;
    std::string m_strHelpFile;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};
