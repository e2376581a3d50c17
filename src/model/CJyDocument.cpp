/*
 * Provides what the project documents share: naming and saving files, the key records in
 * m_buttonBag, undo snapshots, and hooks whose base versions mostly do nothing. Edits end in
 * SetModifiedFlag, which takes a checkpoint before it marks the document, so a change must be
 * complete by then. Undo and redo move between checkpoints, and the document counts as unmodified
 * again only on a step that matches the saved state, which opening and saving establish. Keys are
 * stored in pieces, each a run of neighbouring records, and a cached piece is reused only while
 * the stamps of its records and the bag's generation still agree.
 */
#include "model/CJyDocument.h"

#include "model/AppGlobals.h"
#include "model/CJyPSource.h"
#include "model/CJyPZone.h"
#include "platform/concurrency/DeferredRelease.h"
#include "platform/concurrency/ParallelJobs.h"
#include "platform/doc/DocHost.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <filesystem>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNCREATE(CJyDocument, CDocument)

namespace {
const char kReplaceQuestion[] = "%s already exists.\nDo you want to replace it?";
const char kConflict[] =
    "The new filename conflicts with an existing file. Please select another filename, or choose to overwrite "
    "the existing file.";
const char kVersionNotice[] =
    "ATTENTION: THIS IS A NEW FEATURE\n\nThe filename as entered will have the current Jy Tools version number or "
    "version 313 added to the end. This feature is to protect against newer versions of Jy Tools overwriting "
    "projects that have been created with older versions.\n\nThe old filename is '%s'\nThe new filename will be "
    "'%s'";

bool FileExists(const std::string& path)
{
    // The error_code form does not throw: a path that cannot be examined counts as not existing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A relative name is taken inside the projects folder.
std::string InProjectsFolder(const std::string& name)
{
    // An empty name stays empty instead of becoming the folder, which is how DoSave sees that no
    // name was given.
    if (name.empty() || name[0] == '/' || g_strProjectsDir.empty()) return name;
    return Paths::Join(g_strProjectsDir, name);
}

std::string Extension(const std::string& path)
{
    // A dot before the last slash belongs to a folder, so "/a.b/house" has no extension. The dot
    // is part of the result: "house.jtp" gives ".jtp".
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

std::string WithDefaultExtension(const std::string& path, const std::string& defaultExt)
{
    if (defaultExt.empty()) return path;
    // The default extension comes without a dot and in lower case. With "jtp", "House.JTP" is left
    // alone and "House.bak" becomes "House.bak.jtp".
    if (ToLower(Extension(path)) == "." + defaultExt) return path;
    return path + "." + defaultExt;
}
} // namespace

// ---- Names ---------------------------------------------------------------

std::string MakeVersionedFileName(const std::string& path, bool warn)
{
    // The comparison is case-sensitive: "House.JTP" comes back without a version.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".jtp") != 0) return path;
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string stem = StripExtension(slash == std::string::npos ? path : path.substr(slash + 1));
    const std::string suffix = g_nIrDatabase == 1 ? "_313" : "_401";
    std::string newStem;
    // A stem this short is always extended, never cut: "_313" becomes "_313_401", where cutting
    // would leave nothing of the name but the suffix.
    if (stem.size() < 5) {
        newStem = stem + suffix;
    } else {
        // An underscore with exactly three characters after it counts as an old version:
        // "House_313" becomes "House_401", while "House_v2" becomes "House_v2_401". A longer name
        // that already ends in the current suffix comes back unchanged, and DoSave relies on this
        // to end its loop.
        size_t us = stem.find_last_of('_');
        if (us != std::string::npos && us == stem.size() - 4) newStem = stem.substr(0, us) + suffix;
        else newStem = stem + suffix;
    }
    std::string result = folder + newStem + ".jtp";
    if (warn && result != path)
        AfxMessageBox(Format(kVersionNotice, (stem + ".jtp").c_str(), (newStem + ".jtp").c_str()),
                      MB_OK | MB_ICONINFORMATION);
    return result;
}

void AppendFilterSuffix(std::string& filter, FileDialogRequest& request, const CDocTemplate* tmpl,
                        std::string* defaultExt)
{
    if (!tmpl || tmpl->GetFilterName().empty() || tmpl->GetFilterExt().empty()) return;
    // The text grows by one name and pattern pair per call, such as "Name|*.jtp|", and the request
    // gets it with one more bar to close the list. The caller's filter stays open, so that another
    // template can be appended.
    filter += tmpl->GetFilterName() + "|*" + tmpl->GetFilterExt() + "|";
    request.filter = filter + "|";
    if (defaultExt) {
        const std::string& ext = tmpl->GetFilterExt();
        *defaultExt = ext[0] == '.' ? ext.substr(1) : ext;
        request.defaultExt = *defaultExt;
    }
}

// ---- Construction and the file container ----------------------------------

namespace {
// Not owned here: whoever installs the dialog keeps it alive. While it is null the installation
// command does nothing.
InstallInfoDialog* g_installInfo = nullptr;
}

InstallInfoDialog* DocumentDialogs::InstallInfo() { return g_installInfo; }
void DocumentDialogs::Install(InstallInfoDialog* dialog) { g_installInfo = dialog; }

CJyDocument::CJyDocument()
{
    OnCommand(ID_TOGGLE_TEST_MODE, [this] { OnToggleTestMode(); });
    OnUpdate(ID_TOGGLE_TEST_MODE, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(IsTestModeChecked() ? 1 : 0);
    });
    OnCommand(ID_PROJECT_INSTALLATION_INFO, [this] { OnInstallationInfo(); });
}

void CJyDocument::OnInstallationInfo()
{
    InstallInfoDialog* dlg = DocumentDialogs::InstallInfo();
    if (!dlg) return;
    // The dialog works on a copy, so a cancelled one leaves the project untouched. The initialiser
    // goes by position and must follow the order of the structure's members.
    InstallationInfo info{m_timeCreated,     m_strCompanyName, m_strContactName,
                          m_strPhoneNumber, m_strClientName,  m_strClientPhone};
    if (!dlg->Run(info)) return;
    m_timeCreated = info.date;
    m_strCompanyName = info.companyName;
    m_strContactName = info.contactName;
    m_strPhoneNumber = info.phoneNumber;
    m_strClientName = info.clientName;
    m_strClientPhone = info.clientPhone;
    // These three also go to the profile, from which OnNewDocument fills the next project. The
    // client's details and the date stay with this project alone.
    WriteProfileString("Settings", "Company Name", m_strCompanyName);
    WriteProfileString("Settings", "Contact Name", m_strContactName);
    WriteProfileString("Settings", "Phone Number", m_strPhoneNumber);
    SetModifiedFlag(true);
}
CJyDocument::~CJyDocument() = default;

std::string CJyDocument::GetDocumentType() const
{
    return GetDocTemplate() ? GetDocTemplate()->GetFileNewName() : std::string();
}

void CJyDocument::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The type name comes first so that loading can refuse another kind of project before it
        // reads anything else.
        ar << GetDocumentType() << uint8_t(1) << m_strClientName << m_strClientPhone << m_strCompanyName
           << m_strContactName;
        ar.WriteTime(m_timeCreated);
        ar << m_strPhoneNumber;
    } else {
        std::string type = ar.ReadString();
        if (type == "QRV Project") type = "QRV-66 Project";   // older multi-zone files
        if (type != GetDocumentType()) ar.ThrowFormat("not a " + GetDocumentType());
        if (ar.ReadByte() != 1) ar.ThrowFormat("project version");
        ar >> m_strClientName >> m_strClientPhone >> m_strCompanyName >> m_strContactName;
        m_timeCreated = ar.ReadTime();
        ar >> m_strPhoneNumber;
    }
    // With m_bSnapshotHead set, only the fields above pass through the archive and the key records
    // are left out. The flag must be the same for writing and reading back.
    if (!m_bSnapshotHead) m_buttonBag.Serialize(ar);
}

