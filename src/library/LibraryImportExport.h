#pragma once
// The browser's import and export commands: palette files, Pronto hex codes
// of a command, library files in and out (a model, component or brand).
// The work is LibraryTransfer's; this picks what the selection names and
// shows the library again after an import.
#include "library/IrFileTransfer.h"

class CCmdSet;
class LibraryBrowser;
class LibraryTree;

class LibraryImportExport {
public:
    // Over the browser's command set and tree; it lives as long as they do.
    explicit LibraryImportExport(LibraryBrowser& browser);
    LibraryImportExport(const LibraryImportExport&) = delete;
    LibraryImportExport& operator=(const LibraryImportExport&) = delete;

    // The selected IR command's code to Pronto hex text; a library file of
    // the selected component or model, or of the brand. The library stays
    // as it is.
    void OnExportProntoHex() const;
    void OnExportComponent() const;
    void OnExportModel() const;
    void OnExportBrand() const;
    // Palette files and library files in: the brands shown again after.
    void OnImportPalette();
    void OnImportLibrary();
    // The selected IR command's code from Pronto hex text.
    void OnImportProntoHex();
    // LIRC remotes or IR code lists in, under the brand and component the
    // user picks (the selection's proposed); the brand shown after.
    void OnImportIrFiles(IrFileKind kind);
    // The selected model as a LIRC remote.
    void OnExportLircRemote() const;

private:
    LibraryBrowser& m_b;
    CCmdSet& m_cmd;
    LibraryTree& m_tree;
};
