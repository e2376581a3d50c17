/*
 * Turns mouse, keys, drag and drop and menu commands into changes to the buttons of the current
 * source. The selection lives in the document and is asked for anew by each action. A drag runs
 * from LeftButtonDown through MouseMove to LeftButtonUp or CaptureLost, which share the reference
 * points and drag flags. The image group decides what is allowed: group 1 can be moved, copied and
 * restacked, 2 is the source's own button, 3 a tab button and 4 a punch-through key. Edits change
 * the model first, then refresh the views and mark the project modified.
 */
#include "panel/PV20DesignController.h"

#include "model/AppClipboard.h"
#include "model/CMacro.h"
#include "model/CUpdateHint.h"
#include "model/TemplateFiles.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CMemFile.h"
#include "platform/core/Exceptions.h"
#include "platform/doc/DocumentFile.h"
#include "platform/doc/FileErrors.h"
#include "platform/services/Services.h"
#include "platform/text/Text.h"
#include "platform/doc/CmdTarget.h"
#include "shell/ShellGlobals.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Bounds a template's count before anything is allocated.
constexpr uint32_t kMinButtonBytes = 40;
// 512, one for each id 0..511 that a source can give out.
constexpr uint32_t kMaxTemplateButtons = kMaxButtonId + 1;

const char* kMoveHint =
    "Left-Click and drag button to move! Use Ctrl & Left-Click to move the Button's Label/Icon";
const char* kLabelHint = "Use Ctrl & Left-Click to move the Button's Label/Icon";

// Buttons that a template may not bring: a source's own button and the tab
// buttons belong to the source they are imported into.
bool IsForeignToTemplate(const CPV20Button& b, bool allowTabs)
{
    const uint16_t group = b.GetImageGroup();
    // A source import lets tab buttons in, because the source takes its tabs from the file. A tab
    // import drops them, so the target tab keeps its single tab button.
    return group == 2 || (!allowTabs && group == 3);
}

const char* kPunchThroughText =
    "This action will overwrite existing commands under this key for all other sources. Continue?";

// The punch-through button of another source that stands for the same key:
// the same image at the same place on the same tab.
const CPV20Button* FindPunchThroughButton(const CPV20Source& s, const CPV20Button& like)
{
    // Ids are not compared, since each source numbers its own buttons. Of several matches the one
    // furthest in front answers.
    for (const auto& b : s.m_buttons)
        if (b->GetImageGroup() == 4 && b->m_nImageId == like.m_nImageId && b->m_position == like.m_position &&
            b->TabByte() == like.TabByte())
            return b.get();
    return nullptr;
}

// Holds a tab file while it is read: the tab button first, then the buttons that stood on the tab,
// in file order.
struct TabTemplate {
    CPV20Button tab;
    std::vector<std::unique_ptr<CPV20Button>> buttons;
};

// The whole file first: a damaged template changes nothing.
bool ReadTabTemplate(const std::string& path, TabTemplate& out)
{
    return ReadShowingErrors(path, [&] {
        CMemFile file(ReadDocumentFile(path));
        CArchive ar(file, CArchive::load, path);
        out.tab.Serialize(ar);
        if (!out.tab.IsTabButton()) ar.ThrowFormat("not a tab template");
        const uint32_t n = ar.ReadDWord();
        if (n > kMaxTemplateButtons) ar.ThrowFormat("tab template button count");
        ar.Require(uint64_t(n) * kMinButtonBytes);
        for (uint32_t i = 0; i < n; ++i) {
            auto b = std::make_unique<CPV20Button>();
            b->Serialize(ar);
            // The test comes after Serialize because even a dropped button must be read to bring
            // the archive to the next one.
            if (!IsForeignToTemplate(*b, false)) out.buttons.push_back(std::move(b));
        }
        return true;
    });
}
} // namespace