void CJyDocument::SetModifiedFlag(bool modified)
{
    if (modified) {
        // The checkpoint runs before the base flag is set, so IsModified can still be false inside
        // OnCheckPoint although the state already holds an edit. This flag tells it so. It is
        // lowered on an exception too, or a later first checkpoint would be passed over as the
        // saved state.
        m_bMarkingModified = true;
        try {
            CheckPoint();
        } catch (...) {
            m_bMarkingModified = false;
            throw;
        }
        m_bMarkingModified = false;
    }
    CDocument::SetModifiedFlag(modified);
}

void CJyDocument::DeleteContents()
{
    // The pointer refers to a record in the bag and must go before the records do.
    m_pCurrentButtonData = nullptr;
    m_buttonBag.RemoveAll();
    CDocument::DeleteContents();
}

void CJyDocument::DeleteContentsOnClose()
{
    m_pCurrentButtonData = nullptr;
    // Large projects hold many records and commands, so the records and the saved state are handed
    // over to be freed later instead of during the close. Both members are left empty, and
    // DeleteContents below has no key records to free.
    DeferredRelease::Later(
        std::make_tuple(CButtonRecordsToFree(m_buttonBag.TakeRecords()), std::exchange(m_savedState, {})));
    m_bHaveSavedState = false;
    ReleaseSnapshotsLater();
    DeleteContents();
}

