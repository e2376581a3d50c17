// On a fresh install the new-source wizard lists a source template per
// component type; one chosen proposes its name and the library's brands of
// its type, Finish makes a source of its buttons, and the punch-through keys
// those templates share take Punch Through from the design view's popup.
// Also tests CPV20NSWSheet.
#include "PanelWindowFixture.h"

#include "commands/CJyCommand.h"
#include "library/CommandLibrary.h"
#include "model/AppClipboard.h"
#include "model/Galleries.h"
#include "panel/PV20NewSource.h"
#include "panel/ui/CPV20NSWSheet.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "panel/ui/CPV20View.h"
#include "platform/doc/CommandIds.h"
#include "shell/InstallLayout.h"
#include "shell/ShellGlobals.h"
#include "shell/ui/CClickSelectTree.h"
#include "support/LibraryRows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

using namespace panelfixture;

namespace {
constexpr uint32_t kPunchThrough = 0x40001;

class PV20DefaultTemplates : public PanelWindowTest {
protected:
    void BeforeMainFrame() override
    {
        g_bAutoProto = false;
        g_appClipboard.Clear();
        // A fresh install: the build's galleries and templates below the root.
        ASSERT_TRUE(LayOutInstallation(g_strRootDir, ResourcesDir(), 2, nullptr));
        DeriveFolders(g_strRootDir, 2);
        SetLibraryFileNames(2);
        ASSERT_TRUE(CreateCommandLibraryIfMissing());
        ASSERT_TRUE(OpenCommandLibrary(false));
        for (auto [type, brand] : {std::pair<uint8_t, const char*>{6, "SONY"}, {6, "DENON"}, {9, "TEAC"}, {0, "PHILIPS"}}) {
            AddBcmRow(g_libraryDb, BCM_COMPONENT, brand, "", "", type);
            const int32_t model = AddBcmRow(g_libraryDb, BCM_MODEL, brand, "", std::string(brand) + "-1", type);
            AddCmdRow(g_libraryDb, model, "PLAY", 'F', 1, Bytes{'F', 0x01, 0x02});
        }
        InstallPanelWindows();
    }
    void SetUp() override
    {
        PanelWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ShowProgram();
    }
    void TearDown() override
    {
        PanelWindowTest::TearDown();
        g_libraryDb.Close();
        g_appClipboard.Clear();
        g_panelGallery.RemoveAll();
    }

    // Runs the wizard on the template of that title; `check` looks at the
    // sheet on the way. False when it did not get to Finish.
    bool MakeSource(const QString& title, const std::function<void(CPV20NSWSheet*)>& check = {})
    {
        bool finished = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CPV20NSWSheet*>(QApplication::activeModalWidget());
            if (!sheet) return;
            const auto found = sheet->TemplateList()->findItems(title, Qt::MatchExactly);
            if (found.size() != 1) {
                sheet->reject();
                return;
            }
            sheet->TemplateList()->setCurrentItem(found.front());
            QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
            if (check) check(sheet);
            QTest::mouseClick(sheet->NextButton(), Qt::LeftButton);
            if (check) check(sheet);
            if (!sheet->CodeSetTree()->topLevelItem(0)) {
                sheet->reject();
                return;
            }
            sheet->CodeSetTree()->setCurrentItem(sheet->CodeSetTree()->topLevelItem(0));
            finished = sheet->FinishButton()->isEnabled();
            QTest::mouseClick(sheet->FinishButton(), Qt::LeftButton);
            if (sheet->isVisible()) sheet->reject();
        });
        return RunAction(frame, ID_PV20_NEW_SOURCE_WIZARD) && finished;
    }
    static CPV20Button* Find(const CPV20Source& s, const std::string& label, uint32_t image)
    {
        for (const auto& b : s.m_buttons)
            if (b->m_strLabel == label && b->m_nImageId == image) return b.get();
        return nullptr;
    }
};
} // namespace

