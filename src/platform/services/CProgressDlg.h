#pragma once
// The one progress window of the program, as a headless model: nested levels
// on an outer and an inner bar, a text line and a caption. Long operations at
// every floor report through CProgressScope; the progress window attaches as
// the model's view and shows what the model holds.
#include "platform/services/Services.h"   // g_bBeeps

#include <string>
#include <vector>

struct ProgressBar {
    int lower = 0;
    int upper = 100;
    int pos = 0;
    int step = 1;
    bool visible = true;
};

class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void Create() = 0;                      // make and centre the window over the main window
    virtual void Destroy() = 0;
    virtual void Refresh(bool whole) = 0;           // repaint at once (bars and texts; whole = erase too)
};

class CProgressDlg {
public:
    void Begin(int nSteps, const char* caption, const char* text);
    void End();
    void StepIt();
    void FillBar();
    void SetFraction(float f);
    void UpdateTexts();

    void SetText(const std::string& text) { m_strText = text; }
    void AttachView(ProgressView* view) { m_view = view; }

    int Level() const { return m_nLevel; }
    const std::string& Caption() const { return m_strCaption; }
    const std::string& Text() const { return m_strText; }
    const ProgressBar& OuterBar() const { return m_outer; }
    const ProgressBar& InnerBar() const { return m_inner; }
    bool WindowExists() const { return m_nLevel > 0; }
    int Repaints() const { return m_repaints; }

private:
    ProgressBar& Current() { return m_savedRanges.empty() ? m_outer : m_inner; }
    void Repaint(bool whole);

    std::string m_strCaption = "Processing";
    std::vector<int> m_savedRanges;
    std::vector<int> m_savedPositions;
    std::vector<std::string> m_savedTexts;
    int m_nLevel = 0;
    ProgressBar m_outer;
    ProgressBar m_inner;
    std::string m_strText = "Wait...";
    ProgressView* m_view = nullptr;
    int m_repaints = 0;
};

extern CProgressDlg g_progressDlg;

// A level of the progress window for the lifetime of the object.
class CProgressScope {
public:
    CProgressScope(int nSteps, const char* caption = nullptr, const char* text = nullptr);
    ~CProgressScope();
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

    void Step();
    void SetProgress(int done, int total);
    void SetText(const std::string& text);
    void Complete();
    void Fail(const std::string& text);   // exclamation beep when Beeps is on, then 1000 ms
    void Done(const std::string& text);   // fills the bar; plain beep when Beeps is on, then 750 ms
};