Repaint RepaintForHint(const CObject* pHint)
{
    if (!pHint || !pHint->IsKindOf(RUNTIME_CLASS(CUpdateHint))) return {Repaint::all, {}};
    const auto* h = static_cast<const CUpdateHint*>(pHint);
    // Tested before the rectangle, so a hint that carries both kinds of flag repaints everything.
    // One that carries neither repaints nothing.
    if (h->Has(HINT_THEME | HINT_CURRENT | HINT_PANEL)) return {Repaint::all, {}};
    if (h->Has(HINT_RECT)) return {Repaint::rect, {h->m_rect.left, h->m_rect.top, h->m_rect.right, h->m_rect.bottom}};
    return {};
}

PV20DesignController::PV20DesignController(CPV20Doc* doc, DesignViewSink* sink) : m_pDoc(doc), m_pSink(sink)
{
    // Guide lines belong to the user's profile and not to the project; the destructor writes them
    // back.
    m_grids.LoadFromProfile();
}

PV20DesignController::~PV20DesignController() { m_grids.SaveToProfile(); }

CPV20Button* PV20DesignController::GetSelectedButton() const
{
    return Panel() && m_pDoc ? m_pDoc->GetCurrentButton() : nullptr;
}

int PV20DesignController::SelectedGroup() const
{
    const CPV20Button* b = GetSelectedButton();
    // -1 matches no image group, so tests for a group also fail when nothing is selected.
    return b ? b->GetImageGroup() : -1;
}

void PV20DesignController::Modified()
{
    if (m_pDoc) m_pDoc->SetModifiedFlag(true);
}

void PV20DesignController::Hint(uint32_t flags)
{
    if (!m_pDoc) return;
    CUpdateHint hint(flags);
    m_pDoc->UpdateAllViews(nullptr, 0, &hint);
}

void PV20DesignController::SetStatus1(const CPV20Button& b)
{
    if (m_pDoc) m_pDoc->m_strStatusText1 = Format("(X,Y) %d,%d", int(b.m_position.x), int(b.m_position.y));
}

// ---- Mouse and keys ---------------------------------------------------------------

void PV20DesignController::LeftButtonDown(int x, int y)
{
    // m_press stays fixed to measure the drag threshold; m_last moves on as the reference for each
    // step.
    m_last = m_press = {x, y};
    m_bThreshold = false;
    m_bMoved = false;
    if (m_grids.IsEditing()) {
        // While guide lines are edited, a press takes hold of a line and leaves the button
        // selection alone.
        m_grids.BeginLineDrag();
        return;
    }
    CPV20Panel* panel = Panel();
    if (!panel) return;
    CPV20Button* hit = panel->HitTest(x, y);
    if (hit) {
        SetStatus1(*hit);
        // Other groups stay in place, but their label can still be moved with Ctrl.
        m_bMayDrag = hit->GetImageGroup() == 1;
        m_pDoc->m_strStatusText2 = m_bMayDrag ? kMoveHint : kLabelHint;
    }
    const CPV20Source* s = panel->GetCurrentSource();
    // A press on an empty spot passes -1 as the button, while panel and source stay selected.
    m_pDoc->SelectButtonData(panel->m_nPanelId, s ? s->m_nSourceId : -1, 0, hit ? hit->m_nButtonId : -1);
    Hint(HINT_CURRENT);
}

