/*
 * Merges the library files of the "Library Merge" folder into the open library, one after another.
 * CommandLibraryMerge gathers the files, MergeLibraryFile asks the user and opens each, and
 * MergeCommands carries the commands over and counts what became of them. That count decides the
 * file's fate: only a file merged with nothing skipped is reported as done, and only then is it
 * deleted.
 */
#include "library/LibraryMerge.h"

#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryPassword.h"
#include "library/LibraryTransfer.h"
#include "model/AppGlobals.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// An empty setting stays empty, so paths built on it are relative rather than starting at "/".
std::string LibraryFolder()
{
    std::string dir = g_strLibraryDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool IsLibFile(const fs::path& p)
{
    return EqualsNoCase(p.extension().string(), ".lib");
}
} // namespace

// Models are matched by brand, component and model name, since a BCMID of one library means
// nothing in another. Commands are then matched by type and name within the destination model.
MergeResult MergeCommands(CCmdSet& srcCmd, CBCMSet& srcBcm, CCmdSet& dstCmd, CBCMSet& dstBcm)
{
    MergeResult r;
    // Both dates are read before the target's is overwritten; the replace rule below needs the old
    // one.
    const int srcDate = srcBcm.GetLibraryDate();
    const int dstDate = dstBcm.GetLibraryDate();
    dstBcm.SetLibraryDate(srcDate);

    srcCmd.m_filter.Clear();
    srcCmd.m_filter.Ne("CmdType", 'E');
    // Sorting brings a model's commands together, so its destination is looked up once per model.
    srcCmd.m_strSort = "BCMID";
    const int count = srcCmd.Query(true);
    if (count <= 0) {
        // A failed query counts as one skipped command, which makes MergeLibraryFile keep the
        // file; with 0 skipped it would be deleted unread.
        if (count < 0) ++r.skipped;
        return r;
    }
    // The commands are read first: the brand set's queries must not move them.
    struct Src {
        int32_t bcmid;
        CmdRow row;
    };
    std::vector<Src> commands;
    commands.reserve(static_cast<size_t>(count));
    for (; !srcCmd.IsEOF(); srcCmd.MoveNext()) commands.push_back({srcCmd.m_BCMID, srcCmd.Row()});

    CProgressScope progress(50, "Merge Commands", "Merging Commands...");
    int32_t previous = 0;
    int destination = -1;
    bool first = true;
    for (size_t i = 0; i < commands.size(); ++i) {
        const int32_t bcmid = commands[i].bcmid;
        const CmdRow& c = commands[i].row;
        progress.SetProgress(static_cast<int>(i + 1), static_cast<int>(commands.size()));
        // `first` is needed because a BCMID of 0 would equal the initial `previous` and miss its
        // look-up.
        if (first || bcmid != previous) {
            first = false;
            previous = bcmid;
            std::string brand, component, model;
            // A destination of -1 holds until the next model, so all commands of a model that
            // could not be placed are skipped.
            destination = srcBcm.FindByID(bcmid, brand, component, model)
                              ? dstBcm.AddModel(brand, component, model)
                              : -1;
        }
        if (destination < 0 || !AcceptCommandData(c.flags, c.data)) {
            ++r.skipped;
            continue;
        }
        const int found = dstCmd.QueryMatch(destination, c.type, c.name);
        if (found < 0) {
            ++r.skipped;
            continue;
        }
        try {
            // A command not yet there is added. An existing one is replaced only if both sides
            // carry CMD_DISTRIBUTED and the source is at least as new: dates 20 and 20 replace, 19
            // against 20 keeps the target's.
            if (found == 0) {
                dstCmd.AddNew();
                dstCmd.SetRow(destination, c);
                dstCmd.Update();
                ++r.added;
            } else if ((c.flags & CMD_DISTRIBUTED) && (dstCmd.m_CmdFlags & CMD_DISTRIBUTED) && srcDate >= dstDate) {
                dstCmd.Edit();
                dstCmd.m_CmdFlags = c.flags;
                dstCmd.m_KeyCode = c.keyCode;
                dstCmd.m_Data = c.data;
                dstCmd.Update();
                ++r.replaced;
            } else {
                ++r.kept;
            }
        } catch (const CDbException& e) {
            // Drops the pending add or edit so the set can serve the next command; one failure
            // does not stop the merge.
            dstCmd.CancelUpdate();
            ReportDbError(e);
            ++r.skipped;
        }
    }
    return r;
}

// True tells the caller to delete the file, so a refusal, an error or a single skipped command
// answers false.
bool MergeLibraryFile(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    if (AfxMessageBox(Format("Do you want to merge the Library file '%s' with the current Library?\n\n(Note: After "
                             "the Merge, '%s' will be deleted!)",
                             name.c_str(), name.c_str()),
                      MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return false;
    try {
        CDatabase file;
        OpenLibraryDatabase(file, path, GetLibraryPassword(), CDatabase::exclusive | CDatabase::readOnly);
        // Declared after `file`, so the source sets are destroyed before the database they read.
        CBCMSet srcBcm(&file), dstBcm(&g_libraryDb);
        CCmdSet srcCmd(&file), dstCmd(&g_libraryDb);
        srcBcm.Open();
        srcCmd.Open();
        dstBcm.Open();
        dstCmd.Open();
        MergeResult r;
        // What was merged before an error stays; a later run finds those commands by name instead
        // of adding them twice.
        WriteKeepingPartial(g_libraryDb, [&] { r = MergeCommands(srcCmd, srcBcm, dstCmd, dstBcm); });
        if (r.skipped > 0) {
            AfxMessageBox(Format("%d command(s) of the Library file '%s' could not be merged.\n\nThe file is kept.",
                                 r.skipped, name.c_str()));
            return false;
        }
        return true;
    } catch (const CDbException& e) {
        ReportDbError(e);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

void CommandLibraryMerge()
{
    if (g_nIrDatabase == 1) return;
    const std::string folder = LibraryFolder() + "Library Merge/";
    const fs::path library = fs::path(LibraryFolder() + g_strLibraryFile);
    // The whole list is gathered first, so deleting merged files does not disturb the directory
    // walk.
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !IsLibFile(it->path())) continue;
        // Leaves out the open library itself, even when reached through a link: it would be merged
        // into itself and then deleted.
        if (fs::equivalent(it->path(), library, ec)) continue;
        files.push_back(it->path().string());
    }
    // Directory order is unspecified, and a later file may replace what an earlier one brought;
    // sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        AfxMessageBox("No Library files were found to merge!");
        return;
    }
    int merged = 0;
    {
        // One step more than there are files, for the Step taken before the first: 3 files make 4
        // steps.
        CProgressScope progress(static_cast<int>(files.size()) + 1, "Merge Libraries", "Merging Libraries...");
        progress.Step();
        for (const std::string& f : files) {
            if (MergeLibraryFile(f)) {
                if (!fs::remove(f, ec) || ec) {
                    const int err = ec ? ec.value() : errno;
                    Services::Message().Show(Format("%s failed with error %d: %s",
                                         Format("Deletion of the file '%s'", f.c_str()).c_str(), err,
                                         std::strerror(err)),
                                  MB_OK, "Error");
                }
                // Counted even when the deletion failed, since the commands are already in the
                // library.
                ++merged;
            }
            progress.Step();
        }
        // Said over the finished bar; the window closes once it is read.
        AfxMessageBox(Format("%d out of %d Library files were successfully merged.", merged,
                             static_cast<int>(files.size())));
    }
}
