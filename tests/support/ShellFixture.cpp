/*
 * Starts and ends the program around each test. SetUp builds the application before the windows
 * that refer to it, and EndProgram takes them down in the reverse order. The popup helpers build a
 * menu through the main frame's router, so they need SetUp to have succeeded.
 */
#include "support/ShellFixture.h"

#include "model/AppGlobals.h"
#include "app/ProjectTypes.h"

#include <QAction>
#include <QMenu>

void ShellFixture::SetUp()
{
    WidgetTestApp();
    g_nIrDatabase = 2;
    g_strProjectsDir = dir.Path();
    RegisterFamily();
    app = std::make_unique<CJyToolsApp>();
    RegisterProjectTemplates(*app);
    windowHost = std::make_unique<MainFrameWindowHost>();
    windows = std::make_unique<CShellWindows>(*app);
    ASSERT_TRUE(windows->CreateMainFrame());
    // The user pauses where a test says so (its PauseOfTheUser): a slow
    // run's own gaps would otherwise make windows at any moment.
    windows->MainFrame()->SetQuietDelay(24 * 3600 * 1000);
    app->SetHost(windows.get());
}

void ShellFixture::EndProgram()
{
    // The test for null lets a test end the program itself before TearDown calls this again.
    if (app) app->CloseAllProjects();
    windows.reset();
    windowHost.reset();
    app.reset();
    DocTemplates::RemoveAll();
}

QAction* ShellFixture::PopupItem(QMenu& items, unsigned menu, const char* popup, const QString& text)
{
    const bool built = frame()->Router().BuildPopup(&items, menu, popup);
    EXPECT_TRUE(built) << popup;
    QAction* found = nullptr;
    if (built)
        for (QAction* a : items.actions())
            if (a->text() == text) found = a;
    return found;
}

bool ShellFixture::ChoosePopupItem(unsigned menu, const char* popup, unsigned id)
{
    QMenu items;
    if (!frame()->Router().BuildPopup(&items, menu, popup)) return false;
    // An item that is present but disabled is passed over, so false means missing, disabled or no
    // such popup.
    for (QAction* a : items.actions())
        if (a->data().toUInt() == id && a->isEnabled()) {
            a->trigger();
            return true;
        }
    return false;
}