void PV20DesignController::MouseMove(int x, int y, bool leftHeld, bool control)
{
    // Odd columns go up by one, so x is even from here on: 101 becomes 102 and 100 stays.
    x += x & 1;
    // Without a cursor clip the drag itself stays on the plane.
    if (IsDragging()) {
        x = std::clamp(x, 0, kPanelWidth);
        y = std::clamp(y, 0, kPanelHeight);
    }
    if (m_grids.m_bShow) m_marker = {x, y};
    if (m_grids.IsEditing()) {
        if (m_grids.m_bLineDrag) {
            if (m_pSink) m_pSink->InvalidateAll();
            return;
        }
        // A negative coordinate means that the pointer is left of the plane or above it.
        m_grids.FindCandidate(x, y, x < 0, y < 0);
        if (m_pSink) m_pSink->SetCursorKind(m_grids.m_nCandidateKind);
        return;
    }
    CPV20Button* b = GetSelectedButton();
    if (!leftHeld || !b) return;
    if (!m_bThreshold) {
        // Nothing moves until one direction exceeds the threshold, so a plain click leaves the
        // button where it is. Once passed, the threshold stays passed until the next press, even
        // if the pointer returns to its start.
        if (std::abs(x - m_press.x) <= kDragThreshold && std::abs(y - m_press.y) <= kDragThreshold) return;
        m_bThreshold = true;
    }
    // The first step decides between button and label, and the flags then hold that choice:
    // pressing or releasing Ctrl halfway through does not switch the drag.
    if ((!control || m_bButtonDrag) && !m_bLabelDrag) {
        if (!m_bMayDrag) return;
        if (!m_bButtonDrag) {
            // The reference becomes the button's position instead of the press point, so the first
            // step brings that position to the pointer: from 100, 50 with the pointer at 130, 70
            // the move is 30, 20.
            m_last = b->m_position;
            m_bButtonDrag = true;
        }
        DragButtonTo({x, y}, *b);
        SetStatus1(*b);
    } else {
        if (m_pSink) m_pSink->SetCursorKind(3);
        m_bLabelDrag = true;
        DragLabelTo({x, y}, *b);
    }
}

void PV20DesignController::DragButtonTo(POINT p, CPV20Button& b)
{
    // The old place is invalidated before the move and the new one after it; otherwise the
    // button's former image would stay on screen.
    if (m_pSink) m_pSink->InvalidateLogicalRect(b.GetInvalidRect());
    const POINT before = b.m_position;
    POINT r = b.MoveBy(p.x - m_last.x, p.y - m_last.y);
    // r is the part of the move that was not made, so m_last is the place actually reached. From
    // 100 towards 130 with 10 left over it becomes 120, and the button moves back only once the
    // pointer is below 120.
    m_last = {p.x - r.x, p.y - r.y};
    if (m_grids.m_bSnap) {
        const POINT s = m_grids.GetSnapOffset(b.GetImageRect());
        if (s.x != 0 || s.y != 0) {
            // The snap is a second move, to the pointer's place shifted by the offset. With the
            // pointer at 130 and an offset of 3 the button goes to 133, and the next step is
            // measured from there.
            const POINT q{p.x + s.x, p.y + s.y};
            r = b.MoveBy(q.x - m_last.x, q.y - m_last.y);
            m_last = {q.x - r.x, q.y - r.y};
        }
    }
    // Compared with the real position, so pushing against a limit does not count as a change.
    if (!(b.m_position == before)) m_bMoved = true;
    if (m_pSink) m_pSink->InvalidateLogicalRect(b.GetInvalidRect());
}

void PV20DesignController::DragLabelTo(POINT p, CPV20Button& b)
{
    const POINT before = b.m_labelCentre;
    // On the first call m_last is still the press point, so the label moves by the distance the
    // pointer has travelled and does not jump to it.
    const POINT r = b.MoveLabelBy(p.x - m_last.x, p.y - m_last.y);
    m_last = {p.x - r.x, p.y - r.y};
    if (!(b.m_labelCentre == before)) m_bMoved = true;
    if (m_pSink) m_pSink->InvalidateAll();
}

