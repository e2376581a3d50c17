/*
 * Brings IR commands from LIRC remote definitions and CSV code lists into the command library, and
 * writes a library model back out as a raw LIRC remote. An import is first built in memory: the
 * chosen paths become a list of files, and each file becomes models of encoded commands in one
 * IrImportPlan, which also gathers refusals, warnings and the running totals that bound the
 * import. The database is touched only after the user has confirmed the names and the summary, and
 * then in one transaction. The models must be named before they are written, since the written
 * rows are found again by name. The export reads the commands of one model, settles on one carrier
 * for them and saves the text through a file dialog.
 */
#include "library/IrFileTransfer.h"

#include "commands/CJyCmd46.h"
#include "commands/IrCodeList.h"
#include "commands/LircRemote.h"
#include "library/CBCMSet.h"
#include "library/CCmdSet.h"
#include "library/CommandLibrary.h"
#include "library/LibraryComponentType.h"
#include "library/LibraryDatabase.h"
#include "library/LibraryRecordEdits.h"
#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/services/CProgressDlg.h"
#include "platform/services/FileDialogFolders.h"
#include "platform/services/Services.h"
#include "platform/settings/Profile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

constexpr size_t kSummaryLines = 25;
// A proposed maker is cut to this length, and a name with an added number is kept within it,
// number included.
constexpr size_t kMaxName = 30;

std::string FileTitle(const std::string& path) { return fs::path(path).filename().string(); }

// "1 remote", "2,000 remotes".
std::string Counted(size_t n, const char* one, const char* many)
{
    return IrCodes::Grouped(n) + " " + (n == 1 ? one : many);
}

// "POWER", "POWER and MUTE", "POWER, MUTE and 3 more".
std::string Names(const std::vector<std::string>& names)
{
    // A single name is not hidden behind "and 1 more": six names are shown in full, seven become
    // five "and 2 more".
    constexpr size_t kShown = 5;
    std::string t;
    const size_t shown = std::min(names.size(), names.size() > kShown + 1 ? kShown : names.size());
    for (size_t i = 0; i < shown; ++i) {
        // The word "and" goes before the last name only when all names are shown; otherwise the
        // tail with the count brings its own.
        if (i > 0) t += i + 1 == shown && shown == names.size() ? " and " : ", ";
        t += names[i];
    }
    if (shown < names.size()) t += " and " + IrCodes::Grouped(names.size() - shown) + " more";
    return t;
}

const char kSettings[] = "Settings";
const char kLastCodeListFolder[] = "IR Code List Folder";
const char kLircExportFolder[] = "LIRC Export Folder";

// Decides which files of a searched folder are read; files picked one by one do not pass through
// here. For LIRC, "lircd.conf.tv" and "tv.lircd.conf" are taken but "tv.conf" is not, although the
// dialog offers it. The length tests refuse a file that is named by the bare ending alone, such as
// ".csv".
bool TakenFromFolder(IrFileKind kind, const std::string& name)
{
    if (kind == IrFileKind::codeList) {
        return name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".csv");
    }
    const std::string lower = ToLower(name);
    return lower.rfind("lircd.conf", 0) == 0 ||
           (lower.size() > 11 && lower.compare(lower.size() - 11, 11, ".lircd.conf") == 0);
}

// Library names of at most 30 characters, each unlike the others: a name
// taken already gets "_2", "_3" ... Each cut of a name and width of number
// remembers the next number to try, so a thousand alike names cost a
// thousand steps, not a million.
class UniqueNames {
public:
    // Returns the cleaned name, or the fallback when cleaning leaves nothing, and records it as
    // taken. A second "POWER" becomes "POWER_2", and a command really named "POWER_2" that comes
    // later finds its name taken and becomes "POWER_2_2".
    std::string Take(const std::string& wanted, const char* fallback)
    {
        std::string base = CleanName(wanted);
        if (base.empty()) base = fallback;
        if (m_taken.insert(base).second) return base;
        int64_t first = 2, end = 10;
        // The width counts the underscore and the digits: width 2 covers _2 to _9 behind at most
        // 28 characters, width 3 covers _10 to _99 behind at most 27. The stem is cut by exactly
        // that width, so the result stays within 30.
        for (size_t width = 2; width < kMaxName; ++width, first = end, end *= 10) {
            const std::string stem = base.substr(0, kMaxName - width);
            // A short base gives the same stem at each width, so the width is part of the key. The
            // zero byte keeps the stem apart from it. A new entry starts at 0 and is raised to the
            // first number of its width.
            int64_t& next = m_next[stem + '\0' + char('0' + width)];
            if (next < first) next = first;
            while (next < end) {
                std::string name = stem + "_" + std::to_string(next++);
                // The number may already belong to a name that was wanted as it stands, so the
                // insert decides and the loop goes on to the next number.
                if (m_taken.insert(name).second) return name;
            }
        }
        return base;   // not reached: the names of one import are far fewer
    }

private:
    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, int64_t> m_next;
};

