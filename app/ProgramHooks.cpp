/*
 * Fills the callback table in app.hooks with calls into the command library, the serial port and
 * the device check, so the shell reaches them only through that table. The port hooks and both
 * device checks share the global g_comm, and the hooks that create or start a library first set
 * its file names from g_nIrDatabase.
 */
#include "app/ProgramHooks.h"

#include "device/CJyProtocol.h"
#include "device/CMyComm.h"
#include "device/Product.h"
#include "library/CommandLibrary.h"
#include "library/LibraryMerge.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "shell/CJyToolsApp.h"
#include "shell/ShellGlobals.h"
#include "shell/Utility.h"

void ShowProductFirmwareVersion()
{
    // When the check fails, the command ends here without a message of its own.
    CJyProtocol protocol(&g_comm);
    if (!protocol.CheckDevice(false, true, 0)) return;
    std::string name = GetProductName(protocol.m_product);
    // The product table names a code it does not know "UNKNOWN".
    if (name.empty() || name == GetProductName(0)) {
        AfxMessageBox("Invalid or unknown product!\t", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Both texts take the name, then the version, because one Format call serves either.
    const char* fmt = protocol.m_bSupported
                          ? "Product Name:\t %s\t\nFirmware Version:\t %s\t\n\nThis version is supported!"
                          : "Product Name:\t %s\t\nFirmware Version:\t %s\t\n\nThis version is not supported!";
    AfxMessageBox(Format(fmt, name.c_str(), protocol.m_versionText.c_str()), MB_OK | MB_ICONINFORMATION);
}

void InstallProgramHooks(CJyToolsApp& app)
{
    auto& h = app.hooks;
    h.createEmptyLibrary = [](const std::string& path) {
        SetLibraryFileNames(g_nIrDatabase);
        return CreateCommandLibraryIfMissing(path);
    };
    h.restoreLibraryBackup = [](const std::string& path) { return RestoreLibraryBackup(path); };
    h.startLibrary = [&app] {
        SetLibraryFileNames(g_nIrDatabase);
        // Ownership is asked when the hook runs, not here: RunJyTools sets the instance lock only
        // after installing the hooks.
        return StartCommandLibrary(app.OwnsInstance());
    };
    h.closeLibrary = [] { CloseCommandLibrary(); };
    h.openPort = [](int port) { return g_comm.Open(port, 57600); };
    h.closePort = [] { g_comm.Close(); };
    // The check's result and the local protocol object are dropped, so the caller gets no answer
    // back.
    h.identifyDevice = [] {
        CJyProtocol protocol(&g_comm);
        protocol.CheckDevice(true, true, 0);
    };
    h.getProductFirmwareVersion = ShowProductFirmwareVersion;
    h.mergeLibraries = CommandLibraryMerge;
    h.registerClipboardFormat = RegisterThemeClipboardFormat;
}