void PV20DesignController::LeftButtonUp(int x, int y)
{
    if (m_grids.m_bLineDrag) {
        // Guide lines are the user's settings: the project is not touched.
        // The line lands where its tracking line stood: on the plane, however
        // far outside the view the button was let go.
        m_grids.EndLineDrag(std::clamp(x, 0, kPanelWidth), std::clamp(y, 0, kPanelHeight));
        if (m_pSink) m_pSink->InvalidateAll();
    }
    // Reported once at release instead of at every mouse move, and only if something really moved.
    if ((m_bButtonDrag || m_bLabelDrag) && m_bMoved) Modified();
    m_bButtonDrag = m_bLabelDrag = m_bMayDrag = m_bMoved = false;
}

void PV20DesignController::CaptureLost()
{
    if (!IsDragging() && !m_bMayDrag) return;
    // What moved before the capture went stays moved, and is a change.
    if (m_bMoved) Modified();
    m_bButtonDrag = m_bLabelDrag = m_bMayDrag = m_bMoved = false;
    // Unlike a button, which keeps its new place, a guide line being dragged is given up.
    m_grids.CancelLineDrag();
}

void PV20DesignController::Arrow(int dx, int dy, bool control)
{
    CPV20Button* b = GetSelectedButton();
    if (!b) return;
    // Starts as the whole step, meaning nothing was moved. A button outside group 1 leaves it so,
    // and a full remainder from MoveBy gives the same values; in both cases the project is not
    // marked modified.
    POINT r{dx, dy};
    if (control) r = b->MoveLabelBy(dx, dy);
    else if (b->GetImageGroup() == 1) r = b->MoveBy(dx, dy);
    if (m_pSink) m_pSink->InvalidateAll();
    SetStatus1(*b);
    if (r.x != dx || r.y != dy) Modified();
}

// ---- Drag and drop --------------------------------------------------------------

void PV20DesignController::DragEnter(bool hasFormat, int64_t imageId)
{
    if (!hasFormat) return;
    // A negative id means that the drag brought none, and the gallery image on the application
    // clipboard is used. The parameter is 64 bits wide so that every 32-bit image id still fits
    // beside that mark.
    if (imageId < 0) {
        if (g_appClipboard.m_nKind != CAppClipboard::kindGalleryImage) return;
        imageId = uint32_t(g_appClipboard.m_nExtra);
    }
    m_last = kNewButtonPlace;
    m_dragIn = std::make_unique<CPV20Button>();
    // Without a usable image no preview is kept, and DragOver and Drop then refuse the drag.
    if (!m_dragIn->SetImage(kNewButtonPlace.x, kNewButtonPlace.y, uint32_t(imageId))) m_dragIn.reset();
    if (m_pSink) m_pSink->InvalidateAll();
}

bool PV20DesignController::DragOver(bool hasFormat)
{
    CPV20Panel* panel = Panel();
    if (!hasFormat || !panel || !m_dragIn) return false;
    if (panel->CanAddButtonToCurrentTab()) {
        ClearDropRefusal();
        return true;
    }
    // The refusal says why and what to do, where the view's hints go.
    const CPV20Source* s = panel->GetCurrentSource();
    m_pDoc->m_strStatusText2 = s ? kNoTabToDropOn : kNoSourceToDropOn;
    return false;
}

void PV20DesignController::ClearDropRefusal()
{
    // The refusal belongs to the drags that are refused; one that is taken ends it.
    if (m_pDoc && (m_pDoc->m_strStatusText2 == kNoTabToDropOn || m_pDoc->m_strStatusText2 == kNoSourceToDropOn))
        m_pDoc->m_strStatusText2.clear();
}

void PV20DesignController::DragLeave()
{
    // A refused drop ends in a leave: its hint stays to be read.
    if (!m_dragIn) return;
    if (m_pSink) m_pSink->InvalidateAll();
    m_dragIn.reset();
}

bool PV20DesignController::Drop(bool hasFormat)
{
    if (!hasFormat || !m_dragIn) return false;
    // Taken before the preview is destroyed. The preview itself is not inserted: the document
    // receives just the image id.
    const uint32_t image = m_dragIn->m_nImageId;
    m_dragIn.reset();
    ClearDropRefusal();
    if (m_pDoc) m_pDoc->ApplyGalleryImage(image);
    if (m_pSink) m_pSink->InvalidateAll();
    return true;
}

