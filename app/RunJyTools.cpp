#include "app/RunJyTools.h"

#include "adapter/ui/CIRRS232View.h"
#include "app/ProgramHooks.h"
#include "app/ProjectTypes.h"
#include "commands/ui/CommandDialogWindows.h"
#include "device/ui/CJyFirmSheet.h"
#include "keypadctl/CJyPDoc.h"
#include "multizone/CQRV66Doc.h"
#include "multizone/ui/MultiZoneWindowHost.h"
#include "panel/ui/CPV20PropertiesDlg.h"
#include "platform/ui/CInstanceLock.h"
#include "platform/ui/CommandIcons.h"
#include "platform/ui/QtServices.h"
#include "shell/CJyToolsApp.h"
#include "shell/Utility.h"
#include "shell/ui/CMainFrame.h"
#include "shell/ui/CShellWindows.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ShellInstanceLock.h"
#include "shell/ui/ShellDialogServices.h"

#include <QApplication>
#include <QScreen>

int RunJyTools(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::setWindowIcon(AppIcon());
    UseProgramFont();

    SetScreenSizeProvider([]() -> std::optional<ScreenSize> {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return std::nullopt;
        return ScreenSize{s->size().width(), s->size().height()};
    });
    QtServices services;
    ShellDialogServices dialogServices;   // prompts, name lists, address picker, file dialog
    CommandDialogWindows commandDialogs;  // the property dialogs of the commands
    CJyToolsApp theApp;
    InstallProgramHooks(theApp);
    theApp.hooks.updateFirmware = RunFirmwareWizard;   // Tools / Update Product's Firmware
    RegisterMultiZoneTemplates();
    MultiZoneWindowHost multiZoneWindows;
    RegisterKeypadControllerTemplate();
    InstallAdapterWindows();
    InstallPanelWindows();
    RegisterProjectTemplates(theApp);
    CShellWindows windows(theApp);
    theApp.SetHost(&windows);
    CInstanceLock lock;
    if (!lock.Usable()) {
        AfxMessageBox(lock.Problem(), MB_OK | MB_ICONSTOP);
        return 1;
    }
    lock.onActivate = [&windows] { windows.BringToFront(); };
    ShellInstanceLock appLock(lock);
    theApp.SetInstanceLock(&appLock);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    if (!theApp.InitInstance(args)) {
        theApp.ExitInstance();
        return 1;
    }
    int rc = QApplication::exec();
    theApp.ExitInstance();
    return rc;
}
