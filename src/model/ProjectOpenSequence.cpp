#include "model/ProjectOpenSequence.h"

#include "model/CJyDocument.h"
#include "platform/services/CProgressDlg.h"

namespace {
void TakeSteps(CProgressScope& progress, int steps)
{
    for (; steps > 0; --steps) progress.Step();
}

// From the windows on, New and Open are one road.
void MakeWindowsAndStart(CJyDocument& doc, ProjectStart start, const ProjectOpenSteps& steps,
                         CProgressScope& progress)
{
    doc.CreateViews();
    TakeSteps(progress, steps.afterViews);
    // The project is complete now: the first undo step holds it exactly as
    // it is shown, and undo never goes back beyond it.
    doc.BeforeFirstUndoStep(start);
    doc.RestartHistory();
    TakeSteps(progress, steps.afterFirstUndoStep);
    // A file holds no edit mode: made or read, a project starts in base
    // setup (a family without edit modes has nothing to set).
    doc.SetEditMode(1);
    TakeSteps(progress, steps.afterEditMode);
    doc.ShowWholeProject();
    TakeSteps(progress, steps.afterShow);
}
} // namespace

bool ProjectOpenSequence::New(CJyDocument& doc, const ProjectOpenSteps& steps)
{
    CProgressScope progress(steps.Total(), "New Project", "Creating New Project...");
    // The base's own part, not the family's override that runs this road.
    if (!doc.CJyDocument::OnNewDocument()) return false;
    TakeSteps(progress, steps.afterBase);
    doc.MakeNewProject();
    TakeSteps(progress, steps.afterFamilyPart);
    MakeWindowsAndStart(doc, ProjectStart::New, steps, progress);
    return true;
}

bool ProjectOpenSequence::Open(CJyDocument& doc, const std::string& path, const ProjectOpenSteps& steps)
{
    CProgressScope progress(steps.Total(), "Open Project", "Opening project...");
    if (!doc.CJyDocument::OnOpenDocument(path)) return false;
    doc.SetPathName(path, true);
    TakeSteps(progress, steps.afterBase);
    doc.ProjectRead();
    TakeSteps(progress, steps.afterFamilyPart);
    MakeWindowsAndStart(doc, ProjectStart::Open, steps, progress);
    return true;
}