bool EscapePressed() { return Services::Input().EscapePressed(); }

// Refusals kept for the summary; more are only counted.
void Refuse(IrImportPlan& plan, std::string why)
{
    if (plan.refused.size() < kMaxIrImportRefusals) plan.refused.push_back(std::move(why));
    else ++plan.moreRefused;
}

// Whether the model fits the import's bounds; else the plan is full from it on.
bool Fits(IrImportPlan& plan, const IrImportModel& m, const std::string& what)
{
    // Names count along with the encoded data. Both totals run over the whole plan and grow only
    // when the model is accepted, so a model that does not fit leaves them as they were.
    size_t bytes = 0;
    for (const auto& [name, data] : m.commands) bytes += name.size() + data.size();
    if (plan.counted + m.commands.size() <= kMaxIrImportCommands && plan.bytes + bytes <= kMaxIrImportBytes) {
        plan.counted += m.commands.size();
        plan.bytes += bytes;
        return true;
    }
    // Once this is set, PlanIrImport reads no further file and only counts the rest.
    plan.full = true;
    plan.leftOut = what;
    return false;
}

// Adds the remotes of one file to the plan, each as a model of its own. The work is done in the
// callback that Lirc::Read calls for a remote; what is known only after the whole file, such as
// the brand and the warnings, is filled in afterwards.
void ReadLircFile(const std::string& path, std::string_view text, IrImportPlan& plan)
{
    const std::string title = FileTitle(path);
    size_t remotes = 0, taken = 0;
    // Each remote becomes its model as soon as it is read: one remote's
    // pulses and spaces are held at a time, however many the file has.
    auto take = [&](LircRemote& r) {
        ++plan.sources;
        ++remotes;
        const std::string what = Format("remote %s (%s, line %d)", r.name.empty() ? "?" : r.name.c_str(),
                                        title.c_str(), r.line);
        // Returning true lets the reader go on to the next remote. A refused remote still counts
        // as a source, so the summary can say how many were looked at.
        if (!r.refusal.empty()) {
            Refuse(plan, what + ": " + r.refusal);
            return true;
        }
        IrImportModel m;
        m.name = r.name;
        m.source = what;
        m.file = title;
        // Names need to differ only within one remote. They must differ there, because
        // UpsertIrCommand finds a row by model and command name and a second button of the same
        // name would overwrite the first.
        UniqueNames names;
        std::string why;
        for (LircButton& b : r.buttons) {
            CJyCmd46 ir;
            if (!Lirc::ToCommand(r, b, ir, why)) break;
            Bytes data;
            ir.Encode(data);
            m.commands.emplace_back(names.Take(b.name, "BUTTON"), std::move(data));
            // The timings are dropped as soon as they are encoded, so a large remote is not held
            // in both forms.
            b.once = IrTimes();
            b.repeat = IrTimes();
        }
        // A remote whose code the devices cannot hold is left out whole.
        if (m.commands.size() != r.buttons.size()) {
            Refuse(plan, what + ": " + why);
            return true;
        }
        if (!Fits(plan, m, what)) {
            // A remote that does not fit is left out, not refused, so it is taken out of both
            // counts again. Returning false tells the reader that no more can be taken.
            --plan.sources;
            --remotes;
            return false;
        }
        ++taken;
        plan.models.push_back(std::move(m));
        return true;
    };
    LircReadBudget budget;
    // The budget is what earlier files have not used up. The counter is capped first because the
    // subtraction is unsigned and would wrap to a huge budget if it had passed the limit.
    budget.buttons = kMaxIrImportCommands - std::min(kMaxIrImportCommands, plan.made);
    budget.stop = EscapePressed;
    budget.take = take;
    const LircFile file = Lirc::Read(text, budget);
    plan.made += file.made;
    if (file.stopped) {
        plan.cancelled = true;
        return;
    }
    for (const std::string& w : file.warnings) {
        if (plan.warnings.size() < kMaxIrImportRefusals) plan.warnings.push_back(title + ", " + w);
        else ++plan.moreWarnings;
    }
    plan.moreWarnings += file.moreWarnings;
    // A file whose remotes were left out for lack of room has a count of zero too, but it does
    // hold remotes, so it must not get this message.
    if (remotes == 0 && file.leftOutFromLine == 0)
        Refuse(plan, title + (file.warnings.empty() ? ": holds no remote definition (\"begin remote\")"
                                                    : ": holds no remote definition"));
    // The models of this file are the last ones in the plan. With 5 models in the plan and 2 taken
    // here, the loop starts at index 3 and leaves the makers of earlier files alone.
    for (size_t i = plan.models.size() - taken; i < plan.models.size(); ++i) plan.models[i].maker = file.brand;
    // When the reader itself stopped short, its account of the remaining remotes and commands
    // replaces the text that Fits left for a single remote.
    if (file.leftOutFromLine > 0) {
        plan.full = true;
        plan.remotesLeftOut = file.remotesLeftOut;
        plan.commandsLeftOut = file.buttonsLeftOut;
        plan.leftOut = Format("%s with %s from line %d of %s on",
                              Counted(file.remotesLeftOut, "remote", "remotes").c_str(),
                              Counted(file.buttonsLeftOut, "command", "commands").c_str(), file.leftOutFromLine,
                              title.c_str());
    }
}

