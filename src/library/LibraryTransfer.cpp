/*
 * Carries command codes between the open command library and the outside world: Pronto hex text
 * through a prompt or the clipboard, palette files, and whole library files. The Run functions
 * talk to the user and hand over to a worker function that does the reading and writing and shows
 * its own errors. Library export and import share CopyRows, which takes a list of source rows,
 * adds them to a second pair of record sets and fetches the commands of a model when it comes to
 * it. Export fills a work file and replaces the target at the end, while import writes straight
 * into g_libraryDb and keeps what was stored before an error. Commands are matched by model, type
 * and name, so repeating a transfer updates rows instead of doubling them.
 */
#include "library/LibraryTransfer.h"

#include "commands/CJyCmd46.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryPassword.h"
#include "platform/archive/CMemFile.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/FileDialogFolders.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char kProntoRefused[] = "The Pronto Hex Code is either invalid or it is of a type not recognized.";
const char kProntoExportFailed[] = "An error occurred while trying to export the command.";
const char kLibraryFilter[] = "Jy Library File (*.lib)|*.lib||";
// A library file read whole for its final write; larger ones are refused with the reason.
constexpr size_t kMaxExportBytes = size_t(1) << 30;
// Where library files were last chosen, for their export and import alike.
const char kLibraryFileFolder[] = "Library File Folder";

