#pragma once
// IR codes in and out of the library through the files Linux users keep
// them in: LIRC remote definitions and IR code lists in (each remote or list
// one model), a model out as a LIRC remote. An import reads everything
// first, shows what it found and what it refused, and then writes in one
// transaction: all of it or nothing.
#include "library/LibraryTransfer.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

class CDatabase;

enum class IrFileKind { lircRemote, codeList };

struct IrImportModel {
    std::string name;     // the library's model name
    std::string source;   // the remote or list it comes from, for the summary
    std::string file;     // the name of its file
    std::string maker;    // the maker its file names, when it names one
    std::vector<std::pair<std::string, Bytes>> commands;   // unique names, IR command bytes
};

struct IrImportPlan {
    IrFileKind kind = IrFileKind::lircRemote;
    std::vector<IrImportModel> models;
    int sources = 0;                    // remotes or lists read, refused ones included
    std::vector<std::string> refused;   // "what: why", the first kMaxIrImportRefusals
    size_t moreRefused = 0;             // refusals beyond those, only counted
    std::vector<std::string> warnings;  // the first kMaxIrImportRefusals
    size_t moreWarnings = 0;            // beyond those, only counted
    bool cancelled = false;             // Esc while reading
    size_t counted = 0;                 // commands taken, as the bounds count them
    size_t made = 0;                    // codes made, of refused remotes too
    size_t bytes = 0;                   // of the commands' names and codes
    size_t read = 0;                    // bytes of the files read
    bool full = false;                  // the bounds of one import were reached
    std::string leftOut;                // what of the file that reached them is not taken
    size_t remotesLeftOut = 0;          // remotes (code lists) of that file not taken
    size_t commandsLeftOut = 0;         // their buttons (rows)
    size_t filesLeftOut = 0;            // files not read after it
    size_t Commands() const;
};

// Bounds of one import: files taken from the folders chosen, the size of
// one file, the bytes of all files read, the codes made (of refused remotes
// too, since making them is the cost) and the commands and bytes of code
// all files give together, and the refusals kept for the summary (more are
// counted). Files after the bounds are reached are not read.
constexpr size_t kMaxIrImportFiles = 5000;
constexpr size_t kMaxCodeListBytes = size_t(2) << 20;
constexpr size_t kMaxIrImportRead = size_t(32) << 20;
constexpr size_t kMaxIrImportCommands = 50000;
constexpr size_t kMaxIrImportBytes = size_t(16) << 20;
constexpr size_t kMaxIrImportRefusals = 1000;

// The files of a folder an import takes: lircd.conf* and *.lircd.conf for
// remotes, *.csv for code lists; a file chosen itself is always taken.
std::vector<std::string> IrImportFiles(IrFileKind kind, const std::vector<std::string>& paths,
                                       std::vector<std::string>& refused);

// Where the open dialog of an import starts: the first of LIRC's folders of
// remote definitions that is there; for code lists the folder the user last
// took them from. Empty: the dialog's own choice.
std::string IrImportStartFolder(IrFileKind kind, const std::vector<std::string>& lircFolders = {
                                                     "/usr/share/lirc/remotes", "/etc/lirc/lircd.conf.d"});

// The open dialog of an import: files, or a folder of them; false on Cancel.
// The folder of code lists chosen is remembered for the next one.
bool ChooseIrFiles(IrFileKind kind, std::vector<std::string>& paths);

// Reads every file into models, with the progress window (Esc stops, inside
// a file too), as far as the bounds of one import reach.
IrImportPlan PlanIrImport(IrFileKind kind, const std::vector<std::string>& paths);

// "N commands from M remotes; K refused:" (singular for one; "none
// refused." without any) and each refusal, then the warnings; long lists
// are cut with the number left out.
std::string IrImportSummary(const IrImportPlan& plan);

// The library's model names: `model` for one model; for several, each
// model's own name, or `model` before it unless `model` is "*". Names are
// cleaned and made unique within the import.
void NameIrImportModels(IrImportPlan& plan, const std::string& model);

// Writes the models under the brand and component in one transaction, with
// the progress window; a new component gets the type its name proposes and
// its models that type. Commands of the same model and name are replaced.
// False after the engine's message, or after Esc, with nothing written.
bool WriteIrImport(CDatabase& db, const std::string& brand, const std::string& component, const IrImportPlan& plan);

// The maker the files name (a "# brand:" comment of a LIRC remote, the
// maker's folder of a code list filed as maker/type/device,subdevice.csv)
// when all that name one name the same; else empty.
std::string IrImportMaker(const IrImportPlan& plan);

// The whole command: the files, the import information, the summary
// (OK/Cancel), the write. The brand proposed is the files' own maker, or
// none; `component` proposes the target's component; true when something
// was written, with the brand written in `info`.
bool RunIrImport(IrFileKind kind, const std::vector<std::string>& paths, const ImportInfoPrompt& prompt,
                 ImportInfo& info);

// The IR commands of a model (by BCMID) as a raw LIRC remote; false with the
// reason when the model has none that converts.
bool LircRemoteOfModel(CDatabase& db, int32_t modelId, const std::string& name, std::string& text,
                       std::string& why, std::vector<std::string>* leftOut = nullptr,
                       std::vector<std::string>* changedGaps = nullptr);
// The whole command: the save dialog, the file written whole or not at all.
bool RunExportLircRemote(int32_t modelId, const std::string& model);