TEST_F(PV20DefaultTemplates, WizardListsEveryTypeAndFinishMakesTheSource)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();

    // The template page lists the fourteen, one per component type.
    std::vector<SourceTemplateEntry> listed = ListSourceTemplates(g_strPV20SourceTemplateDir);
    ASSERT_EQ(listed.size(), 14u);
    std::set<int> types;
    for (const auto& t : listed) types.insert(t.type);
    EXPECT_EQ(types.size(), 14u);
    EXPECT_EQ(*types.begin(), 0);
    EXPECT_EQ(*types.rbegin(), 13);

    int pages = 0;
    ASSERT_TRUE(MakeSource("DVD", [&](CPV20NSWSheet* sheet) {
        if (pages++ == 0) {
            EXPECT_EQ(sheet->TemplateList()->count(), 14);
            EXPECT_EQ(sheet->NameEdit()->text(), "DVD");
        } else {
            // Only the brands of the DVD's component type.
            ASSERT_EQ(sheet->BrandList()->count(), 2);
            EXPECT_EQ(sheet->BrandList()->itemText(0), "DENON");
            EXPECT_EQ(sheet->BrandList()->itemText(1), "SONY");
        }
    }));
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    const CPV20Source& dvd = *doc->GetCurrentPanel()->m_sources.front();
    EXPECT_EQ(dvd.m_nComponentType, 6);
    EXPECT_EQ(dvd.GetSourceButton()->m_strLabel, "DVD");
    EXPECT_EQ(dvd.GetTabCount(), 2);
    EXPECT_NE(Find(dvd, "", 0x10010), nullptr);   // the transport keys: PLAY
    EXPECT_NE(Find(dvd, "SUBTITLE", 0x10000), nullptr);
    EXPECT_NE(Find(dvd, "VOL +", kPunchThrough), nullptr);

    // Every template: its buttons inside the frame, their ids unique.
    for (const auto& t : listed) {
        CPV20Source s;
        ASSERT_TRUE(s.LoadFromFile(t.path)) << t.path;
        std::set<int32_t> ids;
        for (const auto& b : s.m_buttons) {
            EXPECT_TRUE(ids.insert(b->m_nButtonId).second) << t.title;
            ASSERT_NE(b->GetGalleryImage(), nullptr) << t.title << " " << std::hex << b->m_nImageId;
            if (b->GetImageGroup() == 1 || b->GetImageGroup() == 4) {
                const RECT r = b->GetImageRect();
                EXPECT_GE(r.left, kTabFrameX) << t.title << " " << b->m_strLabel;
                EXPECT_GE(r.top, kTabFrameY) << t.title << " " << b->m_strLabel;
                EXPECT_LE(r.right, kTabFrameX + 596) << t.title << " " << b->m_strLabel;
                EXPECT_LE(r.bottom, kTabFrameY + 340) << t.title << " " << b->m_strLabel;
            }
        }
        EXPECT_GT(s.m_buttons.size(), 6u) << t.title;
        EXPECT_EQ(s.GetSourceButton() != nullptr, true) << t.title;
    }
    EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.Last();
}

TEST_F(PV20DefaultTemplates, PunchThroughFromASourceMadeOfATemplate)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_TRUE(MakeSource("DVD"));
    ASSERT_TRUE(MakeSource("CD"));
    CPV20Panel* panel = doc->GetCurrentPanel();
    ASSERT_EQ(panel->m_sources.size(), 2u);
    CPV20Source* dvd = panel->m_sources[0].get();
    CPV20Source* cd = panel->m_sources[1].get();
    CPV20Button* dvdVolume = Find(*dvd, "VOL +", kPunchThrough);
    CPV20Button* cdVolume = Find(*cd, "VOL +", kPunchThrough);
    ASSERT_TRUE(dvdVolume && cdVolume);
    CButtonData* key = doc->FindOrCreateButtonData(panel->m_nPanelId, dvd->m_nSourceId, 0, dvdVolume->m_nButtonId, true);
    key->m_macro.Add(CJyCommand::CreateFromBytes(Bytes{0x42, 0x07}));
    fakes.messages.shown.clear();

    auto* view = dynamic_cast<CPV20View*>(doc->FindView(CRuntimeClass::FromName("CPV20View")));
    ASSERT_NE(view, nullptr);
    frame->MDIClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(view->parentWidget()));
    panel->SetCurrentSourceId(dvd->m_nSourceId);
    const POINT at = dvdVolume->m_position;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      view->ToDevice(RECT{at.x + 10, at.y + 10, at.x + 10, at.y + 10}).topLeft());
    ASSERT_EQ(view->GetSelectedButton(), dvdVolume);

    fakes.messages.answers.push_back(IDYES);
    frame->IdlePass();
    QMenu menu;
    ASSERT_TRUE(frame->Router().BuildPopup(&menu, 77, "PV20 View"));
    QAction* punch = nullptr;
    for (QAction* a : menu.actions())
        if (a->data().toUInt() == ID_PV20_PUNCH_THROUGH) punch = a;
    ASSERT_NE(punch, nullptr);
    ASSERT_TRUE(punch->isEnabled());
    punch->trigger();
    EXPECT_EQ(fakes.messages.Last(),
              "This action will overwrite existing commands under this key for all other sources. Continue?");
    const CButtonData* copied = doc->m_buttonBag.Find(panel->m_nPanelId, cd->m_nSourceId, 0, cdVolume->m_nButtonId);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->m_macro.GetSize(), 1);
    Bytes bytes;
    copied->m_macro.GetAt(0)->Encode(bytes);
    EXPECT_EQ(bytes, (Bytes{0x42, 0x07}));
}

