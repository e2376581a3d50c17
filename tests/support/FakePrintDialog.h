#pragma once
// The printer dialog answered with PDF files: each scripted choice is a file
// path ("" cancels); the report's calls are recorded.
#include "model/CPrintHelper.h"
#include "platform/services/PrintDialog.h"

#include <deque>
#include <string>
#include <vector>

// Pages without drawing: 600 dpi, 8.5 x 11 in, every text line 33 px high
// and every character 10 px wide; counts its pages.
class MeasuringPrintDevice : public PrintDevice {
public:
    int GetDpiX() const override { return 600; }
    int GetDpiY() const override { return 600; }
    int GetPageWidth() const override { return 5100; }
    int GetPageHeight() const override { return 6600; }
    SIZE MeasureText(const std::string& text, const FontSpec& font) override;
    void DrawText(const std::string&, const FontSpec&, const RECT&) override {}
    void DrawPicture(const CArgbBitmap&, const RectF&) override {}
    bool NewPage() override { ++pages; return true; }
    int pages = 1;
};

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