// ---- Editing ----------------------------------------------------------------------

int PV20DesignController::FreshId()
{
    CPV20Panel* panel = Panel();
    CPV20Source* s = panel ? panel->GetCurrentSource() : nullptr;
    // -1 without a current source or a free id; callers stop adding buttons then.
    return s ? m_pDoc->FindFreeCommandId(panel->m_nPanelId, s->m_nSourceId, true) : -1;
}

bool PV20DesignController::CanPaste() const
{
    CPV20Panel* panel = Panel();
    const CPV20Source* s = panel ? panel->GetCurrentSource() : nullptr;
    return s && s->m_nCurrentTab >= 0 && g_appClipboard.Holds(kClipPanelButton) &&
           dynamic_cast<CPV20Button*>(g_appClipboard.m_pObject.get());
}

bool PV20DesignController::CanBringToFront() const
{
    CPV20Button* b = GetSelectedButton();
    // The group test must stay first: it fails when there is no panel, before Panel() is
    // dereferenced. Index 0 is already in front.
    return SelectedGroup() == 1 && Panel()->GetCurrentSource()->IndexOf(b) > 0;
}

bool PV20DesignController::CanBringToBack() const
{
    CPV20Button* b = GetSelectedButton();
    if (SelectedGroup() != 1) return false;
    const CPV20Source* s = Panel()->GetCurrentSource();
    // With five buttons, index 3 passes as 4 < 5, while index 4 is already at the back.
    return s->IndexOf(b) + 1 < int(s->m_buttons.size());
}

bool PV20DesignController::CanImportSource() const
{
    return Panel() && Panel()->GetCurrentSource() && SelectedGroup() == 2;
}

bool PV20DesignController::CanImportTab() const
{
    const CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    return s && s->m_nCurrentTab >= 0 && s->m_nCurrentTab <= 2 && SelectedGroup() == 3;
}

bool PV20DesignController::CanExportTab() const
{
    const CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    return s && s->GetTabButton(s->m_nCurrentTab) && SelectedGroup() == 3;
}

void PV20DesignController::OnEditCopy()
{
    CPV20Button* b = GetSelectedButton();
    if (!b || b->GetImageGroup() != 1) return;
    auto copy = std::make_unique<CPV20Button>();
    b->CopyTo(*copy);
    copy->m_position = kNewButtonPlace;
    g_appClipboard.Set(CAppClipboard::modeCopy, std::move(copy), nullptr, kClipPanelButton, 0);
}

void PV20DesignController::OnEditCut()
{
    CPV20Button* b = GetSelectedButton();
    CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    if (!b || !s || b->GetImageGroup() != 1) return;
    auto copy = std::make_unique<CPV20Button>();
    b->CopyTo(*copy);
    // The commands go with the button: its macro would be dropped as an orphan.
    std::unique_ptr<CObject> macro;
    if (CButtonData* key = m_pDoc->GetCurrentButtonData()) {
        auto m = std::make_unique<CMacro>();
        key->m_macro.CopyTo(*m);
        macro = std::move(m);
    }
    g_appClipboard.Set(CAppClipboard::modeCut, std::move(copy), std::move(macro), kClipPanelButton, 0);
    // This destroys b, so the copy and its macro had to be made before. The selection still names
    // the button and is cleared next, before the views are told.
    s->RemoveButton(b);
    m_pDoc->SelectButtonData(-1, -1, -1, -1);
    // The properties window lets go of the cut button.
    Hint(HINT_CURRENT);
    Modified();
}