// The maker of a code list filed as the public collections file them:
// MAKER/TYPE/DEVICE,SUBDEVICE.csv. Other names name no maker.
std::string CodeListMaker(const std::string& path)
{
    const fs::path p(path);
    const std::string stem = p.stem().string();
    const size_t comma = stem.find(',');
    // Accepts one to six digits with an optional minus sign. "ACME/TV/1,-1.csv" gives ACME, while
    // "1,2,3.csv" fails because its second part still holds a comma.
    auto number = [](std::string_view t) {
        if (!t.empty() && t[0] == '-') t.remove_prefix(1);
        return !t.empty() && t.size() <= 6 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (comma == std::string::npos || !number(std::string_view(stem).substr(0, comma)) ||
        !number(std::string_view(stem).substr(comma + 1)))
        return {};
    const fs::path type = p.parent_path();
    // Both folder levels must be in the path; "1,-1.csv" on its own names no maker.
    if (type.filename().empty() || type.parent_path().filename().empty()) return {};
    return type.parent_path().filename().string();
}

// Turns a whole code list into one model named after the file. A row that cannot be generated is
// refused alone and the others are kept, unlike a LIRC remote, which is left out whole.
void ReadCodeList(const std::string& path, std::string_view text, IrImportPlan& plan)
{
    const IrCodeList list = IrCodes::Read(text, EscapePressed);
    if (list.stopped) {
        plan.cancelled = true;
        return;
    }
    const std::string title = FileTitle(path);
    ++plan.sources;
    for (const std::string& r : list.refusals) Refuse(plan, title + ", " + r);
    plan.moreRefused += list.moreRefused;
    IrImportModel m;
    m.name = fs::path(path).stem().string();
    m.source = title;
    m.file = title;
    m.maker = CodeListMaker(path);
    UniqueNames names;
    for (const IrCodeRow& row : list.rows) {
        CJyCmd46 ir;
        std::string why;
        if (!IrCodes::Generate(row, ir, why)) {
            Refuse(plan, title + ", " + why);
            continue;
        }
        Bytes data;
        ir.Encode(data);
        m.commands.emplace_back(names.Take(row.name, "FUNCTION"), std::move(data));
    }
    if (m.commands.empty()) {
        // Said only when no row and no refusal explains the empty result; otherwise the refusals
        // already tell the user why.
        if (list.rows.empty() && list.refusals.empty()) Refuse(plan, title + ": holds no rows");
        return;
    }
    plan.made += m.commands.size();
    if (Fits(plan, m, title)) {
        plan.models.push_back(std::move(m));
        return;
    }
    // A code list is one model and cannot be split, so it is left out whole and no longer counts
    // as a source.
    --plan.sources;
    plan.remotesLeftOut = 1;
    plan.commandsLeftOut = m.commands.size();
    plan.leftOut = Format("the code list %s with %s", title.c_str(),
                          Counted(m.commands.size(), "command", "commands").c_str());
}

// An operation of the record sets showed its message already; this only unwinds.
struct AddFailed {};
// Esc during the write.
struct WriteStopped {};

// Writes one command under its model, replacing an IR command of the same name or adding a new
// row. Importing the same file into the same model again therefore updates its commands and makes
// no duplicates. A replaced row also loses its key code, which is set to 0.
void UpsertIrCommand(CCmdSet& cmd, int32_t bcmid, const std::string& name, const Bytes& data)
{
    // The record set is reused for each command, so the conditions of the previous one must go
    // first.
    cmd.m_filter.Clear();
    cmd.m_filter.Eq("BCMID", bcmid).Eq("CmdType", uint8_t('F')).Eq("CmdName", name);
    const int n = cmd.Query(false);
    if (n < 0) throw AddFailed{};   // the query showed why
    if (n == 0) cmd.AddNew();
    else cmd.Edit();
    cmd.m_BCMID = bcmid;
    cmd.m_CmdName = name;
    cmd.m_CmdType = 'F';
    cmd.m_KeyCode = 0;
    cmd.m_CmdFlags = CMD_COMPLETE;
    cmd.m_Data = data;
    cmd.Update();
}

// Stands on the component row; 0 when there is none, -1 on a failed query.
int FindComponent(CBCMSet& bcm, const std::string& brand, const std::string& component)
{
    bcm.m_filter.Clear();
    bcm.m_filter.Eq("RecordType", uint8_t(BCM_COMPONENT)).Eq("Brand", brand).Eq("Component", component);
    return bcm.Query(false);
}

void SetComponentType(CBCMSet& bcm, int32_t bcmid, uint8_t type)
{
    // Finding the row moves the record set, so a caller must read what it needs from the current
    // row beforehand. An equal type costs no write.
    if (!bcm.FindByBCMID(bcmid) || bcm.m_ComponentType == type) return;
    bcm.Edit();
    bcm.m_ComponentType = type;
    bcm.Update();
}

} // namespace