// The error code form keeps fs::remove from throwing, and the code is ignored: a file that is not
// there is the normal case before an export, and cleanup after a failure must not raise a second
// error.
void Remove(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// Written over, the library or its backup would cost the user's commands:
// refused with the reason.
bool RefusedAsExportTarget(const std::string& path)
{
    // True means refused with the message already shown, so callers just stop. RunExport asks this
    // while the dialog is open, and ExportToLibraryFile asks again for callers that come to it
    // directly.
    if (!IsLibraryFileOrBackup(path)) return false;
    AfxMessageBox(Format("'%s' is the Command Library the program has open (the library, its work copy or its "
                         "backup) and cannot be the target of an export: the export would write into the "
                         "library it reads, and what it replaced would be lost.\n\nPlease choose another file.",
                         path.c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// An add operation already showed why it failed; this only unwinds.
struct AlreadyReported {};

// The command of a model with that type and name is edited, else added.
// False when the query failed (the command is skipped).
bool UpsertCommand(CCmdSet& dst, int32_t bcmid, const CmdRow& v)
{
    // The count has three cases: negative is a failed query, zero adds a row, and more edits the
    // match. Two commands with the same type and name in one source therefore end as one row,
    // holding the values of the later one.
    int n = dst.QueryMatch(bcmid, v.type, v.name);
    if (n < 0) return false;
    if (n == 0) dst.AddNew();
    else dst.Edit();
    dst.SetRow(bcmid, v);
    dst.Update();
    return true;
}

// A plain copy of one source row, so that CopyRows works from values and does not depend on where
// a record set stands.
struct BcmRow {
    int32_t id;
    uint8_t type;
    std::string brand, component, model;
};

// Runs the query again with the filter and sort the caller has put on the set, so both must be set
// before the call. The order of the result is the order in which CopyRows adds the rows.
std::vector<BcmRow> CollectRows(CBCMSet& set)
{
    std::vector<BcmRow> rows;
    set.Requery();
    for (; !set.IsEOF(); set.MoveNext())
        rows.push_back({set.m_BCMID, set.m_RecordType, set.m_Brand, set.m_Component, set.m_Model});
    return rows;
}

// Replaces the filter of the set, which stays on this model afterwards. The rows are gathered
// before the caller writes the first of them.
std::vector<CmdRow> CommandsOf(CCmdSet& set, int32_t bcmid)
{
    std::vector<CmdRow> out;
    set.m_filter.Clear();
    set.m_filter.Eq("BCMID", bcmid);
    set.Requery();
    for (; !set.IsEOF(); set.MoveNext()) out.push_back(set.Row());
    return out;
}

// Copies brand, component and model rows with their commands from one
// database to another (export and import alike). Rows of other types are
// passed over. Throws AlreadyReported when an add operation failed.
void CopyRows(const std::vector<BcmRow>& rows, CCmdSet& srcCmd, CBCMSet& dstBcm, CCmdSet& dstCmd, bool check,
              int& refused)
{
    for (const BcmRow& row : rows) {
        switch (row.type) {
        case BCM_BRAND:
            if (!dstBcm.AddBrand(row.brand)) throw AlreadyReported{};
            break;
        case BCM_COMPONENT:
            if (!dstBcm.AddComponent(row.brand, row.component)) throw AlreadyReported{};
            break;
        case BCM_MODEL: {
            // The model usually has another id in the destination. If the source row has id 12 and
            // AddModel answers 57, the commands are read by 12 and stored under 57; mixing the two
            // would hang them under a foreign model.
            const int id = dstBcm.AddModel(row.brand, row.component, row.model);
            if (id < 0) throw AlreadyReported{};
            for (const CmdRow& v : CommandsOf(srcCmd, row.id)) {
                // Import sets `check`, so bytes from a foreign file that build no command are
                // counted and left out while the rest of the model goes on. Export leaves it off
                // and copies the library's own bytes as they stand.
                if (check && !AcceptCommandData(v.flags, v.data)) {
                    ++refused;
                    continue;
                }
                if (!UpsertCommand(dstCmd, id, v)) ++refused;
            }
            break;
        }
        default: break;
        }
    }
}

std::string ShowMessageFor(ExportScope scope)
{
    const char* what = scope == ExportScope::model ? "Model" : scope == ExportScope::component ? "Componet" : "Brand";
    return Format("This action will export the entire %s to an Jy Library file.\n\n\tIf a new file is chosen it will "
                  "be created and filled with the export data.\n\n\tIf an existing Jy Library file is chosen the "
                  "export data will be merged with the existing data within the file.\n\t *** NOTE: Duplicate "
                  "commands within the file will be updated with the export data. ***",
                  what);
}

// Null covers a row that is gone, bytes that build no command, and a command of another class. The
// set is the caller's and is left on the row found.
std::unique_ptr<CJyCmd46> IrCommandOf(int32_t cmdId, CCmdSet& set)
{
    if (!set.OpenSet() || !set.FindByCmdID(cmdId)) return nullptr;
    std::unique_ptr<CJyCommand> cmd = CJyCommand::CreateFromBytes(set.m_Data);
    if (auto* ir = dynamic_cast<CJyCmd46*>(cmd.get())) {
        // Ownership passes from the base pointer to the derived one; without the release both
        // would delete the same object. When the cast fails, `cmd` still owns the command and
        // frees it.
        cmd.release();
        return std::unique_ptr<CJyCmd46>(ir);
    }
    return nullptr;
}
} // namespace

bool AcceptCommandData(uint8_t cmdFlags, const Bytes& data)
{
    if (data.empty()) return !(cmdFlags & CMD_COMPLETE);
    // The command is built just as a test and destroyed at once; the caller stores the original
    // bytes.
    return CJyCommand::CreateFromBytes(data) != nullptr;
}

// ---------------------------------------------------------------- Pronto hex

bool ImportProntoHexIntoCommand(int32_t cmdId, const std::string& text)
{
    // The text is converted before the row is looked up, so a refused text leaves the stored code
    // as it was.
    CJyCmd46 ir;
    if (!ir.ImportProntoHex(text)) {
        AfxMessageBox(kProntoRefused, MB_OK);
        return false;
    }
    CCmdSet set(&g_libraryDb);
    if (!set.OpenSet() || !set.FindByCmdID(cmdId)) return false;
    try {
        set.Edit();
        ir.Encode(set.m_Data);
        // Assigned, not or-ed: other flags the row had are dropped along with the old code.
        set.m_CmdFlags = CMD_COMPLETE;
        set.Update();
        return true;
    } catch (const CDbException& e) {
        // Ends the edit begun above, so the half-changed fields are not left pending in the set.
        set.CancelUpdate();
        ReportDbError(e);
        return false;
    }
}

bool RunImportProntoHex(int32_t cmdId)
{
    std::string text;
    if (!Services::Dialogs().Prompt("Import Pronto Hex Code", "Enter/Paste Pronto Hex Code:", text)) return false;
    return ImportProntoHexIntoCommand(cmdId, text);
}

bool ExportProntoHexOfCommand(int32_t cmdId)
{
    CCmdSet set(&g_libraryDb);
    std::unique_ptr<CJyCmd46> ir = IrCommandOf(cmdId, set);
    const std::string text = ir ? ir->ExportProntoHex() : std::string();
    // A missing row, a command that is not IR and a code with no Pronto form all arrive here as
    // empty text and share one message. The clipboard keeps its former content in these cases.
    if (text.empty()) {
        AfxMessageBox(kProntoExportFailed, MB_OK);
        return false;
    }
    Services::Clipboard().SetText(text);
    return true;
}

// ---------------------------------------------------------------- palette files

std::string ReadPaletteField(const uint8_t* field)
{
    // Counts back from the end over blanks and zero bytes: "TV" followed by 18 blanks gives "TV",
    // and a field of nothing but blanks gives an empty string. Leading and inner blanks stay. The
    // field need not end in a zero byte, so the length is passed on explicitly.
    size_t n = kPaletteFieldSize;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

std::vector<std::unique_ptr<CJyCmd46>> ReadPaletteCodes(const Bytes& file)
{
    std::vector<std::unique_ptr<CJyCmd46>> out;
    if (file.size() < 2) return out;
    // The count is stored low byte first: the bytes 3 and 1 mean 3 + 256 = 259 records. It is a
    // claim of the file and is limited below by the file's real size. With a count of 5 in a file
    // of 400 bytes, 400 / 165 = 2 records are read.
    const size_t count = file[0] | file[1] << 8;
    // Records beyond the end of the file are short reads: they end the loop.
    const size_t whole = file.size() / kPaletteRecordSize;
    for (size_t i = 0; i < count && i < whole; ++i) {
        const uint8_t* rec = file.data() + i * kPaletteRecordSize;
        auto cmd = std::make_unique<CJyCmd46>();
        cmd->m_strBrand = ReadPaletteField(rec + 2);
        cmd->m_strComponent = ReadPaletteField(rec + 22);
        cmd->m_strName = ReadPaletteField(rec + 42);
        // Offset 64 plus 101 bytes ends exactly at 165, the record size, so the slice stays inside
        // a record that `whole` has admitted.
        const Bytes ir(rec + kPaletteIrOffset, rec + kPaletteIrOffset + kPaletteIrSize);
        if (cmd->ImportPaletteCode(ir)) out.push_back(std::move(cmd));
    }
    return out;
}

bool ImportPaletteFile(const std::string& path, const ImportInfoPrompt& prompt)
{
    // 65535 records at most: the count is 16 bits. Only a regular file is
    // read: a pipe would block the read, a device feed it without end.
    constexpr size_t kMaxFile = 65535 * kPaletteRecordSize + 2;
    Bytes file;
    try {
        file = ReadFileHead(path, kMaxFile);
    } catch (const CFileException& e) {
        // Of the read errors, badFormat alone is explained to the user; the others just answer
        // false.
        if (e.m_cause == CFileException::badFormat) AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    std::vector<std::unique_ptr<CJyCmd46>> codes = ReadPaletteCodes(file);
    if (codes.empty()) return false;

    ImportInfo info;
    info.title = fs::path(path).filename().string();
    // The first code proposes brand and component for the whole file. The model is left empty for
    // the prompt to fill, and all codes go under that one model whatever their own records say.
    info.brand = codes.front()->m_strBrand;
    info.component = codes.front()->m_strComponent;
    // From here on the answer is true even on Cancel or a database error: it says that the file
    // held codes, not that they were stored.
    if (!prompt || !prompt(info)) return true;

    CBCMSet bcm(&g_libraryDb);
    CCmdSet cmd(&g_libraryDb);
    if (!bcm.OpenSet() || !cmd.OpenSet()) return true;
    // Made ahead of the transaction, which covers the commands alone. AddModel answers a negative
    // id on failure.
    const int id = bcm.AddModel(info.brand, info.component, info.model);
    if (id < 0) return true;
    try {
        CDbTransaction t(g_libraryDb);
        for (const auto& code : codes) {
            CmdRow v;
            v.name = code->m_strName;
            // The type is part of the match in UpsertCommand, so a palette code replaces a command
            // of this type with its name and leaves one of another type alone.
            v.type = 'F';
            v.flags = CMD_COMPLETE;
            code->Encode(v.data);
            if (AcceptCommandData(v.flags, v.data)) UpsertCommand(cmd, id, v);
        }
        t.Commit();
    } catch (const CDbException& e) {
        ReportDbError(e);
    }
    return true;
}

bool RunImportPaletteFiles(const std::vector<std::string>& paths, const ImportInfoPrompt& prompt)
{
    if (paths.empty()) return false;
    if (AfxMessageBox("Commands that already exist with the same name will be overwritten!\n\nSpecifying a unique "
                      "model name will avoid this condition!\n\nDo you still want to continue?",
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The overwrite question was asked once for all files. The result of each import is not looked
    // at, so an unreadable file or a cancelled prompt does not stop the rest, and the bar moves on
    // for it too.
    CProgressScope progress(static_cast<int>(paths.size()), "Import File(s)", "Importing File(s)...");
    for (const std::string& p : paths) {
        ImportPaletteFile(p, prompt);
        progress.Step();
    }
    return true;
}

// ---------------------------------------------------------------- library files

bool CompactLibraryFile(const std::string& path)
{
    // The compacted copy is made beside the file, never in a shared folder,
    // and renamed over it: no other user can see or swap it on the way.
    std::string target;
    bool ok = false;
    try {
        // `target` stays empty until the work file exists, which tells the cleanup below whether
        // there is something to remove.
        target = MakeWorkFile(path, "compact");
        CDatabase::Compact(path, target, GetLibraryPassword());
        std::error_code ec;
        // The rename is the step that changes the file. Until it succeeds the old content stands,
        // and after a failure the copy is removed.
        fs::rename(target, path, ec);
        if (ec) throw CDbException(10, CDbException::ioError, "'" + path + "' could not be written: " + ec.message());
        ok = true;
    } catch (const CDbException& e) {
        ReportDbError(e);
    }
    if (!ok && !target.empty()) Remove(target);
    return ok;
}

bool ExportToLibraryFile(CDatabase& library, ExportScope scope, const std::string& brand,
                         const std::string& component, int32_t modelId, const std::string& path)
{
    if (RefusedAsExportTarget(path)) return false;
    const std::string password = GetLibraryPassword();
    // The export is built beside the target and renamed over it at the end,
    // so that a failed export leaves the previous file, or none.
    const std::string work = path + ".export";
    // A work file left by an interrupted run would otherwise be in the way of the new one.
    Remove(work);
    try {
        std::error_code ec;
        // With the error code, equivalent answers false instead of throwing when the target does
        // not exist yet, so a new file passes.
        if (library.IsOpen() && fs::equivalent(path, library.GetName(), ec))
            throw CDbException(5, CDbException::inUse, "'" + path + "' is in use.");
        if (fs::exists(path, ec)) {
            ConvertJetLibraryInPlace(path, password);
            {
                // Refuses a file another program holds, or one that is no library.
                CDatabase check;
                check.Open(path, password, CDatabase::exclusive);
                CBCMSet probe(&check);
                probe.m_filter.Eq("BCMID", 0);
                probe.Open();
            }
            if (!CopyFileSafely(path, work))
                throw CDbException(10, CDbException::ioError, "'" + path + "' could not be read.");
        } else {
            CreateLibraryDatabase(work, password, false);
        }
        {
            // This block destroys the transaction, the sets and then the database, in that order,
            // before the work file is compacted and read back by its path.
            CDatabase file;
            file.Open(work, password, CDatabase::exclusive);
            CBCMSet srcBcm(&library), dstBcm(&file);
            CCmdSet srcCmd(&library), dstCmd(&file);
            switch (scope) {
            // Only the model row itself is selected here, with no brand or component row; AddModel
            // receives both names from it. An id that belongs to a row of another type selects
            // nothing.
            case ExportScope::model: srcBcm.m_filter.Eq("BCMID", modelId).Eq("RecordType", BCM_MODEL); break;
            case ExportScope::component:
                srcBcm.m_filter.Eq("Brand", ToUpper(brand)).Eq("Component", ToUpper(component));
                srcBcm.m_filter.Ge("RecordType", BCM_COMPONENT).Le("RecordType", BCM_MODEL);
                break;
            case ExportScope::brand:
                srcBcm.m_filter.Eq("Brand", ToUpper(brand));
                srcBcm.m_filter.Ge("RecordType", BCM_BRAND).Le("RecordType", BCM_MODEL);
                break;
            }
            // Sorting by type first brings component rows ahead of the models that belong under
            // them.
            srcBcm.m_strSort = "RecordType, BCMID";
            srcBcm.Open();
            // A narrow filter just to open the set; CommandsOf puts the id of a model in its place
            // before reading.
            srcCmd.m_filter.Eq("CmdID", 0);
            srcCmd.Open();
            dstBcm.Open();
            dstCmd.Open();
            int refused = 0;
            CDbTransaction t(file);
            CopyRows(CollectRows(srcBcm), srcCmd, dstBcm, dstCmd, false, refused);
            t.Commit();
        }
        // The result is not needed: if compacting fails, the work file is still the complete
        // export and goes out at its larger size.
        CompactLibraryFile(work);
        // The user's file goes out as every user file does: a new one with the
        // user's own mode, one it replaces keeping its group and mode.
        WriteFileAtomically(path, ReadWholeFile(work, kMaxExportBytes));
        Remove(work);
        return true;
    } catch (const CDbException& e) {
        ReportDbError(e);
    } catch (const CFileException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
    } catch (const AlreadyReported&) {
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    // The failures caught above meet here. The target is written in the last step before success,
    // so dropping the work file is all the cleanup there is.
    Remove(work);
    return false;
}

bool RunExport(ExportScope scope, const std::string& brand, const std::string& component, int32_t modelId)
{
    AfxMessageBox(ShowMessageFor(scope), MB_OK | MB_ICONINFORMATION);
    FileDialogRequest req;
    req.open = false;
    req.filter = kLibraryFilter;
    req.defaultExt = "lib";
    req.initialDir = LastDialogFolder(kLibraryFileFolder);
    // The library itself is refused while the dialog is open, so the user chooses again.
    req.onOk = [](const std::string& path) { return !RefusedAsExportTarget(path); };
    if (!Services::FileDialog().Run(req) || req.fileName.empty()) return false;
    // Remembered before the export runs, so the folder is kept even if the export fails.
    RememberDialogFolder(kLibraryFileFolder, req.fileName);
    CWaitCursor wait;
    return ExportToLibraryFile(g_libraryDb, scope, brand, component, modelId, req.fileName);
}

bool ImportLibraryFile(const std::string& path, int* refusedOut)
{
    int refused = 0;
    bool ok = false;
    try {
        CDatabase file;
        // Opened read-only, so an import leaves the source file unchanged.
        OpenLibraryDatabase(file, path, GetLibraryPassword(), CDatabase::exclusive | CDatabase::readOnly);
        CBCMSet srcBcm(&file), dstBcm(&g_libraryDb);
        CCmdSet srcCmd(&file), dstCmd(&g_libraryDb);
        srcBcm.m_strSort = "BCMID";
        srcBcm.Open();
        srcCmd.m_filter.Eq("CmdID", 0);
        srcCmd.Open();
        dstBcm.Open();
        dstCmd.Open();
        // The row list is complete before the first write, so an error in reading it leaves the
        // library untouched. Commands are still read model by model during the copy.
        const std::vector<BcmRow> rows = CollectRows(srcBcm);
        // What was written before an error stays in the library.
        WriteKeepingPartial(g_libraryDb, [&] {
            CopyRows(rows, srcCmd, dstBcm, dstCmd, true, refused);
            ok = true;
        });
    } catch (const CDbException& e) {
        ReportDbError(e);
    } catch (const AlreadyReported&) {
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    // Handed out after a failure too; it then counts what was left out up to that point.
    if (refusedOut) *refusedOut = refused;
    return ok;
}

bool RunImportLibrary()
{
    if (AfxMessageBox("This action will import data from an Jy Library file.\n\n*** NOTE: Duplicate commands within "
                      "the current library will be updated with the imported data. ***",
                      MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return false;
    FileDialogRequest req;
    req.open = true;
    req.filter = kLibraryFilter;
    req.defaultExt = "lib";
    req.mustExist = true;
    req.initialDir = LastDialogFolder(kLibraryFileFolder);
    if (!Services::FileDialog().Run(req) || req.fileName.empty()) return false;
    RememberDialogFolder(kLibraryFileFolder, req.fileName);
    int refused = 0;
    CWaitCursor wait;
    const bool ok = ImportLibraryFile(req.fileName, &refused);
    wait.Restore();
    // Shown whether or not the import finished, since the commands counted here were passed over
    // without a message of their own.
    if (refused > 0)
        AfxMessageBox(Format("%d command(s) of the Library file could not be read and were left out.", refused));
    return ok;
}