void PV20DesignController::OnEditPaste()
{
    if (!CanPaste()) return;
    CPV20Panel* panel = Panel();
    CPV20Source* s = panel->GetCurrentSource();
    // CanPaste has already checked the type with a dynamic cast, so the static one holds.
    const auto* clip = static_cast<const CPV20Button*>(g_appClipboard.m_pObject.get());
    // Orphaned command data goes before a free id is sought, in the same order as in both imports.
    m_pDoc->RemoveOrphanButtons();
    const int id = FreshId();
    if (id < 0) return;
    auto b = std::make_unique<CPV20Button>();
    clip->CopyTo(*b);
    b->m_nButtonId = id;
    b->m_position = kNewButtonPlace;
    // A button of a tab lands on the tab shown, where the user sees it; a common one stays common.
    if (b->TabByte() < kCommonTab) b->m_nTabIndex = uint32_t(s->m_nCurrentTab);
    s->InsertButtonAtFront(std::move(b));
    // A cut button brings its commands and can be pasted once, as the clipboard is then emptied. A
    // copied one arrives without commands and stays available for further pastes.
    if (g_appClipboard.IsCut()) {
        if (const auto* macro = dynamic_cast<const CMacro*>(g_appClipboard.m_pSecondObject.get()))
            if (CButtonData* key = m_pDoc->FindOrCreateButtonData(panel->m_nPanelId, s->m_nSourceId, 0, id, true))
                macro->CopyTo(key->m_macro);
        g_appClipboard.Clear();
    }
    if (m_pSink) m_pSink->InvalidateAll();
    Modified();
}

void PV20DesignController::OnPunchThrough()
{
    CPV20Panel* panel = Panel();
    CPV20Source* from = panel ? panel->GetCurrentSource() : nullptr;
    const CPV20Button* b = GetSelectedButton();
    if (!from || !b || b->GetImageGroup() != 4) return;
    if (AfxMessageBox(kPunchThroughText, MB_YESNO) != IDYES) return;
    // Stays empty when the key has no data, and the matching keys of the other sources are then
    // overwritten with an empty macro. It is a copy, so the loop does not depend on the found
    // entry while other entries are being created.
    CMacro commands;
    if (const CButtonData* key = m_pDoc->m_buttonBag.Find(panel->m_nPanelId, from->m_nSourceId, 0, b->m_nButtonId))
        key->m_macro.CopyTo(commands);
    for (const auto& s : panel->m_sources) {
        if (s.get() == from) continue;
        const CPV20Button* same = FindPunchThroughButton(*s, *b);
        if (!same) continue;   // this source has no such key
        if (CButtonData* key = m_pDoc->FindOrCreateButtonData(panel->m_nPanelId, s->m_nSourceId, 0, same->m_nButtonId, true))
            commands.CopyTo(key->m_macro);
    }
    Hint(HINT_CURRENT);
    Modified();   // one checkpoint: one undo step
}

void PV20DesignController::OnBringToFront()
{
    if (!CanBringToFront()) return;
    CPV20Source* s = Panel()->GetCurrentSource();
    // Ownership passes from the detach straight to the insert, so the button keeps its address and
    // id and the selection still fits.
    s->InsertButtonAtFront(s->DetachButton(GetSelectedButton()));
    if (m_pSink) m_pSink->InvalidateAll();
    Modified();
}

void PV20DesignController::OnBringToBack()
{
    if (!CanBringToBack()) return;
    CPV20Source* s = Panel()->GetCurrentSource();
    s->m_buttons.push_back(s->DetachButton(GetSelectedButton()));
    if (m_pSink) m_pSink->InvalidateAll();
    Modified();
}