void CJyDocument::SetSavedState(Snapshot state)
{
    m_savedState = std::move(state);
    m_bHaveSavedState = true;
    // RestoreStep compares a step together with this viewpoint, so the two are set together.
    m_nSavedViewpoint = SnapshotViewpoint();
}

void CJyDocument::OnCheckPoint(const Snapshot& snapshot, bool first)
{
    // The first checkpoint of a new or loaded project, taken while it is
    // unmodified, is the state the file stands for.
    // A new project's file is empty until its first save: no state is the
    // file's, so an undo back to the first checkpoint is still a change.
    if (first && !m_bMarkingModified && !IsModified() && m_bFileHoldsProject) SetSavedState(snapshot);
}

void CJyDocument::OfferForReuse(ObjectRecycler& recycler)
{
    m_pCurrentButtonData = nullptr;
    m_buttonBag.GiveRecordsTo(recycler);
}

namespace {
// About one record in 16 ends a run; the address decides, not the place.
bool EndsKeyRun(const CButtonData& r) { return ((r.GetPackedKey() * 0x9E3779B1u) >> 28) == 0; }
// Caps a run in which no address ends it, and so what one edited key causes to be written again.
// As the address decides the cut, an inserted record does not shift all the cuts after it, as runs
// of fixed length would.
constexpr size_t kMaxKeyRun = 64;
} // namespace

SnapshotPiecePtr CJyDocument::StoreKeyRun(const CButtonBag& bag, KeyRun run, uint32_t kind)
{
    // The piece keeps its record count, and later code works out from the counts alone which
    // records a piece covers.
    return StorePiece(kind, uint32_t(run.last - run.first),
                      [&](CArchive& ar) { bag.StoreRange(ar, run.first, run.last); });
}

std::vector<CJyDocument::KeyRun> CJyDocument::KeyRunsOf(const CButtonBag& bag)
{
    const auto& records = bag.Records();   // settled here: the writers of the runs only read the bag
    const size_t n = records.size();
    std::vector<KeyRun> runs;
    // Each run takes at least one record, and a record that ends a run belongs to it. If records 2
    // and 5 of eight are such ends, the runs are 0 to 2, 3 to 5 and 6 to 7. An empty bag gives no
    // runs.
    for (size_t i = 0; i < n;) {
        size_t j = i;
        do {
            ++j;
        } while (j < n && j - i < kMaxKeyRun && !EndsKeyRun(*records[j - 1]));
        runs.push_back({i, j});
        i = j;
    }
    return runs;
}

void CJyDocument::StoreKeyPieces(const CButtonBag& bag, uint32_t kind, Snapshot& out)
{
    // The jobs read the live bag, not a copy: KeyRunsOf settles its lazy
    // state (pending removals, the index) here, on the calling thread, so
    // that no job is the one to compact it.
    const std::vector<KeyRun> runs = KeyRunsOf(bag);
    const size_t first = out.size();
    // All slots exist before the first job starts: each job writes only its own, the vector does
    // not move meanwhile, and the pieces stay in bag order whichever finishes first. Pieces
    // already in the list stay in front.
    out.resize(first + runs.size());
    auto write = [&](size_t k) { out[first + k] = StoreKeyRun(bag, runs[k], kind); };
    if (bag.Records().size() >= kParallelPieceRecords) {
        ParallelJobs::Run(runs.size(), write);
    } else {
        for (size_t k = 0; k < runs.size(); ++k) write(k);
    }
}

// A stamp stands in for comparing a whole record: the macro by its edit counter, the other fields
// by value, and the address to notice a replaced record. A stored field missing here could change
// without its piece being written again.
CJyDocument::KeyStamps::Stamp CJyDocument::KeyStamps::Of(const CButtonData& r)
{
    Stamp s;
    s.record = &r;
    s.edits = r.m_macro.Edits();
    s.flags = r.m_dwFlags;
    s.key = r.m_nKey;
    s.zone = r.m_nZone;
    s.source = r.m_nSource;
    s.tier = r.m_nTier;
    s.uses = r.m_nUseCount;
    return s;
}

void CJyDocument::KeyStamps::Take(const CButtonBag& bag)
{
    const auto& records = bag.Records();
    m_generation = bag.Generation();
    m_stamps.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) m_stamps[i] = Of(*records[i]);
}

bool CJyDocument::KeyStamps::Hold(const CButtonBag& bag, size_t first, size_t last) const
{
    const auto& records = bag.Records();
    // Generation 0 means no stamps were taken. The generation and size are tested even for an
    // empty range, which is how Store asks whether the cache fits the bag at all.
    if (m_generation == 0 || bag.Generation() != m_generation || records.size() != m_stamps.size() ||
        first > last || last > m_stamps.size())
        return false;
    for (size_t i = first; i < last; ++i)
        if (!(Of(*records[i]) == m_stamps[i])) return false;
    return true;
}