size_t IrImportPlan::Commands() const
{
    size_t n = 0;
    for (const IrImportModel& m : models) n += m.commands.size();
    return n;
}

// Replaces each folder in the paths by the matching files below it and keeps other paths as they
// are. A path that does not exist also passes through; it is reported when it is read.
std::vector<std::string> IrImportFiles(IrFileKind kind, const std::vector<std::string>& paths,
                                       std::vector<std::string>& refused)
{
    std::vector<std::string> files;
    for (const std::string& p : paths) {
        std::error_code ec;
        if (!fs::is_directory(p, ec)) {
            files.push_back(p);
            continue;
        }
        std::vector<std::string> found;
        // Links to folders are not followed: a loop would never end.
        fs::recursive_directory_iterator it(p, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            // The limit covers everything gathered so far, including the files of folders searched
            // earlier. Files already found are kept and still read.
            if (files.size() + found.size() >= kMaxIrImportFiles) {
                refused.push_back(Format("%s: more than %s files; the rest is not read", p.c_str(),
                                         IrCodes::Grouped(kMaxIrImportFiles).c_str()));
                break;
            }
            std::error_code fe;
            if (it->is_regular_file(fe) && TakenFromFolder(kind, it->path().filename().string()))
                found.push_back(it->path().string());
        }
        // An error while walking ends the search of this folder, but what was found before it is
        // still used.
        if (ec) refused.push_back(p + ": " + ec.message());
        // A directory walk has no fixed order. Sorting makes the order of the models, the numbers
        // added to alike names and the point where a limit strikes the same on each run.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::string IrImportStartFolder(IrFileKind kind, const std::vector<std::string>& lircFolders)
{
    std::error_code ec;
    if (kind == IrFileKind::lircRemote) {
        // The first folder of the list that exists wins. An empty result means that no start
        // folder is proposed.
        for (const std::string& f : lircFolders)
            if (fs::is_directory(f, ec)) return f;
        return {};
    }
    // The remembered folder may have been removed or unmounted since, so it is checked before use.
    const std::string last = GetProfileString(kSettings, kLastCodeListFolder);
    return !last.empty() && fs::is_directory(last, ec) ? last : std::string();
}

bool ChooseIrFiles(IrFileKind kind, std::vector<std::string>& paths)
{
    const bool lirc = kind == IrFileKind::lircRemote;
    FileDialogRequest req;
    req.open = true;
    req.mustExist = true;
    req.multiple = true;
    req.orFolder = true;
    req.title = lirc ? "Import LIRC Remote" : "Import IR Code List";
    req.filter = lirc ? "LIRC Remote Definitions (lircd.conf* *.lircd.conf *.conf)|lircd.conf* *.lircd.conf *.conf|"
                        "All Files (*)|*||"
                      : "IR Code Lists (*.csv)|*.csv|All Files (*)|*||";
    req.initialDir = IrImportStartFolder(kind);
    if (!Services::FileDialog().Run(req)) return false;
    paths = req.fileNames;
    // Covers a dialog that fills in only the single file name.
    if (paths.empty() && !req.fileName.empty()) paths.push_back(req.fileName);
    if (paths.empty()) return false;
    if (!lirc) {
        std::error_code ec;
        const fs::path first(paths.front());
        // A chosen folder is remembered itself, a chosen file by the folder it lies in.
        WriteProfileString(kSettings, kLastCodeListFolder,
                           fs::is_directory(first, ec) ? first.string() : first.parent_path().string());
    }
    return true;
}

// Reads the files one after another into a plan and writes nothing to the library. A file that
// cannot be read, is too large or exhausts memory becomes a refusal and the next file is tried;
// only Esc ends the loop early.
IrImportPlan PlanIrImport(IrFileKind kind, const std::vector<std::string>& paths)
{
    IrImportPlan plan;
    plan.kind = kind;
    const std::vector<std::string> files = IrImportFiles(kind, paths, plan.refused);
    const size_t maxBytes = kind == IrFileKind::lircRemote ? Lirc::kMaxFileBytes : kMaxCodeListBytes;
    CProgressScope progress(1000, "Import File(s)", "Importing File(s)...");
    size_t done = 0;
    for (const std::string& path : files) {
        // The bytes read bound the time a folder of refused files takes as
        // the codes bound its memory.
        if (!plan.full && plan.read >= kMaxIrImportRead) plan.full = true;
        if (plan.full) {
            // The loop runs on when the plan is full, so that the summary can give the number of
            // files not read.
            ++plan.filesLeftOut;
            continue;
        }
        if (EscapePressed()) {
            plan.cancelled = true;
            break;
        }
        progress.SetText("Reading " + FileTitle(path) + "...");
        uint64_t size = 0;
        try {
            // One byte more than allowed is asked for at most, so a huge file is not loaded just
            // to be refused. The size returned decides.
            const Bytes head = ReadFileHead(path, maxBytes + 1, &size);
            if (size > maxBytes) {
                Refuse(plan, Format("%s: %s bytes, larger than the %zu MB a file of IR codes may have; not read",
                                    FileTitle(path).c_str(), IrCodes::Grouped(size).c_str(), maxBytes >> 20));
            } else {
                plan.read += head.size();
                const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
                if (kind == IrFileKind::lircRemote) ReadLircFile(path, text, plan);
                else ReadCodeList(path, text, plan);
            }
        } catch (const CFileException& e) {
            Refuse(plan, FileTitle(path) + ": " + e.what());
        } catch (const std::bad_alloc&) {
            Refuse(plan, FileTitle(path) + ": " + NoMemoryText(path));
        }
        if (plan.cancelled) break;
        // The files, or the bytes of the bound when they reach it first.
        ++done;
        // The larger of two shares in thousandths is shown. With 2 of 8 files done the files give
        // 250, but if half of the permitted bytes have been read the bar stands at about 500.
        progress.SetProgress(static_cast<int>(std::max(done * 1000 / files.size(), plan.read / (kMaxIrImportRead / 1000))),
                             1000);
    }
    return plan;
}

std::string IrImportSummary(const IrImportPlan& plan)
{
    const bool lirc = plan.kind == IrFileKind::lircRemote;
    const size_t refused = plan.refused.size() + plan.moreRefused;
    std::string t = Counted(plan.Commands(), "command", "commands") + " from " +
                    Counted(size_t(std::max(plan.sources, 0)), lirc ? "remote" : "code list",
                            lirc ? "remotes" : "code lists") +
                    (refused == 0 ? "; none refused." : "; " + IrCodes::Grouped(refused) + " refused:");
    auto list = [&](const std::vector<std::string>& lines, size_t more, const char* what) {
        for (size_t i = 0; i < lines.size() && i < kSummaryLines; ++i) t += "\n    " + lines[i];
        // Lines kept but not shown join those that were only counted: 30 kept and 10 counted give
        // 25 lines and "... and 15 more".
        more += lines.size() > kSummaryLines ? lines.size() - kSummaryLines : 0;
        if (more > 0) t += "\n    ... and " + IrCodes::Grouped(more) + " more" + what;
    };
    list(plan.refused, plan.moreRefused, lirc ? "" : " rows refused");
    if (!plan.warnings.empty()) {
        t += "\n\n" + Counted(plan.warnings.size() + plan.moreWarnings, "line was", "lines were") + " passed over:";
        list(plan.warnings, plan.moreWarnings, "");
    }
    if (plan.full) {
        t += "\n\nOne import reads at most " + IrCodes::Grouped(kMaxIrImportRead >> 20) + " MB of files and takes at most " +
             IrCodes::Grouped(kMaxIrImportCommands) + " commands and " + IrCodes::Grouped(kMaxIrImportBytes >> 20) +
             " MB of codes; left out: ";
        if (!plan.leftOut.empty()) t += plan.leftOut;
        if (plan.filesLeftOut > 0)
            t += (plan.leftOut.empty() ? "" : " and ") + Counted(plan.filesLeftOut, "more file", "more files") +
                 " not read";
        t += ".";
    }
    return t;
}

// Proposes a maker only when all models that name one agree, ignoring case. Models without a maker
// have no say, and two different makers give an empty result, so the user has to decide.
std::string IrImportMaker(const IrImportPlan& plan)
{
    std::string maker;
    for (const IrImportModel& m : plan.models) {
        if (m.maker.empty()) continue;
        const std::string name = CleanName(m.maker).substr(0, kMaxName);
        if (name.empty()) continue;
        if (!maker.empty() && !EqualsNoCase(maker, name)) return {};
        maker = name;
    }
    return maker;
}

void NameIrImportModels(IrImportPlan& plan, const std::string& model)
{
    UniqueNames taken;
    const bool one = plan.models.size() == 1;
    for (IrImportModel& m : plan.models) {
        // A single model takes the entered name. With several, "*" or a blank keeps their own
        // names, and any other text goes in front: "HALL" and "AMP" become "HALL AMP".
        const std::string wanted = one ? model : model == "*" || Trim(model).empty() ? m.name : model + " " + m.name;
        m.name = taken.Take(wanted, "REMOTE");
    }
}

// Writes the plan under one brand and component, both in upper case, and returns true only after
// the commit. Leaving the block by an exception before that undoes the models and commands written
// so far.
bool WriteIrImport(CDatabase& db, const std::string& brandName, const std::string& componentName,
                   const IrImportPlan& plan)
{
    const std::string brand = ToUpper(brandName), component = ToUpper(componentName);
    CBCMSet bcm(&db);
    CCmdSet cmd(&db);
    if (!bcm.OpenSet() || !cmd.OpenSet()) return false;
    const size_t total = plan.Commands();
    size_t done = 0;
    CProgressScope progress(1, "Import File(s)", "Writing the commands...");
    try {
        CDbTransaction t(db);
        const int existing = FindComponent(bcm, brand, component);
        if (existing < 0) throw AddFailed{};
        int type = -1;
        // Taken now because the record set moves on to other rows in the loop. A negative type
        // marks a component that is not in the library yet.
        if (existing > 0) type = bcm.m_ComponentType;
        for (const IrImportModel& m : plan.models) {
            const int id = bcm.AddModel(brand, component, m.name);
            if (id < 0) throw AddFailed{};
            if (type < 0) {
                // A new component: the type its name proposes, as one made by hand.
                type = ProposeComponentType(component);
                // The component of a new brand or name can be found only once AddModel has made
                // it, so its type is set after the first model. Later models see a type of 0 or
                // more and skip this.
                if (FindComponent(bcm, brand, component) <= 0) throw AddFailed{};
                SetComponentType(bcm, bcm.m_BCMID, static_cast<uint8_t>(type));
            }
            SetComponentType(bcm, id, static_cast<uint8_t>(type));
            for (const auto& [name, data] : m.commands) {
                UpsertIrCommand(cmd, id, name, data);
                // Esc and the progress bar are looked at once in 256 commands. For 1000 commands
                // the bar goes through 1, 2 and 3 of 4; the added 1 keeps the range above zero for
                // small imports.
                if (++done % 256 == 0) {
                    progress.SetProgress(static_cast<int>(done / 256), static_cast<int>(total / 256 + 1));
                    if (EscapePressed()) throw WriteStopped{};
                }
            }
        }
        t.Commit();
        return true;
    } catch (const CDbException& e) {
        // An edit may have been open when the exception struck; it is dropped so that the record
        // sets do not keep a half-filled row.
        bcm.CancelUpdate();
        cmd.CancelUpdate();
        ReportDbError(e);
    } catch (const AddFailed&) {
    } catch (const WriteStopped&) {
        // The transaction is rolled back as it unwinds.
        bcm.CancelUpdate();
        cmd.CancelUpdate();
        progress.Complete();
        AfxMessageBox("The import was stopped; the library is as it was.", MB_OK | MB_ICONINFORMATION);
    } catch (const std::bad_alloc&) {
        AfxMessageBox("Out of memory.", MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

// Runs the steps in their fixed order: plan, ask for brand, component and model, name the models,
// show the summary, write. Cancelling at any step before the write leaves the library untouched.
bool RunIrImport(IrFileKind kind, const std::vector<std::string>& paths, const ImportInfoPrompt& prompt,
                 ImportInfo& info)
{
    if (paths.empty()) return false;
    IrImportPlan plan = PlanIrImport(kind, paths);
    if (plan.cancelled) return false;
    if (plan.models.empty()) {
        AfxMessageBox("No IR commands could be imported.\n\n" + IrImportSummary(plan), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The maker the files name, never the brand the pane happens to show.
    info.brand = IrImportMaker(plan);
    // With several models "*" is proposed, which NameIrImportModels reads as keeping each model's
    // own name.
    info.model = plan.models.size() == 1 ? CleanName(plan.models[0].name) : "*";
    // The dialog's "File:" line: the file's name, or the first and how many more.
    std::vector<std::string> titles;
    for (const IrImportModel& m : plan.models)
        if (std::find(titles.begin(), titles.end(), m.file) == titles.end()) titles.push_back(m.file);
    // There is at least one title here, because an empty plan has already returned.
    info.title = titles.front();
    if (titles.size() > 1) info.title += " and " + Counted(titles.size() - 1, "more file", "more files");
    if (!prompt || !prompt(info)) return false;
    NameIrImportModels(plan, info.model);
    if (AfxMessageBox(IrImportSummary(plan), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
    return WriteIrImport(g_libraryDb, info.brand, info.component, plan);
}

// ---------------------------------------------------------------- export

bool LircRemoteOfModel(CDatabase& db, int32_t modelId, const std::string& name, std::string& text, std::string& why,
                       std::vector<std::string>* leftOut, std::vector<std::string>* changedGaps)
{
    CCmdSet cmd(&db);
    // Only IR commands are read, sorted by name, so the buttons of the written remote come in that
    // order.
    cmd.m_filter.Eq("BCMID", modelId).Eq("CmdType", uint8_t('F'));
    cmd.m_strSort = "CmdName";
    if (!cmd.OpenSet()) {
        why = "The model's commands could not be read.";
        return false;
    }
    std::vector<Lirc::RawButton> buttons;
    std::map<int32_t, int> carriers;
    std::vector<std::string> left;
    for (; !cmd.IsEOF(); cmd.MoveNext()) {
        std::unique_ptr<CJyCommand> c = CJyCommand::CreateFromBytes(cmd.m_Data);
        auto* ir = dynamic_cast<CJyCmd46*>(c.get());
        IrTimes t;
        // A command that is incomplete, is of another kind or yields no timings is listed by name
        // and skipped; it does not stop the export.
        if (!(cmd.m_CmdFlags & CMD_COMPLETE) || !ir || !ir->GetIrTimings(t, false) || t.empty()) {
            left.push_back(cmd.m_CmdName);
            continue;
        }
        buttons.push_back({cmd.m_CmdName, Lirc::PressOf(*ir)});
        ++carriers[ir->GetCarrierFrequency()];
    }
    // Handed over before the test for buttons, so the caller gets the names even when nothing can
    // be exported.
    if (leftOut) *leftOut = std::move(left);
    if (buttons.empty()) {
        why = "The model has no IR command with a code.";
        return false;
    }
    // One carrier for the remote: the one most of its codes use.
    int32_t hz = 0;
    int most = 0;
    for (const auto& [f, n] : carriers) {
        // The map runs from low to high frequency and only a larger count wins, so a tie goes to
        // the lower one: three codes at 38000 and three at 40000 give 38000. A negative frequency
        // is taken as 0.
        if (n > most) {
            most = n;
            hz = std::max(f, 0);
        }
    }
    text = Lirc::WriteRawRemote(name, Lirc::RemoteFrequency(hz), buttons, changedGaps);
    return true;
}

// Builds the text before it asks for a file name, so a model without usable codes is reported
// without a dialog. Commands left out or sent with another gap do not make the export fail; they
// are named in a note after the file is written.
bool RunExportLircRemote(int32_t modelId, const std::string& model)
{
    std::string text, why;
    std::vector<std::string> left, changed;
    if (!LircRemoteOfModel(g_libraryDb, modelId, model, text, why, &left, &changed)) {
        AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    FileDialogRequest req;
    req.open = false;
    req.title = "Export as LIRC Remote";
    req.filter = "LIRC Remote Definitions (*.lircd.conf)|*.lircd.conf|All Files (*)|*||";
    req.defaultExt = "lircd.conf";
    req.fileName = Lirc::WordName(model) + ".lircd.conf";
    req.initialDir = LastDialogFolder(kLircExportFolder);
    req.overwritePrompt = true;
    if (!Services::FileDialog().Run(req) || req.fileName.empty()) return false;
    // The folder is remembered once it is chosen, even if the write then fails.
    RememberDialogFolder(kLircExportFolder, req.fileName);
    try {
        WriteFileAtomically(req.fileName, Bytes(text.begin(), text.end()));
    } catch (const CFileException& e) {
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!left.empty() || !changed.empty()) {
        std::string note = "The remote was written.";
        if (left.size() == 1) note += "\n\nThe command " + left[0] + " has no IR code and was left out.";
        else if (!left.empty())
            note += "\n\n" + IrCodes::Grouped(left.size()) + " commands without an IR code were left out: " +
                    Names(left) + ".";
        if (changed.size() == 1)
            note += "\n\nThe command " + changed[0] +
                    " ends with another gap than the remote's: LIRC sends it with the remote's gap.";
        else if (!changed.empty())
            note += "\n\n" + IrCodes::Grouped(changed.size()) + " commands end with another gap than the remote's (" +
                    Names(changed) + "): LIRC sends them with the remote's gap.";
        AfxMessageBox(note, MB_OK | MB_ICONINFORMATION);
    }
    return true;
}
