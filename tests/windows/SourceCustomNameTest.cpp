// A custom name typed on the "Source Assignments" page of a new QRV-66
// project and applied with the page's own Apply button: a row with a source
// keeps it; a row left at "- - -" has no source to name, so the Apply
// changes nothing, leaves the project unmodified without an undo step, and
// the page shows the row as it is stored.
#include "WindowsTestSupport.h"

#include "app/ProjectTypes.h"
#include "model/Galleries.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/SetupPageRules.h"
#include "multizone/ui/SetupPages.h"
#include "platform/doc/CommandIds.h"
#include "shell/ui/CProjectView.h"
#include "shell/ui/CTabbedDialogView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
using namespace SetupCtl;

class SourceCustomName : public MultiZoneOnFirstHourScreen {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MultiZoneOnFirstHourScreen::SetUp());
        doc = FileNew<CQRV66Doc>(ID_FILE_NEW_QRV66, "House.jtp");
        ASSERT_NE(doc, nullptr);
        g_keypadGallery.RemoveAll();
        auto img = std::make_unique<CBtnGalleryImage>();
        img->m_dwId = 0x10014u;
        img->m_strName = "CD";
        g_keypadGallery.Add(std::move(img));
        ASSERT_TRUE(ClickTreeItemAndSettle(ViewOf<CProjectView>(*doc), "SOURCE SETUP"));
        auto* view = ViewOf<CTabbedDialogView>(*doc);
        ASSERT_NE(view, nullptr);
        page = dynamic_cast<CSourceSetupDlgEx*>(view->GetPage(0));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
    }
    void TearDown() override
    {
        MultiZoneOnFirstHourScreen::TearDown();
        g_keypadGallery.RemoveAll();
    }
    template <class W>
    W* Control(int id)
    {
        return page->findChild<W*>(QString("id%1").arg(id));
    }
    void Type(int id, const QString& text)
    {
        auto* edit = Control<QLineEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void ChooseSource(int row, const QString& text)
    {
        auto* list = Control<QComboBox>(kSourceName + row);
        ASSERT_NE(list, nullptr);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void Apply()
    {
        auto* apply = Control<QAbstractButton>(IDC_APPLY);
        ASSERT_NE(apply, nullptr);
        QTest::mouseClick(apply, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    CQRV66Doc* doc = nullptr;
    CSourceSetupDlgEx* page = nullptr;
};

TEST_F(SourceCustomName, ANameWithoutASourceChangesNothing)
{
    ASSERT_FALSE(doc->IsModified());
    const int steps = doc->UndoCount();
    ASSERT_EQ(Control<QComboBox>(kSourceName + 3)->currentText(), "- - -");
    ASSERT_NO_FATAL_FAILURE(Type(kCustomName + 3, "Patio"));
    ASSERT_NO_FATAL_FAILURE(Apply());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), steps);
    EXPECT_EQ(doc->GetSources()[3]->m_strCustomName, "");
    EXPECT_EQ(doc->GetSources()[3]->m_nIconImageId, -1);
    // The page shows what is stored, not the name that went nowhere.
    EXPECT_EQ(Control<QLineEdit>(kCustomName + 3)->text(), "");

    // The same name on a row with a source is kept, in one undo step.
    ASSERT_NO_FATAL_FAILURE(ChooseSource(3, "CD"));
    ASSERT_NO_FATAL_FAILURE(Type(kCustomName + 3, "Patio"));
    ASSERT_NO_FATAL_FAILURE(Apply());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->UndoCount(), steps + 1);
    EXPECT_EQ(doc->GetSources()[3]->m_strCustomName, "Patio");
    EXPECT_EQ(Control<QLineEdit>(kCustomName + 3)->text(), "Patio");

    // Applied again unchanged: no further step.
    ASSERT_NO_FATAL_FAILURE(Apply());
    EXPECT_EQ(doc->UndoCount(), steps + 1);
}

} // namespace