void CJyDocument::KeyStamps::Retake(const CButtonBag& bag, size_t first, size_t last)
{
    const auto& records = bag.Records();
    // Only the contents of these records changed, not the bag's layout, so the generation stays as
    // it was.
    for (size_t i = first; i < last && i < m_stamps.size(); ++i) m_stamps[i] = Of(*records[i]);
}

void CJyDocument::KeyStamps::Splice(const CButtonBag& bag, uint64_t before, size_t first, size_t oldLast,
                                    size_t newLast)
{
    const auto& records = bag.Records();
    // Records first to oldLast were replaced by first to newLast. With 100 stamps, first 40,
    // oldLast 44 and newLast 46, the bag must hold 102 records. If the figures or the earlier
    // generation disagree, all stamps are taken afresh.
    if (m_generation == 0 || m_generation != before || first > oldLast || oldLast > m_stamps.size() ||
        first > newLast || m_stamps.size() - (oldLast - first) + (newLast - first) != records.size()) {
        Take(bag);
        return;
    }
    const auto at = m_stamps.begin() + std::ptrdiff_t(first);
    m_stamps.erase(at, at + std::ptrdiff_t(oldLast - first));
    // Blank stamps make room first, so that the stamps after the range line up with their moved
    // records again. Only the new ones are then filled in.
    m_stamps.insert(m_stamps.begin() + std::ptrdiff_t(first), newLast - first, Stamp{});
    for (size_t i = first; i < newLast; ++i) m_stamps[i] = Of(*records[i]);
    m_generation = bag.Generation();
}

void CJyDocument::KeyPieceCache::RememberRestored(const CButtonBag& bag, std::span<const SnapshotPiecePtr> pieces,
                                                  const KeyRestore& restored)
{
    size_t total = 0;
    // Pieces know their records only by count. A total that differs from the bag would tie pieces
    // to the wrong records, so the cache is dropped instead.
    for (const SnapshotPiecePtr& p : pieces) total += p->count;
    if (total != size_t(bag.GetSize())) {
        Clear();
        return;
    }
    m_stamps.Splice(bag, restored.before, restored.first, restored.oldLast, restored.newLast);
    m_pieces.assign(pieces.begin(), pieces.end());
}

void CJyDocument::KeyPieceCache::Remember(const CButtonBag& bag, std::span<const SnapshotPiecePtr> pieces)
{
    size_t total = 0;
    for (const SnapshotPiecePtr& p : pieces) total += p->count;
    if (total != size_t(bag.GetSize())) {
        Clear();
        return;
    }
    // The stamps describe the bag as it is now, so it must not have changed since the pieces were
    // written.
    m_stamps.Take(bag);
    m_pieces.assign(pieces.begin(), pieces.end());
}

void CJyDocument::KeyPieceCache::Store(const CButtonBag& bag, uint32_t kind, Snapshot& out)
{
    if (!m_stamps.Hold(bag, 0, 0)) {
        const size_t first = out.size();
        StoreKeyPieces(bag, kind, out);
        Remember(bag, std::span<const SnapshotPiecePtr>(out).subspan(first));
        return;
    }
    size_t i = 0;
    // The reference lets a rewritten piece replace the cached one, while earlier snapshots keep
    // their own pointer to the old piece. With counts 10, 20 and 5, an edit to record 12 rewrites
    // only records 10 to 29, within the same limits, and the other two pieces are shared.
    for (SnapshotPiecePtr& p : m_pieces) {
        const size_t j = i + p->count;
        if (p->kind != kind || !m_stamps.Hold(bag, i, j)) {
            p = StoreKeyRun(bag, {i, j}, kind);
            m_stamps.Retake(bag, i, j);
        }
        out.push_back(p);
        i = j;
    }
}