void PV20DesignController::OnDeleteButton()
{
    CPV20Panel* panel = Panel();
    CPV20Source* s = panel ? panel->GetCurrentSource() : nullptr;
    CPV20Button* b = GetSelectedButton();
    if (!s || !b) return;
    uint32_t flags = 0;
    switch (b->GetImageGroup()) {
    case 1:
    case 3:
    case 4:
        // For a tab button this also removes the buttons that stand on its tab.
        s->RemoveButton(b);
        flags = HINT_CURRENT;
        break;
    case 2:
        // Deleting the source button deletes the whole source, so neither s nor b may be used
        // below.
        panel->RemoveSource(s);
        flags = HINT_ALL;
        break;
    default: return;
    }
    // Cleared before the hint, so that views answering it do not look up the deleted button.
    m_pDoc->SelectButtonData(-1, -1, -1, -1);
    CUpdateHint hint(flags, HintRect{});
    m_pDoc->UpdateAllViews(nullptr, 0, &hint);
    Modified();
}

bool PV20DesignController::ExportSourceTo(const std::string& path)
{
    CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    return s && s->SaveToFile(path);
}

bool PV20DesignController::ImportSourceFrom(const std::string& path)
{
    CPV20Panel* panel = Panel();
    CPV20Source* s = panel ? panel->GetCurrentSource() : nullptr;
    CPV20Button* own = GetSelectedButton();
    if (!s || !own || own->GetImageGroup() != 2) return false;
    CPV20Source loaded;
    // Read completely into a separate source first: a file that fails leaves the current one as it
    // was.
    if (!loaded.LoadFromFile(path)) return false;
    std::erase_if(loaded.m_buttons, [](const auto& b) { return IsForeignToTemplate(*b, true); });
    // Taken out before the rest is deleted, so the source keeps its own button. Its name and id
    // stay too, since only buttons are taken from the loaded source.
    auto keep = s->DetachButton(own);
    s->DeleteAllButtons();
    s->m_buttons.push_back(std::move(keep));
    m_pDoc->RemoveOrphanButtons();
    for (auto& b : loaded.m_buttons) {
        const int id = FreshId();
        if (id < 0) break;   // the source is full
        b->m_nButtonId = id;
        // Appending keeps the file's stacking order, behind the source's own button.
        s->m_buttons.push_back(std::move(b));
    }
    // The tabs now come from the file, so the former current tab may not exist any more.
    s->m_nCurrentTab = s->FirstTab();
    if (m_pSink) m_pSink->InvalidateAll();
    Modified();
    return true;
}

bool PV20DesignController::ExportTabTo(const std::string& path)
{
    CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    CPV20Button* tab = s ? s->GetTabButton(s->m_nCurrentTab) : nullptr;
    if (!tab) return false;
    return WriteShowingErrors([&] {
        CMemFile file(4096);
        CArchive ar(file, CArchive::store, path);
        tab->Serialize(ar);
        uint32_t n = 0;
        // The count is stored ahead of the buttons, so it needs a pass of its own with the same
        // test as the writing loop. With tab 1 shown and buttons on tabs 0, 1 and 1, n is 2.
        // Common buttons are left out.
        for (const auto& b : s->m_buttons) n += b->m_nTabIndex == uint32_t(s->m_nCurrentTab);
        ar << n;
        for (const auto& b : s->m_buttons)
            if (b->m_nTabIndex == uint32_t(s->m_nCurrentTab)) b->Serialize(ar);
        ar.Flush();
        WriteFileAtomically(path, file.Data());
    });
}

bool PV20DesignController::ImportTabFrom(const std::string& path)
{
    CPV20Source* s = Panel() ? Panel()->GetCurrentSource() : nullptr;
    const int n = s ? s->m_nCurrentTab : -1;
    CPV20Button* tab = s ? s->GetTabButton(n) : nullptr;
    if (!tab) return false;
    TabTemplate t;
    if (!ReadTabTemplate(path, t)) return false;
    // Only the label is taken over. The image stays, because it is what makes this button the one
    // for tab n.
    tab->SetLabel(t.tab.m_strLabel);
    // RemoveTab would delete the tab button by its image; detached, it survives and only the tab's
    // contents go.
    auto keep = s->DetachButton(tab);
    s->RemoveTab(n);
    s->m_buttons.push_back(std::move(keep));
    // RemoveTab has moved the current tab to the first one left: with n = 1 and tab 0 present it
    // is now 0.
    s->m_nCurrentTab = n;
    m_pDoc->RemoveOrphanButtons();
    for (auto& b : t.buttons) {
        const int id = FreshId();
        if (id < 0) break;
        b->m_nButtonId = id;
        // The file may come from another tab: buttons saved on tab 2 and imported into tab 1 get
        // index 1.
        b->m_nTabIndex = uint32_t(n);
        s->m_buttons.push_back(std::move(b));
    }
    if (m_pSink) m_pSink->InvalidateAll();
    Modified();
    return true;
}

