// The executable: builds the application object and runs it.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Corvalen");
    QApplication::setApplicationName("Jy Tools");
    QMainWindow window;
    window.setWindowTitle("Jy Tools");
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