CJyDocument::KeyRestore CJyDocument::RestoreKeyPieces(CButtonBag& bag, std::span<const SnapshotPiecePtr> target,
                                                      std::span<const SnapshotPiecePtr> current)
{
    KeyRestore restored;
    // Taken before the bag changes: Splice needs it to prove that its stamps belong to the bag as
    // it was.
    restored.before = bag.Generation();
    const size_t nt = target.size(), nc = current.size();
    size_t total = 0;
    for (const SnapshotPiecePtr& p : current) total += p->count;
    size_t same = 0, sameEnd = 0;
    // Runs that do not add up to the bag say nothing of it: all is read.
    if (total == size_t(bag.GetSize())) std::tie(same, sameEnd) = SharedEnds(target, current);
    // Shared pieces at both ends are skipped and only the middle is read. With current counts 10,
    // 20 and 5 and a different middle piece, records 10 to 29 are replaced; if the target's middle
    // holds 21 records, newLast is 31.
    size_t first = 0, last = size_t(bag.GetSize());
    for (size_t k = 0; k < same; ++k) first += current[k]->count;
    for (size_t k = 0; k < sameEnd; ++k) last -= current[nc - 1 - k]->count;
    // Everything is read into this list before the bag is touched, so a piece that cannot be read
    // leaves the bag as it was.
    std::vector<std::unique_ptr<CButtonData>> fresh;
    for (size_t k = same; k < nt - sameEnd; ++k) {
        CMemFile file = CMemFile::View(target[k]->bytes);
        CArchive ar(file, CArchive::load);
        for (uint32_t r = 0; r < target[k]->count; ++r) {
            auto record = std::make_unique<CButtonData>();
            record->Serialize(ar);
            fresh.push_back(std::move(record));
        }
        if (file.Remaining() != 0) ar.ThrowFormat("undo snapshot");
    }
    restored.first = first;
    restored.oldLast = last;
    restored.newLast = first + fresh.size();
    bag.ReplaceRange(first, last, std::move(fresh));
    return restored;
}

// ---- New, open, save, close -------------------------------------------------

