/*
 * Forwards a setup page to its document with the page's dialog id; without a document the page
 * stays untouched.
 */
#include "model/PageExchange.h"

#include "model/CJyDocument.h"

void FillPageFromDocument(CJyDocument* doc, SetupPage& page)
{
    if (doc) doc->FillSetupPage(&page, page.GetDialogId());
}

bool ApplyPageToDocument(CJyDocument* doc, SetupPage& page)
{
    if (!doc) return false;
    doc->ApplySetupPage(&page, page.GetDialogId());
    return true;
}
