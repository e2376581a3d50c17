// The setup windows of a multi-zone project in the running main frame: their
// frames and pages, and pages worked through their own controls and Apply.
#include "WindowsTestSupport.h"

#include "model/AppGlobals.h"
#include "model/CJyPad.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "multizone/SetupPageRules.h"
#include "multizone/ui/SetupPages.h"
#include "platform/doc/CDocTemplate.h"
#include "shell/ui/CLimitFrame.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CTabbedDialogView.h"
#include "support/FakeServices.h"
#include "support/MultiZoneDocument.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
using namespace SetupCtl;

// Opens the setup windows of fresh multi-zone documents in the shown main frame and works their
// pages through the child controls, found by id. A test prepares the document, opens a window,
// changes controls and clicks Apply, then checks what reached the document. The document has to be
// filled before the window is opened, because the pages show what they find then. Each view is
// closed while its document still lives.
class SetupWindows : public ShownProgram {
protected:
    void RegisterFamily() override { RegisterMultiZoneTemplates(); }
    template <class Doc = CQRV66Doc>
    std::unique_ptr<Doc> New(const char* type)
    {
        std::unique_ptr<Doc> doc = NewMultiZoneDocument<Doc>(dir, fakes.files, type);
        EXPECT_TRUE(doc->OnNewDocument());
        // Messages from creating the document are dropped, so a later count starts at zero.
        fakes.messages.shown.clear();
        // The gallery is global, so it is emptied before the four names are added; otherwise they
        // would pile up from one document to the next.
        g_keypadGallery.RemoveAll();
        for (auto [index, name] : {std::pair{20, "CD"}, {38, "TUNER 1"}, {39, "TUNER 2"}, {60, "Music Server"}}) {
            auto img = std::make_unique<CBtnGalleryImage>();
            // Image ids are the index with 0x10000 set: 20 becomes 0x10014 for "CD" and 38 becomes
            // 0x10026 for "TUNER 1", the values that the tests below give to their sources.
            img->m_dwId = 0x10000u | uint32_t(index);
            img->m_strName = name;
            g_keypadGallery.Add(std::move(img));
        }
        return doc;
    }
    static CTabbedDialogView* Tabbed(CView* view) { return dynamic_cast<CTabbedDialogView*>(view); }
    template <class W>
    static W* Control(QWidget* page, int id)
    {
        // Controls carry their id in the object name, so 209 is looked up as "id209". A missing
        // control or one of another type gives null.
        return page->findChild<W*>(QString("id%1").arg(id));
    }
    static void Choose(QWidget* page, int id, const QString& text)
    {
        auto* list = Control<QComboBox>(page, id);
        ASSERT_NE(list, nullptr) << id;
        // The match is exact and respects case, so the text must be given just as the list shows
        // it.
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        // Setting the index in code does not raise activated, which Qt sends only for a choice by
        // the user, so it is raised by hand for the page to react.
        emit list->activated(index);
    }
    static void Click(QWidget* page, int id)
    {
        auto* b = Control<QAbstractButton>(page, id);
        ASSERT_NE(b, nullptr) << id;
        // As with a real click, a disabled button ignores this without any failure.
        b->click();
    }
    static void Close(CView* view)
    {
        // Closes the frame around the view, as a user would; a null view is skipped. The event
        // loop then gets a turn for whatever the close has queued.
        if (auto* w = dynamic_cast<QWidget*>(view))
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
        QCoreApplication::processEvents();
    }

};

TEST_F(SetupWindows, SourceAssignmentsThroughTheBaseWindow)
{
    auto doc = New("QRV-66 Project");
    CTabbedDialogView* view = Tabbed(doc->OpenBaseSetup());
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<CLimitFrame*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->FixedTitle(), "QRV-66 Setup");
    EXPECT_EQ(frame->minimumSize(), QSize(650, 400));
    EXPECT_EQ(frame->maximumSize(), QSize(800, 550));
    EXPECT_EQ(view->GetName(), "QRV66BaseSetupDlg");
    ASSERT_EQ(view->GetPageCount(), 2);
    EXPECT_EQ(view->GetPage(1)->GetRuntimeClass(), RUNTIME_CLASS(CQRV66SetupDlg));
    auto* page = dynamic_cast<CSourceSetupDlgEx*>(view->GetPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(view->GetActivePage(), page);
    // Six sources: rows 7 and 8 are hidden.
    EXPECT_TRUE(Control<QWidget>(page, kRowLabel + 5)->isVisibleTo(page));
    EXPECT_FALSE(Control<QWidget>(page, kRowLabel + 6)->isVisibleTo(page));

    // The gallery holds this name as "Music Server", while the list offers it in capitals. The
    // order matters: the name brings up the option list, and the option fills the address list.
    Choose(page, kSourceName + 0, "MUSIC SERVER");
    EXPECT_TRUE(Control<QWidget>(page, kOption + 0)->isVisibleTo(page));
    Choose(page, kOption + 0, "Arcam MS250: 3");
    EXPECT_EQ(Control<QComboBox>(page, kAddress + 0)->count(), 8);
    Choose(page, kAddress + 0, "5");
    Click(page, IDC_APPLY);
    EXPECT_EQ(doc->GetSources()[0]->m_strSourceName, "MUSIC SERVER");
    EXPECT_EQ(doc->GetSources()[0]->m_nKind, 7);
    // The address picked as 5 is stored as 0x85, that is 0x80 + 5.
    EXPECT_EQ(doc->GetSources()[0]->m_nAddress, 0x85);
    EXPECT_TRUE(doc->IsModified());
    Close(view);
}

