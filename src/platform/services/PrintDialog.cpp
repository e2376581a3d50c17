/*
 * Routes print requests to the installed dialog service, or to a headless one whose null job means
 * Cancel, so callers must check for null.
 */
#include "platform/services/PrintDialog.h"

#include "platform/gfx/PrintPages.h"

namespace {

class HeadlessPrintDialog : public PrintDialogService {
public:
    std::unique_ptr<PrintJob> Run(const std::string&) override { return nullptr; }
};

HeadlessPrintDialog g_headless;
PrintDialogService* g_installed = nullptr;

} // namespace

PrintDialogService& Services::PrintDialog() { return g_installed ? *g_installed : g_headless; }
void Services::Install(PrintDialogService* s) { g_installed = s; }
