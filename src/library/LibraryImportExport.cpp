/*
 * Turns the browser's import and export commands into calls of the transfer functions, each using
 * what the tree or the brand list has selected. An export whose selection does not fit does
 * nothing. Imports afterwards bring the browser up to date, by reloading the brands or by
 * refreshing the one selected item.
 */
#include "library/LibraryImportExport.h"

#include "library/CCmdSet.h"
#include "library/LibraryBrowser.h"
#include "library/LibraryTransfer.h"

LibraryImportExport::LibraryImportExport(LibraryBrowser& browser)
    : m_b(browser), m_cmd(browser.m_cmd), m_tree(browser.m_libTree)
{
}

void LibraryImportExport::OnImportPalette()
{
    std::vector<std::string> paths;
    // An unset callback, a cancelled choice and an empty list all end here.
    if (!m_b.choosePaletteFiles || !m_b.choosePaletteFiles(paths) || paths.empty()) return;
    if (!RunImportPaletteFiles(paths, m_b.importInfo)) return;
    m_b.ReloadBrandsAndSelectLast();
}

void LibraryImportExport::OnImportIrFiles(IrFileKind kind)
{
    std::vector<std::string> paths;
    if (!ChooseIrFiles(kind, paths)) return;
    ImportInfo info;   // the brand is the files' own maker, or none
    if (LibraryTreeItem* sel = m_tree.GetSelectedItem()) info.component = sel->component;
    // `info` carries the proposed component in; its brand is read again below to select what was
    // imported.
    if (!RunIrImport(kind, paths, m_b.importInfo, info)) return;
    m_b.FillBrands();
    m_b.SelectBrand(info.brand);
}

void LibraryImportExport::OnExportLircRemote() const
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (sel && sel->kind == LIB_NODE_MODEL) RunExportLircRemote(sel->BCMID, sel->model);
}

void LibraryImportExport::OnImportProntoHex()
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (!sel || !sel->IsCommand() || sel->CmdType != 'F') return;
    const int32_t cmdId = sel->CmdID;
    if (!RunImportProntoHex(cmdId)) return;
    // The tree item holds its own copy of code and flags, so it is refreshed from the stored row;
    // otherwise it would keep the old code.
    if (m_cmd.FindByCmdID(cmdId)) {
        sel->Data = m_cmd.m_Data;
        sel->CmdFlags = m_cmd.m_CmdFlags;
    }
    m_b.TreeChanged();
}

void LibraryImportExport::OnExportProntoHex() const
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (sel && sel->IsCommand() && sel->CmdType == 'F') ExportProntoHexOfCommand(sel->CmdID);
}

void LibraryImportExport::OnImportLibrary()
{
    RunImportLibrary();
    // What a failed import wrote before its error stays: show it too.
    m_b.ReloadBrandsAndSelectLast();
}

void LibraryImportExport::OnExportComponent() const
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    // Brand and component names identify this scope, so -1 stands where a model's key would go.
    if (sel && sel->kind == LIB_NODE_COMPONENT) RunExport(ExportScope::component, sel->brand, sel->component, -1);
}

void LibraryImportExport::OnExportModel() const
{
    LibraryTreeItem* sel = m_tree.GetSelectedItem();
    if (sel && sel->kind == LIB_NODE_MODEL) RunExport(ExportScope::model, sel->brand, sel->component, sel->BCMID);
}

void LibraryImportExport::OnExportBrand() const
{
    // Taken from the browser, not the tree, so no tree item need be selected.
    const std::string brand = m_b.CurrentBrand();
    if (!brand.empty()) RunExport(ExportScope::brand, brand, std::string(), -1);
}
