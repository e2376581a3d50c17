// File > Print of an adapter project: the installation information only (the
// code groups are not printed). Printing reads the project and changes
// nothing of it.
#include "adapter/CIRRS232Doc.h"

#include "model/CPrintHelper.h"
#include "model/CUpdateHint.h"
#include "platform/services/PrintDialog.h"
#include "platform/text/Text.h"

int CIRRS232Doc::PrintProject(PrintDevice* device, std::vector<PrintRecord>* recorder)
{
    CPrintHelper p(device, recorder);
    p.SetupFonts();
    p.PrintCentered("Corvalen Jy Tools", "Arial", 16, FontStyleBold);
    p.AdvanceInches(0.25f);
    p.PrintCentered(Format("%s Project", m_strModelName.c_str()), "Arial", 14, FontStyleRegular);
    p.AdvanceInches(0.5f);
    p.PrintText(1, "Installation Information");
    p.PrintText(2, Format("Client:\t\t%s\nClient's Phone #:\t%s\nCompany:\t\t%s\nContact:\t\t%s\nPhone #:\t\t%s\n"
                          "Date:\t\t%s\nFilename:\t\t%s",
                          m_strClientName.c_str(), m_strClientPhone.c_str(), m_strCompanyName.c_str(),
                          m_strContactName.c_str(), m_strPhoneNumber.c_str(),
                          FormatCreationDate(m_timeCreated).c_str(), GetTitle().c_str()));
    p.AdvanceHalfLine(1);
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
