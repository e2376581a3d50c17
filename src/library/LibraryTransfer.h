#pragma once
// Moving codes and commands in and out of the command library: Pronto hex
// text, palette files of another maker's learning system, and library files
// (export of a model, component or brand; import of a whole file).
#include "platform/core/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CJyCmd46;

// ---------------------------------------------------------------- commands

// Whether a command row's data may enter the library: the bytes must build a
// command; an empty value is taken only for a command not yet complete.
bool AcceptCommandData(uint8_t cmdFlags, const Bytes& data);

// ---------------------------------------------------------------- Pronto hex

// Replaces the code of the library's command row by the Pronto text (shows
// the refusal). False when the text does not convert or the row is gone.
bool ImportProntoHexIntoCommand(int32_t cmdId, const std::string& text);
// Asks for the text ("Import Pronto Hex Code") and imports it.
bool RunImportProntoHex(int32_t cmdId);
// Puts the row's IR code on the clipboard as Pronto hex text (shows the
// refusal).
bool ExportProntoHexOfCommand(int32_t cmdId);

// ---------------------------------------------------------------- palette files

constexpr size_t kPaletteRecordSize = 165;
constexpr size_t kPaletteFieldSize = 20;
constexpr size_t kPaletteIrOffset = 64;
constexpr size_t kPaletteIrSize = 101;

// The 20 bytes up to and including the last one that is not a blank.
std::string ReadPaletteField(const uint8_t* field);

// The IR codes of a palette file's records, brand, component and name set;
// records that are short or yield no code are left out.
std::vector<std::unique_ptr<CJyCmd46>> ReadPaletteCodes(const Bytes& file);

struct ImportInfo {
    std::string brand;
    std::string component;
    std::string model;
    std::string title;   // the file's title, shown only
};
// The import information dialog: false on Cancel.
using ImportInfoPrompt = std::function<bool(ImportInfo&)>;

// One palette file into the library under the model the dialog names.
// False when the file cannot be read or yields no code.
bool ImportPaletteFile(const std::string& path, const ImportInfoPrompt& prompt);
// The whole command: the overwrite question, then every file with progress.
// False when the user declined.
bool RunImportPaletteFiles(const std::vector<std::string>& paths, const ImportInfoPrompt& prompt);

// ---------------------------------------------------------------- library files

enum class ExportScope { model, component, brand };

// Writes the rows of a model (by its BCMID), a component or a brand of the
// library into a library file: a new file is made with the schema; into an
// existing one the rows are merged. The file is replaced only when the whole
// export succeeded. False after the engine's message.
bool ExportToLibraryFile(CDatabase& library, ExportScope scope, const std::string& brand,
                         const std::string& component, int32_t modelId, const std::string& path);
// The whole command: its message, the save dialog, the export.
bool RunExport(ExportScope scope, const std::string& brand, const std::string& component, int32_t modelId);

// Compacts a library file in place through a temporary file.
bool CompactLibraryFile(const std::string& path);

// Every brand, component, model and command of a library file into the
// library; commands of the same model, type and name are replaced. Answers
// false after the engine's message; `refused` counts commands left out.
bool ImportLibraryFile(const std::string& path, int* refused = nullptr);
// The whole command: its question, the open dialog, the import.
bool RunImportLibrary();