void PV20DesignController::OnExportSource()
{
    std::string path;
    // The test runs before the dialog, so a command that is not possible does not ask for a file.
    // The first argument is false for saving and true for opening.
    if (CanExportSource() && AskTemplateFile(false, g_strPV20SourceTemplateDir, kTemplateFilter, path)) ExportSourceTo(path);
}

void PV20DesignController::OnImportSource()
{
    std::string path;
    if (CanImportSource() && AskTemplateFile(true, g_strPV20SourceTemplateDir, kTemplateFilter, path)) ImportSourceFrom(path);
}

void PV20DesignController::OnExportTab()
{
    std::string path;
    if (CanExportTab() && AskTemplateFile(false, g_strPV20TabTemplateDir, kTemplateFilter, path)) ExportTabTo(path);
}

void PV20DesignController::OnImportTab()
{
    std::string path;
    if (CanImportTab() && AskTemplateFile(true, g_strPV20TabTemplateDir, kTemplateFilter, path)) ImportTabFrom(path);
}

void PV20DesignController::AddCommandsTo(CCmdTarget& t)
{
    // Ties each command to its action and to the test that enables its menu entry. The actions
    // capture this controller, so the target must not run them after it is gone.
    auto add = [&t](unsigned id, std::function<void()> run, std::function<bool()> enabled) {
        t.OnCommand(id, std::move(run));
        t.OnUpdate(id, [enabled](CCmdUI& ui) { ui.Enable(enabled()); });
    };
    add(ID_PV20_EDIT_COPY, [this] { OnEditCopy(); }, [this] { return CanCopy(); });
    add(ID_PV20_EDIT_CUT, [this] { OnEditCut(); }, [this] { return CanCopy(); });
    add(ID_PV20_EDIT_PASTE, [this] { OnEditPaste(); }, [this] { return CanPaste(); });
    add(ID_PV20_BRING_TO_FRONT, [this] { OnBringToFront(); }, [this] { return CanBringToFront(); });
    add(ID_PV20_BRING_TO_BACK, [this] { OnBringToBack(); }, [this] { return CanBringToBack(); });
    add(ID_PV20_DELETE_BUTTON, [this] { OnDeleteButton(); }, [this] { return CanDelete(); });
    add(ID_PV20_EXPORT_SOURCE, [this] { OnExportSource(); }, [this] { return CanExportSource(); });
    add(ID_PV20_IMPORT_SOURCE_TEMPLATE, [this] { OnImportSource(); }, [this] { return CanImportSource(); });
    add(ID_PV20_EXPORT_TAB, [this] { OnExportTab(); }, [this] { return CanExportTab(); });
    add(ID_PV20_IMPORT_TAB_TEMPLATE, [this] { OnImportTab(); }, [this] { return CanImportTab(); });
    add(ID_PV20_PUNCH_THROUGH, [this] { OnPunchThrough(); }, [this] { return CanPunchThrough(); });
    // The grid commands report back here: the frame is resized only when they ask for it, and
    // before the repaint.
    m_grids.AddCommandsTo(t, [this](bool resize) {
        if (resize && m_pSink) m_pSink->ResizeFrame();
        if (m_pSink) m_pSink->InvalidateAll();
    });
}
