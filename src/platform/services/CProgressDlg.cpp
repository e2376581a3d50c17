/*
 * Keeps the progress state of nested operations and tells an attached view when to redraw. A
 * CProgressScope calls Begin when built and End when destroyed, so scopes must close in reverse
 * order of opening. The first level drives the outer bar; deeper levels share the inner bar, whose
 * earlier range, position and text wait on three stacks pushed and popped together.
 */
#include "platform/services/CProgressDlg.h"

#include "platform/services/Services.h"

CProgressDlg g_progressDlg;

void CProgressDlg::Repaint(bool whole)
{
    // Counts without a view too; the refresh in UpdateTexts bypasses this count.
    ++m_repaints;
    if (m_view) m_view->Refresh(whole);
}

void CProgressDlg::UpdateTexts()
{
    if (m_view) m_view->Refresh(false);
}

void CProgressDlg::Begin(int nSteps, const char* caption, const char* text)
{
    if (nSteps < 0) nSteps = 0;
    if (nSteps > 0xFFFF) nSteps = 0xFFFF;
    // The outermost level pushes nothing, so the stacks stay empty and Current() picks the outer
    // bar. A null caption or text keeps the one already held.
    if (m_nLevel <= 0) {
        m_nLevel = 0;
        if (caption) m_strCaption = caption;
        if (text) m_strText = text;
        m_outer = ProgressBar{0, nSteps, 0, 1, true};
        m_inner.visible = false;
        if (m_view) m_view->Create();
        UpdateTexts();
        Repaint(true);
        m_nLevel = 1;
        return;
    }
    ++m_nLevel;
    // Must run before m_inner is overwritten. Even at level 2, where the inner bar was idle, the
    // entry is needed: a non-empty stack is what switches Current() to the inner bar.
    m_savedRanges.push_back(m_inner.upper);
    m_savedPositions.push_back(m_inner.pos);
    m_savedTexts.push_back(m_strText);
    if (text) m_strText = text;
    UpdateTexts();
    m_inner = ProgressBar{0, nSteps, 0, 1, true};
    Repaint(false);
}

void CProgressDlg::End()
{
    --m_nLevel;
    // An unmatched End lands here as well and leaves the level at 0, not negative.
    if (m_nLevel < 1) {
        m_nLevel = 0;
        m_savedRanges.clear();
        m_savedPositions.clear();
        m_savedTexts.clear();
        if (m_view) m_view->Destroy();
        return;
    }
    if (m_nLevel == 1) m_inner.visible = false;
    if (!m_savedRanges.empty()) {
        int upper = m_savedRanges.back();
        int pos = m_savedPositions.back();
        m_strText = m_savedTexts.back();
        m_savedRanges.pop_back();
        m_savedPositions.pop_back();
        m_savedTexts.pop_back();
        UpdateTexts();
        m_inner.lower = 0;
        m_inner.upper = upper;
        m_inner.pos = pos;
    }
    Repaint(false);
}

void CProgressDlg::StepIt()
{
    ProgressBar& b = Current();
    b.pos += b.step;
    // With range 0 to 3 and step 1, position 3 becomes 4, then 0 + (4 - 3) - 1 = 0.
    if (b.pos > b.upper) b.pos = b.lower + (b.pos - b.upper) - 1;   // the control wraps past its end
    if (b.pos < b.lower) b.pos = b.lower;
    Repaint(true);
}

void CProgressDlg::FillBar()
{
    ProgressBar& b = Current();
    b.pos = b.upper;
    Repaint(false);
}

// Truncates to a whole step, so 0.255 of 50 steps gives 12. An unchanged position returns early
// and skips both the repaint and the event processing.
void CProgressDlg::SetFraction(float f)
{
    ProgressBar& b = Current();
    int pos = static_cast<int>(static_cast<float>(b.upper - b.lower) * f);
    if (pos == b.pos) return;
    b.pos = pos;
    Repaint(false);
    Services::Input().ProcessPaintEvents();
}

CProgressScope::CProgressScope(int nSteps, const char* caption, const char* text)
{
    g_progressDlg.Begin(nSteps, caption, text);
}

CProgressScope::~CProgressScope() { g_progressDlg.End(); }

void CProgressScope::Step() { g_progressDlg.StepIt(); }

void CProgressScope::SetProgress(int done, int total)
{
    if (total <= 0) return;   // nothing sensible to show
    // Dividing as double keeps the fraction that integer division would drop: 1 of 4 gives 0.25,
    // which is position 50 on a bar of 200 steps.
    g_progressDlg.SetFraction(static_cast<float>(static_cast<double>(done) / static_cast<double>(total)));
}

void CProgressScope::SetText(const std::string& text)
{
    g_progressDlg.SetText(text);
    g_progressDlg.UpdateTexts();
}

void CProgressScope::Complete() { g_progressDlg.FillBar(); }

void CProgressScope::Fail(const std::string& text)
{
    SetText(text);
    if (g_bBeeps) MessageBeep(MB_ICONEXCLAMATION);
    // The level is still open during this wait, so the text stays up until the scope's destructor
    // calls End.
    Sleep(1000);
}

void CProgressScope::Done(const std::string& text)
{
    SetText(text);
    Complete();
    if (g_bBeeps) MessageBeep(0xFFFFFFFF);
    Sleep(750);
}
