#pragma once
// The printer dialog of File > Print. A job that the dialog answers with OK
// holds the pages to print on; the window-backed service asks for a printer,
// tests answer with a PDF file and may record what the report printed.
#include "platform/gfx/PrintPages.h"

#include <memory>
#include <string>
#include <vector>

struct PrintRecord;

struct PrintJob {
    std::unique_ptr<CPrintPages> pages;
    // Not owned; when set, the report records every call of its print helper.
    std::vector<PrintRecord>* recorder = nullptr;
};

class PrintDialogService {
public:
    virtual ~PrintDialogService() = default;
    // A started document named `title` with its first page; null on Cancel or
    // when the printer cannot be opened.
    virtual std::unique_ptr<PrintJob> Run(const std::string& title) = 0;
    // File > Print Setup: chooses the printer and its settings that the next
    // Run starts from; prints nothing.
    virtual void Setup() {}
};

namespace Services {
PrintDialogService& PrintDialog();
// Not owned; null restores the headless default (which cancels).
void Install(PrintDialogService* s);
} // namespace Services