bool CJyDocument::OnNewDocument()
{
    ClearSnapshots();
    CDocTemplate* tmpl = GetDocTemplate();
    FileDialogRequest req;
    req.open = false;
    req.title = "New Project Filename";
    req.initialDir = g_strProjectsDir;
    req.fileName = GetTitle();
    std::string filter, defaultExt;
    AppendFilterSuffix(filter, req, tmpl, &defaultExt);
    defaultExt = ToLower(defaultExt);
    req.defaultExt = defaultExt;
    // The name checked is the one the file will get: default extension
    // added, then versioned.
    req.onOk = [&](const std::string& chosen) {
        std::string target = MakeVersionedFileName(WithDefaultExtension(InProjectsFolder(chosen), defaultExt), true);
        if (!FileExists(target)) return true;
        return AfxMessageBox(Format(kReplaceQuestion, target.c_str()), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    };
    if (!Services::FileDialog().Run(req)) return false;

    // Worked out again exactly as in onOk, so that the file made is the one the user was asked
    // about, but without showing the notice twice.
    std::string path = MakeVersionedFileName(WithDefaultExtension(InProjectsFolder(req.fileName), defaultExt), false);
    // Never waits on a FIFO (no reader: the open fails) nor takes a device.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    struct stat st {};
    bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Emptied only once it is known to be a regular file, which opening with truncation could not
    // ensure.
    if (regular && ::ftruncate(fd, 0) != 0) regular = false;
    if (fd >= 0) ::close(fd);
    if (!regular) {
        AfxMessageBox("Cannot create " + path + ".", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CDocument::OnNewDocument()) return false;
    // Named and made: the project this one replaces closes now, before the
    // new project's windows are made.
    DocHost::Shell().DocumentRead(*this);
    SetPathName(path);
    RememberChosenFolder(path);
    m_strCompanyName = GetProfileString("Settings", "Company Name");
    m_strContactName = GetProfileString("Settings", "Contact Name");
    m_strPhoneNumber = GetProfileString("Settings", "Phone Number");
    m_timeCreated = Services::Time().Now();
    LoadModelToolBar();
    m_savedState.clear();
    m_bHaveSavedState = false;
    m_bFileHoldsProject = false;
    return true;
}

bool CJyDocument::OnOpenDocument(const std::string& path)
{
    ClearSnapshots();
    if (!CDocument::OnOpenDocument(path)) return false;
    // The saved state is the first checkpoint the device document takes
    // once it has read the file (older files read into a newer layout): one
    // writing of the project serves both.
    m_savedState.clear();
    m_bHaveSavedState = false;
    // OnCheckPoint accepts the first checkpoint as the saved state only while this is set.
    m_bFileHoldsProject = true;
    LoadModelToolBar();
    return true;
}

bool CJyDocument::OnSaveDocument(const std::string& path)
{
    if (!CDocument::OnSaveDocument(path)) return false;
    Snapshot saved;
    // When a snapshot is the same as the file's contents, the bytes just saved serve as its single
    // piece and the project is not written a second time.
    if (SnapshotIsFileImage()) {
        auto piece = std::make_shared<SnapshotPiece>();
        piece->bytes = m_lastSaved;
        saved.push_back(std::move(piece));
    } else {
        saved = TakeSnapshot();
    }
    // The file holds what no undo step does (use counts raised by clicks,
    // the save's own tidy-up): the step the project stands on takes it, so
    // an undo and redo back to it is the saved project and unmodified.
    RetakeCurrentState(saved);
    SetSavedState(std::move(saved));
    m_bFileHoldsProject = true;
    return true;
}

void CJyDocument::OnCloseDocument()
{
    // The tabs are found through the document's views, so this comes before the base class closes
    // them.
    DocHost::Shell().RemoveTabsOf(GetViews());
    DocHost::Shell().LoadToolBar(IDR_MAINFRAME_TOOLBAR);
    CDocument::OnCloseDocument();
}

bool CJyDocument::DoSave(const std::string& pathArg, bool replace)
{
    std::string name = InProjectsFolder(pathArg);
    // Without a path the name is always asked for, and the document's own path is only the
    // suggestion. An unnamed project suggests its title up to the first character unsuited to a
    // file name: "Villa #2" gives "Villa" plus the template's extension.
    if (name.empty()) {
        name = GetPathName();
        if (replace && name.empty()) {
            name = GetTitle();
            size_t cut = name.find_first_of(" #%;/\\");
            if (cut != std::string::npos) name.resize(cut);
            if (GetDocTemplate()) name += GetDocTemplate()->GetFilterExt();
        }
        if (!DoPromptFileName(name, replace ? IDS_SAVEFILE : IDS_SAVEFILECOPY, 0, false, GetDocTemplate()))
            return false;
        name = InProjectsFolder(name);
        RememberChosenFolder(name);
    }
    for (;;) {
        // The loop ends on a name that already carries the current suffix. If "House.jtp" leads to
        // an existing "House_401.jtp", the user is asked again with that name suggested, and
        // accepting it ends the loop and overwrites the file.
        std::string versioned = MakeVersionedFileName(name, true);
        if (versioned == name) break;
        if (!FileExists(versioned)) {
            name = versioned;
            break;
        }
        AfxMessageBox(kConflict, MB_OK);
        name = versioned;
        if (!DoPromptFileName(name, IDS_SAVEFILE, 0, false, GetDocTemplate())) return false;
        name = InProjectsFolder(name);
        RememberChosenFolder(name);
    }
    // A copy leaves the document's own file, and so its state, as it was.
    const bool wasModified = IsModified();
    const Snapshot savedBefore = m_savedState;
    const bool hadSaved = m_bHaveSavedState;
    const int savedViewpoint = m_nSavedViewpoint;
    const bool fileHeld = m_bFileHoldsProject;
    // The file is written through a temporary file: a failed save leaves
    // whatever stood under that name untouched, so nothing is deleted here.
    if (!OnSaveDocument(name)) return false;
    if (replace) {
        SetPathName(name);
    } else {
        // Puts back what OnSaveDocument has just set for the copy. The base version is called
        // because the document's own would take a checkpoint when marking it modified.
        CDocument::SetModifiedFlag(wasModified);
        m_savedState = savedBefore;
        m_bHaveSavedState = hadSaved;
        m_nSavedViewpoint = savedViewpoint;
        m_bFileHoldsProject = fileHeld;
    }
    return true;
}

// ---- Undo and redo ------------------------------------------------------------

void CJyDocument::RestoreStep(bool redo)
{
    CProgressScope scope(2, redo ? "Redo" : "Undo", "Processing...");
    bool moved = false;
    // Noted before the step, which can replace the records and so the current selection.
    RememberPlace();
    try {
        moved = redo ? RedoStep() : UndoStep();
        if (moved) ReturnToPlace();
    } catch (const CException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        // A step that failed may have restored part of the project, so it counts as moved and the
        // modified flag is worked out again.
        moved = true;
    }
    // The document is unmodified only when it is back at its saved state.
    if (moved) {
        const Snapshot* now = CurrentState();
        // Calls the base directly: the document's own version would add a checkpoint in the middle
        // of undoing. Having no current state counts as modified.
        CDocument::SetModifiedFlag(!(now && StepMatchesSavedState(*now, m_nSavedViewpoint)));
    }
    scope.Step();
    CUpdateHint hint(HINT_ALL);
    UpdateAllViews(nullptr, 0, &hint);
    scope.Step();
}

void CJyDocument::OnEditUndo() { RestoreStep(false); }
void CJyDocument::OnEditRedo() { RestoreStep(true); }

std::string CJyDocument::GetPaneText(unsigned paneId) const
{
    switch (paneId) {
    case ID_INDICATOR_STATUS1: return m_strStatusText1;
    case ID_INDICATOR_STATUS2: return m_strStatusText2;
    case ID_INDICATOR_MODIFIED: return IsModified() ? "Project Modified" : "Project Unmodified";
    default: return {};
    }
}

// ---- Hooks: base behaviour ------------------------------------------------------

int CJyDocument::PrintProject(CPainter*) { return 0; }
void CJyDocument::OnAppIdle() {}
// Answers as a cancelled dialog does, so DoSave without a path gives up unless a derived document
// asks for a name.
bool CJyDocument::DoPromptFileName(std::string&, unsigned, uint32_t, bool, CDocTemplate*) { return false; }

CView* CJyDocument::OpenViewInChildFrame(const CRuntimeClass* viewClass, unsigned resourceId)
{
    ViewHost* host = DocHost::Views();
    return host ? host->OpenView(*this, viewClass, resourceId, false) : nullptr;
}

CView* CJyDocument::OpenViewInLimitFrame(const CRuntimeClass* viewClass, unsigned resourceId)
{
    ViewHost* host = DocHost::Views();
    return host ? host->OpenView(*this, viewClass, resourceId, true) : nullptr;
}

CView* CJyDocument::FindView(const CRuntimeClass* viewClass) const
{
    // A null class matches the first view.
    for (CView* v : GetViews())
        if (!viewClass || v->IsKindOf(viewClass)) return v;
    return nullptr;
}

void CJyDocument::TestCommand(CJyCommand*) {}
// The command comes by reference to its owner, so a refusal leaves it with the caller.
bool CJyDocument::PlaceCommand(CButtonData*, std::unique_ptr<CJyCommand>&) { return false; }
bool CJyDocument::AddCommand(std::unique_ptr<CJyCommand>&) { return false; }
bool CJyDocument::PlaceCommands(CButtonData*, const CMacro*) { return false; }
void CJyDocument::FillCommandList(ListSink*) {}
void CJyDocument::SelectEvent(uint32_t) {}
void CJyDocument::FillEventsTree(TreeBuilder*) {}
void CJyDocument::ApplyGalleryImage(uint32_t) {}
void CJyDocument::FillImageGallery(ImageListSink*) {}
void CJyDocument::FillProjectTree(TreeBuilder*) {}
void CJyDocument::OnProjectTreeSelect(TreeBuilder*, HTREEITEM) {}
void CJyDocument::OnProjectTreeDrop(TreeBuilder*, HTREEITEM, HTREEITEM, int, int) {}
void CJyDocument::OnProjectTreeContextMenu(TreeBuilder*, int, int) {}

HTREEITEM ItemUnderRightClick(const TreeBuilder* tree, int x, int y)
{
    if (!tree) return nullptr;
    // The selection stays where it was when the click lands on blank space.
    if (auto* view = dynamic_cast<const ProjectTreeView*>(tree); view && view->IsBlankAtScreenPoint(x, y)) return nullptr;
    // Relies on the right click having already selected the item under it. Only a ProjectTreeView
    // can report blank space; other trees just give their selection.
    return tree->GetSelectedItem();
}
void CJyDocument::OnProjectTreeCopy(TreeBuilder*, HTREEITEM) {}
void CJyDocument::OnProjectTreePaste(TreeBuilder*, HTREEITEM) {}
HTREEITEM CJyDocument::GetProjectTreeDropTarget(TreeBuilder*, HTREEITEM, HTREEITEM) { return nullptr; }
void CJyDocument::FillSetupPage(SetupPage*, unsigned) {}
void CJyDocument::ApplySetupPage(SetupPage*, unsigned) {}
int CJyDocument::FindFreeCommandId(int, int, bool) { return -1; }
int CJyDocument::HitTestKeypad(CView*, int, int) { return -1; }
void CJyDocument::DrawKeypad(CPainter*, CView*) {}
void CJyDocument::SwapKeys(CJyPZone*, int, int) {}
CJyPZone* CJyDocument::GetCurrentZone() { return nullptr; }
CButtonData* CJyDocument::GetCurrentButtonData() const { return m_pCurrentButtonData; }

CMacro* CJyDocument::GetCurrentMacro()
{
    return m_pCurrentButtonData ? &m_pCurrentButtonData->m_macro : nullptr;
}

CButtonData* CJyDocument::FindOrCreateButtonData(int zone, int source, int tier, int key, bool create)
{
    if (CButtonData* r = m_buttonBag.Find(zone, source, tier, key)) return r;
    return create ? m_buttonBag.FindOrAdd(zone, source, tier, key) : nullptr;
}

CButtonData* CJyDocument::SelectButtonData(int zone, int source, int tier, int key)
{
    // A -1 in any part clears the selection. Otherwise selecting creates the record if the key has
    // none, so the result is ready for commands.
    if (zone == -1 || source == -1 || tier == -1 || key == -1) m_pCurrentButtonData = nullptr;
    else m_pCurrentButtonData = FindOrCreateButtonData(zone, source, tier, key, true);
    return m_pCurrentButtonData;
}

int CJyDocument::GetEditMode() const { return m_nEditMode; }
void CJyDocument::SetEditMode(int) {}
bool CJyDocument::MakeWindowToWait() { return false; }
int CJyDocument::TestCurrentMacro() { return 0; }
void CJyDocument::RemoveOrphanButtons() {}
bool CJyDocument::IsSourceKey(int, int) { return false; }
bool CJyDocument::MoveVirtualButton(int, int) { return false; }

// ---- Other operations ---------------------------------------------------------------

void CJyDocument::UpdateViews(uint32_t flags)
{
    CUpdateHint hint(flags);
    UpdateAllViews(nullptr, 0, &hint);
}

bool CJyDocument::PlaceOnCurrentKey(std::unique_ptr<CJyCommand>& cmd)
{
    // A refused command returns before MacroChanged, so it adds no undo step and leaves the
    // modified flag alone.
    if (!PlaceCommand(m_pCurrentButtonData, cmd)) return false;
    MacroChanged();
    return true;
}

void CJyDocument::MacroChanged()
{
    UpdateViews(HINT_MACRO);
    SetModifiedFlag(true);
}

void CJyDocument::ToggleZonePowerOffKey(CJyPZone& zone, int keypadType)
{
    CButtonData* cur = m_pCurrentButtonData;
    if (!cur) return;
    const int key = cur->m_nKey;
    if (cur->IsPriorityOff()) {
        AfxMessageBox("The Zone Power Off Key must have Priority set to 'ON'. This change has been made.", MB_OK);
        cur->SetPriorityOff(false);
    }
    // A key cannot both mute and switch off the zone, so the mute assignment gives way.
    if (zone.GetMuteKey(keypadType) == key) zone.SetMuteKey(keypadType, -1);
    // Works as a toggle: with key 7 current, a power-off key of 7 becomes -1 and any other value
    // becomes 7.
    zone.SetPowerOffKey(keypadType, zone.GetPowerOffKey(keypadType) == key ? -1 : key);
    // Runs before SetModifiedFlag, so that whatever it removes falls into the same undo step as
    // the new key assignment.
    RemoveOrphanButtons();
    UpdateViews(HINT_CURRENT);
    SetModifiedFlag(true);
}

bool CJyDocument::SetCurrentTier(int tier)
{
    if (tier != m_nCurrentTier) {
        m_nCurrentTier = tier;
        if (CButtonData* r = m_pCurrentButtonData) {
            // Copy the parts first: selecting may replace the record.
            int zone = r->m_nZone, source = r->m_nSource, key = r->m_nKey;
            SelectButtonData(zone, source, tier, key);
        }
    }
    // The views are refreshed even when the tier is unchanged. Switching tiers takes no checkpoint
    // and does not mark the project modified.
    CUpdateHint hint(HINT_CURRENT);
    UpdateAllViews(nullptr, 0, &hint);
    return true;
}

SetupPage* CJyDocument::FindSetupPage(const CRuntimeClass* pageClass) const
{
    // Pages live inside host views, so views of other kinds are passed over. The result is null
    // while no host has the page.
    for (CView* v : GetViews())
        if (auto* host = dynamic_cast<SetupPageHost*>(v))
            if (SetupPage* p = host->FindPage(pageClass)) return p;
    return nullptr;
}

void CJyDocument::LoadModelToolBar()
{
    static const struct { const char* model; unsigned toolbar; } kToolBars[] = {
        {"JYC-1.0", 79}, {"QRV-66", 84}, {"QRV-88", 85}, {"QRV-64", 83}, {"PV-2.0", 76}, {"KDA-1.0 (ZI-DE232)", 81},
    };
    // A model that is not in the table keeps the toolbar already showing. The model name must be
    // set before this is called.
    for (const auto& t : kToolBars)
        if (m_strModelName == t.model) {
            DocHost::Shell().LoadToolBar(t.toolbar);
            return;
        }
}

bool CJyDocument::PromptForProjectFile(std::string& name, unsigned titleId, bool open, CDocTemplate* tmpl)
{
    FileDialogRequest req;
    req.open = open;
    req.title = SaveDialogTitle(titleId);
    req.initialDir = g_strProjectsDir;
    req.fileName = name;
    req.overwritePrompt = !open;
    req.mustExist = open;
    // The local ext is not used afterwards, but passing it makes AppendFilterSuffix fill in the
    // request's default extension as well.
    std::string filter, ext;
    AppendFilterSuffix(filter, req, tmpl, &ext);
    if (!Services::FileDialog().Run(req)) return false;
    name = req.fileName;
    return true;
}