TEST_F(SetupWindows, BaseWindowsOfTheOtherModels)
{
    auto qrv88 = New<CQRV88Doc>("QRV-88 Project");
    // 0x10026 is the gallery's "TUNER 1". It is assigned before the window opens so that the page
    // builds its first row as a tuner row.
    qrv88->GetSources()[0]->m_nIconImageId = 0x10026;
    qrv88->GetSources()[0]->m_strSourceName = "TUNER 1";
    CTabbedDialogView* view = Tabbed(qrv88->OpenBaseSetup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetName(), "QRV88BaseSetupDlg");
    EXPECT_EQ(view->GetPage(1)->GetRuntimeClass(), RUNTIME_CLASS(CQRV88SetupDlg));
    QWidget* page = view->GetPage(0);
    // The built-in tuner rows: only the custom name can change.
    EXPECT_FALSE(Control<QWidget>(page, kOption + 0)->isVisibleTo(page));
    EXPECT_FALSE(Control<QWidget>(page, kSourceName + 0)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(page, kCustomName + 0)->isEnabled());
    // Row 8 is visible here, while the QRV-66 page hides it.
    EXPECT_TRUE(Control<QWidget>(page, kRowLabel + 7)->isVisibleTo(page));
    Close(view);

    auto qrv64 = New<CQRV64Doc>("QRV-64 Project");
    view = Tabbed(qrv64->OpenBaseSetup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetName(), "QRV64BaseSetupDlg");
    QWidget* misc = view->GetPage(1);
    EXPECT_EQ(view->GetPage(1)->GetRuntimeClass(), RUNTIME_CLASS(CQRV64SetupDlg));
    // The second page is brought to the front before its controls are used.
    view->ShowPage(1);
    EXPECT_EQ(Control<QComboBox>(misc, kUnitCount)->itemText(0), "1 QRV-64 (Standalone)");
    // Jack 1 switched to "Status In": its timeout list is disabled at once.
    EXPECT_TRUE(Control<QWidget>(misc, kJack1Timeout)->isEnabled());
    Click(misc, 209);
    EXPECT_FALSE(Control<QWidget>(misc, kJack1Timeout)->isEnabled());
    Click(misc, IDC_APPLY);
    EXPECT_FALSE(qrv64->IsJackDoorbell(1));
    Close(view);
}

