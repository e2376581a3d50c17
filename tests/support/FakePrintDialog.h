#pragma once
// The printer dialog answered with PDF files: each scripted choice is a file
// path ("" cancels); the report's calls are recorded.
#include "model/CPrintHelper.h"
#include "platform/services/PrintDialog.h"

#include <deque>
#include <string>
#include <vector>

class FakePrintDialogService : public PrintDialogService {
public:
    FakePrintDialogService();
    ~FakePrintDialogService() override;
    FakePrintDialogService(const FakePrintDialogService&) = delete;
    std::unique_ptr<PrintJob> Run(const std::string& title) override;

    std::deque<std::string> choices;
    int dpi = 300;
    std::vector<std::string> titles;        // one per dialog shown
    std::vector<PrintRecord> records;       // of every job printed
};