// The wizard's source button carries the source's id, as Add Source's do:
// in the project, after it is saved and opened again, and in the image the
// panel receives. The template's own button of that id makes way.
TEST_F(PV20DefaultTemplates, TheWizardsSourceButtonCarriesItsSourcesId)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_TRUE(RunAction(frame, ID_PV20_ADD_SOURCE));
    ASSERT_TRUE(RunAction(frame, ID_PV20_ADD_SOURCE));
    ASSERT_TRUE(MakeSource("TV"));
    auto check = [](const CPV20Source& tv) {
        EXPECT_EQ(tv.m_nSourceId, 2);
        ASSERT_NE(tv.GetSourceButton(), nullptr);
        EXPECT_EQ(tv.GetSourceButton()->m_nButtonId, 2);
        std::set<int32_t> ids;
        for (const auto& b : tv.m_buttons) EXPECT_TRUE(ids.insert(b->m_nButtonId).second) << b->m_strLabel;
        // The template's keys are all there.
        EXPECT_NE(Find(tv, "ENTER", 0x10021), nullptr);
        EXPECT_NE(Find(tv, "INPUT", 0x10000), nullptr);
    };
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 3u);
    check(*doc->GetCurrentPanel()->m_sources[2]);
    ASSERT_TRUE(RunAction(frame, ID_FILE_SAVE));
    ASSERT_TRUE(app.CloseAllProjects());
    fakes.files.choices.push_back(profile.dir.File("House_401.jtp"));
    ASSERT_TRUE(RunAction(frame, ID_FILE_OPEN));
    doc = OpenDoc();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 3u);
    check(*doc->GetCurrentPanel()->m_sources[2]);

    // Header 28 bytes, the panel record 4 + 4 x 3, then the source records
    // of 16 + 4 x tabs: the two of Add Source without tabs at 44 and 60, the
    // wizard's at 76. Its id, then the addresses of its source button's two
    // records, each beginning with the button id.
    constexpr uint32_t base = 0x10000;
    Bytes image;
    ASSERT_TRUE(doc->CompileProject(image, base)) << fakes.messages.Last();
    auto u16 = [&](size_t at) { return at + 2 <= image.size() ? unsigned(image[at] | image[at + 1] << 8) : 0xFFFFFFFFu; };
    auto u32 = [&](size_t at) { return at + 4 <= image.size() ? uint32_t(u16(at) | u16(at + 2) << 16) : 0u; };
    EXPECT_EQ(u16(28 + 2), 3u);
    EXPECT_EQ(u32(28 + 4 + 8), base + 76);
    EXPECT_EQ(u16(76), 2u);
    EXPECT_EQ(u16(76 + 14), 2u);   // the TV's two tabs
    for (size_t field : {76 + 2, 76 + 6}) {
        const uint32_t at = u32(field);
        ASSERT_GE(at, base + 76);
        EXPECT_EQ(u16(at - base), 2u) << field;
    }
}

// Every label of the packaged source templates shows whole on its key: the
// TV's ENTER key made through the wizard, and every key of every template.
TEST_F(PV20DefaultTemplates, EveryTemplateLabelShowsWholeOnItsKey)
{
    CPV20Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr) << fakes.messages.Last();
    ASSERT_TRUE(MakeSource("TV"));
    ASSERT_EQ(doc->GetCurrentPanel()->m_sources.size(), 1u);
    auto whole = [](const CPV20Button& b) {
        const RECT image = b.GetImageRect();
        const RECT label = b.GetLabelRect(false);
        return label.left >= image.left && label.right <= image.right && label.top >= image.top &&
               label.bottom <= image.bottom;
    };
    const CPV20Button* enter = Find(*doc->GetCurrentPanel()->m_sources.front(), "ENTER", 0x10021);
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(whole(*enter)) << enter->m_labelSize.cx << " x " << enter->m_labelSize.cy << " at "
                               << enter->m_nFontSize << " points";

    for (const auto& t : ListSourceTemplates(g_strPV20SourceTemplateDir)) {
        CPV20Source s;
        ASSERT_TRUE(s.LoadFromFile(t.path)) << t.path;
        for (const auto& b : s.m_buttons) {
            if (b->m_strLabel.empty()) continue;
            EXPECT_TRUE(whole(*b)) << t.title << " " << b->m_strLabel << ": " << b->m_labelSize.cx << " x "
                                   << b->m_labelSize.cy << " at " << b->m_nFontSize << " points";
        }
    }
}
