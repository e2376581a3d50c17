// The executable: builds the application object and runs it.
#include "shell/Utility.h"
#include "shell/ui/CProgressWnd.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    SetScreenSizeProvider([]() -> std::optional<ScreenSize> {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return std::nullopt;
        return ScreenSize{s->size().width(), s->size().height()};
    });
    QMainWindow window;
    window.setWindowTitle("Jy Tools");
    window.resize(1024, 700);
    std::unique_ptr<CProgressWnd> progress = CProgressWnd::Install(&window);
    window.show();
    return app.exec();
}