TEST_F(SetupWindows, ZoneWindowAndItsKeypadPage)
{
    auto doc = New("QRV-66 Project");
    // With -1 no zone is current, so there is nothing to set up and no window is opened.
    doc->SetCurrentZone(-1);
    EXPECT_EQ(doc->OpenZoneSetup(), nullptr);   // no zone is current
    doc->GetSources()[0]->m_nIconImageId = 0x10014;
    doc->GetSources()[0]->m_strSourceName = "CD";
    CJyPZone* zone = doc->FindZone(2);
    // Puts source 0 on key 0 of the third zone. Zones count from 0, so zone 2 is captioned "Zone
    // 3".
    doc->AssignSourceKey(zone, 0, 0);
    doc->SetCurrentZone(2);
    CTabbedDialogView* view = Tabbed(doc->OpenZoneSetup());
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<CLimitFrame*>(view->parentWidget());
    EXPECT_EQ(frame->FixedTitle(), "Zone 3 Setup");
    ASSERT_EQ(view->GetPageCount(), 3);
    EXPECT_EQ(view->GetPage(2)->GetRuntimeClass(), RUNTIME_CLASS(CQRV66ZoneSetupDlg));
    QWidget* names = view->GetPage(0);
    EXPECT_EQ(Control<QCheckBox>(names, kSourceCheck + 0)->text(), "1- CD");
    // Source 1 was given neither an icon nor a name, so the zone cannot choose it.
    EXPECT_FALSE(Control<QCheckBox>(names, kSourceCheck + 1)->isEnabled());

    view->ShowPage(1);
    QWidget* keypad = view->GetPage(1);
    // The families exclude each other like radio buttons, yet clicking the checked one clears it,
    // so a zone can also have none.
    Click(keypad, kFamilyDLVP11);
    Click(keypad, kFamilyJyPad);
    EXPECT_FALSE(Control<QCheckBox>(keypad, kFamilyDLVP11)->isChecked());
    Click(keypad, kFamilyJyPad);   // unchecked again: no family
    Click(keypad, kFamilyDLVP21);
    Click(keypad, IDC_APPLY);
    ASSERT_NE(zone->GetDLVP(), nullptr);
    // The choice of DLVP 2.1 is stored as variant 3.
    EXPECT_EQ(zone->GetDLVP()->GetVariant(), 3);
    // Unchecking the only family and applying removes the DLVP from the zone altogether.
    Click(keypad, kFamilyDLVP21);
    Click(keypad, IDC_APPLY);
    EXPECT_EQ(zone->GetDLVP(), nullptr);
    Close(view);
}

TEST_F(SetupWindows, JyPadWindowRefusesAnImpossibleLayout)
{
    auto doc = New("QRV-66 Project");
    CJyPZone* zone = doc->FindZone(0);
    auto pad = std::make_unique<CJyPad>();
    // Only the main plate is present, at position 0; -1 marks the function and numeric plates as
    // absent.
    pad->SetPlates(0, -1, -1, true);
    zone->SetJyPad(std::move(pad));
    doc->SetCurrentZone(0);
    // Setting up the zone may have marked the document as modified, so the flag is reset; the
    // check after the refused Apply depends on it.
    doc->SetModifiedFlag(false);
    CTabbedDialogView* view = Tabbed(doc->OpenJyPadSetup());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(qobject_cast<CLimitFrame*>(view->parentWidget())->FixedTitle(), "Zone 1 Jy-Pad");
    EXPECT_EQ(view->GetName(), "JyPadSetupDlg");
    QWidget* page = view->GetPage(0);
    // One plate: only the left position.
    EXPECT_FALSE(Control<QWidget>(page, kMainLeft + 1)->isEnabled());
    // Checking the two other plates makes three in all, which opens up the positions to the right.
    Click(page, kFunctionCheck);
    Click(page, kNumericCheck);
    EXPECT_TRUE(Control<QWidget>(page, kMainLeft + 2)->isEnabled());
    Click(page, kMainLeft);
    // Function and numeric plates are both put at position 1 while the main plate is at 0, so two
    // plates clash and position 2 stays empty.
    Click(page, kFunctionLeft + 1);
    Click(page, kNumericLeft + 1);
    Click(page, kAddressCheck + 4);
    Click(page, IDC_APPLY);
    ASSERT_EQ(fakes.messages.shown.size(), 1u);
    EXPECT_EQ(fakes.messages.shown[0].text,
              "There are 1 or more keypads with the same position picked, or not picked at all! Please fix this "
              "error.");
    // The refusal covers the whole page: the keypad at address 4 is not created either, although
    // that entry has no error of its own.
    EXPECT_EQ(zone->FindKeypad(4), nullptr);
    EXPECT_FALSE(doc->IsModified());
    // The page keeps what was entered; a sound layout is stored.
    EXPECT_TRUE(Control<QCheckBox>(page, kAddressCheck + 4)->isChecked());
    // Moving the numeric plate to position 2 gives 0, 1 and 2, each used once, so the same Apply
    // now goes through.
    Click(page, kNumericLeft + 2);
    Click(page, IDC_APPLY);
    EXPECT_NE(zone->FindKeypad(4), nullptr);
    EXPECT_EQ(zone->GetJyPad()->GetPlatePosition(2), 2);
    EXPECT_EQ(zone->GetJyPad()->GetPlatePosition(1), 1);
    Close(view);

    CView* dlvp = doc->OpenDLVPSetup();   // its page shows nothing without a DLVP
    ASSERT_NE(dlvp, nullptr);
    EXPECT_EQ(qobject_cast<CLimitFrame*>(dynamic_cast<QWidget*>(dlvp)->parentWidget())->FixedTitle(), "Zone 1 DLVP");
    Close(dlvp);
}

} // namespace
