// File > Print of an adapter project: the installation information only (the
// code groups are not printed). Printing reads the project and changes
// nothing of it.
#include "adapter/CIRRS232Doc.h"

#include "model/CUpdateHint.h"
#include "model/ProjectReport.h"
#include "platform/services/PrintDialog.h"

int CIRRS232Doc::PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder)
{
    CPrintHelper p(device, recorder);
    p.SetupFonts();
    PrintReportHeader(p, *this, "Date:\t\t", GetTitle());
    UpdateViews(HINT_ALL);
    return 1;
}

void CIRRS232Doc::OnFilePrint()
{
    std::unique_ptr<PrintJob> job = Services::PrintDialog().Run("Test Print");
    if (!job || !job->pages || !job->pages->IsValid()) return;
    CPrintPagesDevice device(*job->pages);
    PrintProject(&device, job->recorder);
    job->pages->End();
}
