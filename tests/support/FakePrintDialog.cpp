/*
 * Stands in for the print dialog while the object lives: each run takes the next scripted path and
 * opens a PDF there, and an empty queue, an empty path or a failed open gives a null job.
 */
#include "support/FakePrintDialog.h"

#include <algorithm>

FakePrintDialogService::FakePrintDialogService() { Services::Install(this); }

FakePrintDialogService::~FakePrintDialogService() { Services::Install(static_cast<PrintDialogService*>(nullptr)); }

std::unique_ptr<PrintJob> FakePrintDialogService::Run(const std::string& title)
{
    titles.push_back(title);
    if (choices.empty()) return nullptr;
    const std::string path = choices.front();
    choices.pop_front();
    if (path.empty()) return nullptr;
    auto job = std::make_unique<PrintJob>();
    job->pages = CPrintPages::OpenPdf(path, 8.5f, 11.0f, dpi);
    if (!job->pages) return nullptr;
    job->recorder = &records;
    return job;
}

SIZE MeasuringPrintDevice::MeasureText(const std::string& text, const FontSpec&)
{
    // "ab\ncde" measures 30 by 66; empty text still counts as one line, 0 by 33.
    int lines = 1, width = 0, run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
            continue;
        }
        width = std::max(width, ++run * 10);
    }
    return {width, lines * 33};
}
